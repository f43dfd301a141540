/*
 * Pins down what the static helpers of Utility return for ordinary, boundary and malformed input,
 * mostly through tables of cases looped over with non-fatal checks, so one bad row does not hide
 * the rest. The helpers lean on process-wide state: the random generators, the network probe, the
 * platform, the settings, the clipboard and the time zone. A test that depends on such state sets
 * it first. The probe, platform, settings and zone are put back or cleared afterwards, so that
 * later tests in the same process do not inherit them. Seeds and tolerances keep the random and
 * clock-based tests steady.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Clipboard.h"
#include "engine/NetworkReachability.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/UIText.h"
#include "tests/support/ShippedSettings.h"
#include "vornik/Utility.h"
#include "vornik/ZoneGuard.h"

namespace {

using engine::Vector2;
using vornik::Utility;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The result expected from MapIntValue whenever the mapped number does not fit an int. C++ leaves
// such a float-to-int conversion undefined, so the tests fix one definite answer.
constexpr int kSmallest = std::numeric_limits<int>::min();

// One mapping from the base range to the destination range, with the results of both the float and
// the int version. Tests of the int version alone leave expectedFloat at 0 and do not read it.
struct MapCase {
    float minBase, maxBase, minDest, maxDest, value;
    float expectedFloat;
    int expectedInt;
};

// The two versions part below the range: -3 in 0..10 mapped to 0..100 gives 0 as a float but -30
// as an int. The int drops its fraction towards zero, so 99.9 becomes 99 and -0.3 becomes 0. With
// the reversed range 100..0 the value 5 maps to 50, which the cap at maxDest then cuts to 0.
TEST(UtilityMapping, FloatClampsAtBothEndsAndIntOnlyAtTheTop) {
    const std::vector<MapCase> cases = {
        {0, 10, 0, 1, -3, 0.0F, 0},        {0, 10, 0, 1, 10, 1.0F, 1},     {0, 10, 0, 1, 15, 1.0F, 1},
        {0, 10, 0, 1, 5, 0.5F, 0},         {0, 10, 0, 100, -3, 0.0F, -30}, {0, 10, 0, 100, 15, 100.0F, 100},
        {0, 10, 0, 100, 9.99F, 99.9F, 99}, {10, 20, -50, 50, 15, 0.0F, 0}, {0, 10, 100, 0, 5, 0.0F, 0},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " to " << c.minDest << ".." << c.maxDest);
        EXPECT_NEAR(Utility::MapFloatValue(c.minBase, c.maxBase, c.minDest, c.maxDest, c.value), c.expectedFloat,
                    1e-4F);
        EXPECT_EQ(Utility::MapIntValue(c.minBase, c.maxBase, c.minDest, c.maxDest, c.value), c.expectedInt);
    }
}

TEST(UtilityMapping, IntGivesTheSmallestIntegerForWhatNoIntegerHolds) {
    const std::vector<MapCase> cases = {
        {0, 1, 0, kInf, 2, 0, kSmallest},      // +inf survives the clamp against +inf
        {0, 1, -kInf, 0, 0.5F, 0, kSmallest},  // -inf
        {0, 1, 0, kNaN, 0.5F, 0, kSmallest},   // NaN
        {0, 1, 0, 1e10F, 0.5F, 0, kSmallest},  // 5e9 is beyond 32 bits
        {0, 1, -1e10F, 0, 0.5F, 0, kSmallest},
        {0, 1, -2147483648.0F, 0, 0, 0, kSmallest},  // the smallest integer itself still fits
        {0, 1, 0, 2147483520.0F, 1, 0, 2147483520},  // the largest float below 2^31
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minDest << ".." << c.maxDest << " at " << c.value);
        EXPECT_EQ(Utility::MapIntValue(c.minBase, c.maxBase, c.minDest, c.maxDest, c.value), c.expectedInt);
    }
}

// Separate channels are clamped to 0..255 and divided by 255, so -20 gives 0, 51 gives 0.2 and 300
// gives 1. In the single word the top byte is alpha, followed by red, green and blue: 0x80FF0033
// has alpha 0x80, or 128, and blue 0x33, or 51.
TEST(UtilityColor, ChannelsAreClampedIntegersOrBytesOfTheWord) {
    const engine::Color clamped = Utility::GetColor(-20, 51, 300, 255);
    EXPECT_EQ(clamped, engine::Color(0, 0.2F, 1, 1));
    const engine::Color word = Utility::GetColor(0x80FF0033U);
    EXPECT_FLOAT_EQ(word.r, 1.0F);
    EXPECT_FLOAT_EQ(word.g, 0.0F);
    EXPECT_FLOAT_EQ(word.b, 0.2F);
    EXPECT_FLOAT_EQ(word.a, 128.0F / 255.0F);
}

// A name longer than the limit keeps limit - 1 characters and gains two dots, so limit 5 turns
// eight letters into "Abhi..", which is six characters long. A name exactly at the limit stays
// whole. Limits of 1 and below leave no letters, just the dots.
TEST(UtilityText, SortNamesShortenLongNamesByCharacters) {
    struct Case {
        const char* name;
        int limit;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{"Abhinava", 8, "Abhinava"},
                                           {"Abhinava", 5, "Abhi.."},
                                           {"Abhinava", 9, "Abhinava"},
                                           {"", 3, ""},
                                           {"Zoë Åkesson", 4, "Zoë.."},  // whole characters, not bytes
                                           {"Abc", 1, ".."},
                                           {"Abc", -4, ".."}}) {
        EXPECT_EQ(Utility::GetUserSortNames(c.name, c.limit), c.expected) << c.name << " / " << c.limit;
    }
}

TEST(UtilityShuffle, EveryOrderOfThreeComesUpAboutEquallyOften) {
    // The fixed seed makes the counts the same on each run, so the tolerance below cannot fail by
    // chance on one run and pass on the next.
    Utility::rng().seed(12345);
    std::map<std::vector<int>, int> seen;
    constexpr int kRounds = 6000;
    for (int i = 0; i < kRounds; ++i) {
        std::vector<int> list = {1, 2, 3};
        Utility::Shuffle(list);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6U);  // a shuffle that skips the item itself never yields some orders
    for (const auto& [order, count] : seen) {
        // Each order is expected 1000 times. For fair draws the standard deviation is about 29, so
        // 150 leaves roughly five deviations of room.
        EXPECT_NEAR(count, kRounds / 6, 150);
    }
    // Lists with nothing to swap must pass through unharmed. An empty list is the risky one, since
    // size() - 1 on an unsigned size wraps round to a huge number.
    std::vector<int> empty;
    std::vector<int> one = {7};
    Utility::Shuffle(empty);
    Utility::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});
}

// Compares points in order and within a tolerance, because sines and cosines of right angles do
// not come out as exact zeros in float. The size check is fatal to keep the loop inside both
// lists, but it leaves just this helper, and the calling test goes on.
void ExpectPoints(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4F) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4F) << "point " << i;
    }
}

// Angles run counter-clockwise from the x axis, starting at one step and ending at 360 inclusive.
// A step of 90 around (1, 2) with radius 2 therefore starts at (1, 4) and ends at (3, 2). A step
// of 100 gives 100, 200 and 300, and 361 already overshoots the turn. Zero and negative steps must
// give an empty list, as an angle advanced by them would never reach 360.
TEST(UtilityCircle, HitPointsRunFromTheFirstStepUpToAFullTurn) {
    const Vector2 centre{1, 2};
    ExpectPoints(Utility::GetHitPoints(centre, 2, 90), {{1, 4}, {-1, 2}, {1, 0}, {3, 2}});
    EXPECT_EQ(Utility::GetHitPoints(centre, 2, 100).size(), 3U);
    EXPECT_EQ(Utility::GetHitPoints(centre, 2, 360).size(), 1U);
    EXPECT_TRUE(Utility::GetHitPoints(centre, 2, 361).empty());
    for (const int step : {0, -90}) {
        EXPECT_TRUE(Utility::GetHitPoints(centre, 2, step).empty()) << step;
    }
    ExpectPoints({Utility::DegreeToVector2(180)}, {{-1, 0}});
    ExpectPoints({Utility::RadianToVector2(std::numbers::pi_v<float> / 2)}, {{0, 1}});
}

// Each local point is scaled, then turned, then moved by the centre's position. The unequal scale
// exposes a wrong order: local (0, 1) ends at (-3, 0) + (1, 2) = (-2, 2), whereas turning first
// and scaling second would end at (-1, 2).
TEST(UtilityCircle, NewHitPointsFollowTheCentreObjectsPlaceTurnAndScale) {
    engine::Scene scene;
    engine::GameObject* centre = scene.CreateGameObject("centre");
    centre->transform().SetLocalPosition({1, 2, 0});
    centre->transform().SetLocalRotationZ(90);
    centre->transform().SetLocalScale({2, 3, 1});
    // Local (1, 0) scales to (2, 0) and turns to (0, 2); local (0, 1) scales to (0, 3) and
    // turns to (-3, 0).
    ExpectPoints(Utility::GetNewHitPoints(*centre, 1, 90), {{-2, 2}, {1, 0}, {4, 2}, {1, 4}});
    EXPECT_TRUE(Utility::GetNewHitPoints(*centre, 1, 0).empty());
}

// The table covers the local part and the domain separately. Dots may not lead or double up in the
// local part, and the domain needs at least one dot and labels that neither start nor end with a
// hyphen. Capitals are refused on both sides of the @, and so are letters outside ASCII.
TEST(UtilityText, EmailsMatchTheWholePatternCaseSensitively) {
    struct Case {
        const char* email;
        bool valid;
    };
    for (const Case& c : std::vector<Case>{{"player@example.com", true},
                                           {"first.last+tag@mail.example.co", true},
                                           {"odd`{|}~#$%&'*/=?^_-@x.io", true},
                                           {"Player@example.com", false},
                                           {"player@Example.com", false},
                                           {"two..dots@example.com", false},
                                           {".lead@example.com", false},
                                           {"player@localhost", false},
                                           {"player@-bad.com", false},
                                           {"player@bad-.com", false},
                                           {"player@example.com\n", true},  // \Z allows one final newline
                                           {"player@example.com\n\n", false},
                                           {"player@example.com ", false},
                                           {"", false},
                                           {"pläyer@example.com", false}}) {
        EXPECT_EQ(Utility::CheckedValidEmail(c.email), c.valid) << c.email;
    }
}

// Text is reduced to ASCII before hashing, with one question mark for each character that does not
// fit, however many UTF-8 bytes it takes. A stray byte that is not valid UTF-8 counts as one such
// character, which is why "é" and "\xFF" share a hash. The \U escape reads exactly eight hex
// digits, so the b after it is a plain letter.
TEST(UtilityHash, Md5IsUpperCaseHexOfTheAsciiBytes) {
    struct Case {
        const char* input;
        const char* hash;
    };
    for (const Case& c : std::vector<Case>{{"", "D41D8CD98F00B204E9800998ECF8427E"},
                                           {"abc", "900150983CD24FB0D6963F7D28E17F72"},
                                           {"é", "D1457B72C3FB323A2671125AEF3EAB5D"},             // "?"
                                           {"a\U0001F600b", "0166D849F21A9D699D896EA2A79A375F"},  // "a?b"
                                           {"\xFF", "D1457B72C3FB323A2671125AEF3EAB5D"}}) {
        EXPECT_EQ(Utility::CalculateMD5Hash(c.input), c.hash) << c.input;
    }
}

// The order of the cuts matters. The query goes first, at the first question mark, so slashes and
// dots inside it cannot count: "a.png?x=1?y=/b.gif" is reduced to "a.png". Next comes the last
// path part, which keeps the dot of a folder such as "img.d" out, and then its last dot.
TEST(UtilityText, FileExtensionIsTheLastDotOfTheLastPathPartBeforeAnyQuery) {
    struct Case {
        const char* url;
        const char* extension;
    };
    for (const Case& c : std::vector<Case>{{"https://cdn.example/img/avatar.png", ".png"},
                                           {"https://cdn.example/img/avatar.tar.gz", ".gz"},
                                           {"https://cdn.example/img/avatar.jpg?size=2&v=1.5", ".jpg"},
                                           {"https://cdn.example/img.d/avatar", ""},
                                           {"https://cdn.example/img/avatar?name=a.png", ""},
                                           {"https://cdn.example/a.png?x=1?y=/b.gif", ".png"},
                                           {"photo.jpeg", ".jpeg"},
                                           {"https://cdn.example/", ""},
                                           {"", ""}}) {
        EXPECT_EQ(Utility::GetFileExtensionFromUrl(c.url), c.extension) << c.url;
    }
    EXPECT_TRUE(Utility::isImageUrl(" https://cdn.example/a.png"));
    for (const char* blank : {"", "   ", "\t\r\n"}) {
        EXPECT_FALSE(Utility::isImageUrl(blank)) << '"' << blank << '"';
    }
}

TEST(UtilityBase64, EncodesUtf8AndDecodesOnlyWellFormedText) {
    for (const char* text : {"", "H", "Hi", "Hi!", "Grüße, 世界 \U0001F600", "line\nbreak\0inside"}) {
        EXPECT_EQ(Utility::Base64Decode(Utility::Base64Encode(text)), text) << text;
    }
    EXPECT_EQ(Utility::Base64Encode("Hi"), "SGk=");
    EXPECT_EQ(Utility::Base64Encode("0"), "MA==");
    // 200000 is 3 * 66666 + 2, so the encoded text also ends in a padded group.
    const std::string big(200000, 'x');
    EXPECT_EQ(Utility::Base64Decode(Utility::Base64Encode(big)), big);  // spans several blocks

    struct Case {
        const char* encoded;
        const char* decoded;
    };
    // Blanks, tabs and line ends are skipped before the text is judged. What remains must come in
    // groups of four, with at most two padding signs and those at the very end. Failure is
    // reported as an empty string, so a caller cannot tell it from an encoded empty text. Bytes
    // that decode but are not UTF-8 become the replacement character instead of failing.
    for (const Case& c : std::vector<Case>{{"SGk=", "Hi"},
                                           {" SG\tk=\r\n", "Hi"},
                                           {"/w==", "\xEF\xBF\xBD"},  // a lone 0xFF byte is no UTF-8
                                           {"SGk", ""},
                                           {"S===", ""},
                                           {"====", ""},
                                           {"SG=k", ""},
                                           {"SGk=SGk=", ""},
                                           {"SG-k", ""},
                                           {"!!!!", ""},
                                           {"not base64 at all", ""}}) {
        EXPECT_EQ(Utility::Base64Decode(c.encoded), c.decoded) << c.encoded;
    }
}

// A face from 1 to 6 must survive the round trip whatever the turn count, and 0 stands for a value
// that is not a valid face. Encoding 0 or 7 still yields a string, but decoding it gives 0.
TEST(UtilityDice, DecodesEachFaceItEncodedAndNothingElse) {
    for (const int turns : {0, 3, 12345}) {
        for (int face = 1; face <= 6; ++face) {
            EXPECT_EQ(Utility::DiceValue(Utility::EncodeDiceValue(face, turns)), face) << face << "/" << turns;
        }
        EXPECT_EQ(Utility::DiceValue(Utility::EncodeDiceValue(0, turns)), 0);
        EXPECT_EQ(Utility::DiceValue(Utility::EncodeDiceValue(7, turns)), 0);
    }
    const std::string encoded = Utility::EncodeDiceValue(4, 9);
    EXPECT_EQ(encoded.substr(32), "_OQ==");
    // The variants damage a good string at either end: a second underscore behind or in front, or
    // a lost first character. The others lack the underscore or carry unsuitable text around it.
    for (const std::string& other : {std::string("abc_0"), std::string("no underscore"), std::string(""), encoded + "_",
                                     encoded.substr(1), "_" + encoded, std::string("abc_!!")}) {
        EXPECT_EQ(Utility::DiceValue(other), 0) << other;
    }
}

TEST(UtilityNetwork, ReachableUnlessTheDeviceSaysThereIsNoNetwork) {
    using engine::NetworkReachability;
    for (const auto& [reachability, available] : {std::pair{NetworkReachability::NotReachable, false},
                                                  std::pair{NetworkReachability::ReachableViaCarrierDataNetwork, true},
                                                  std::pair{NetworkReachability::ReachableViaLocalAreaNetwork, true}}) {
        // The probe outlives this statement inside the engine, so the lambda takes its own copy of
        // the value instead of a reference to the loop's pair.
        engine::Reachability::SetProbe([reachability = reachability] { return reachability; });
        EXPECT_EQ(Utility::IsNetworkAvaliable(), available);
    }
    // Takes the fake probe away again. The check in the loop is non-fatal, so this line is reached
    // even after a mismatch.
    engine::Reachability::SetProbe({});
}

TEST(UtilityDevice, PlatformNameAndStoreIdComeFromTheDeviceAndSettings) {
    const engine::RuntimePlatform before = engine::Application::platform();
    // The pairs must share one type to form a list. Deduction turns the literals into const char*,
    // so the different lengths of "IOS" and "ANDROID" do not matter. A platform other than the
    // iPhone, here Linux, is reported as ANDROID.
    for (const auto& [platform, name] : {std::pair{engine::RuntimePlatform::IPhonePlayer, "IOS"},
                                         std::pair{engine::RuntimePlatform::Android, "ANDROID"},
                                         std::pair{engine::RuntimePlatform::LinuxPlayer, "ANDROID"}}) {
        engine::Application::SetPlatform(platform);
        EXPECT_EQ(Utility::Plateform(), name);
    }
    engine::Application::SetPlatform(before);

    testsupport::LoadShippedSettings();
    // Applied after the shipped settings are loaded, so the getter has to return this value and
    // not a loaded one.
    ASSERT_TRUE(engine::Settings::Override("appleStoreAppId=id1234567890"));
    EXPECT_EQ(Utility::AppleStoreAppId(), "id1234567890");
    engine::Settings::Clear();
}

// POSIX zone strings count westwards, so "IST-5:30" lies 5:30 ahead of UTC and prints with a plus.
// The sign belongs to the whole offset: -210 minutes is printed as -03:30. None of the zones has a
// summer-time rule, so the results do not depend on the date.
TEST(UtilityTime, ServerTimeIsTheLocalOffsetAsSignHoursAndMinutes) {
    struct Case {
        const char* zone;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{"IST-5:30", "+05:30"},
                                           {"UTC0", "+00:00"},
                                           {"EDT4", "-04:00"},
                                           {"NPT-5:45", "+05:45"},
                                           {"NST3:30", "-03:30"}}) {
        // The guard needs a name to live until the end of this round. An unnamed temporary would
        // restore the old zone before the check below.
        ZoneGuard zone(c.zone);
        EXPECT_EQ(Utility::ReturnTimeOnServer(), c.expected) << c.zone;
    }
}

// The unit changes at 1000, 100000 and 10000000. Zero prints as a dash, and negative balances stay
// plain digits whatever their size. The last row shows float precision: 2147483647 / 10000000 is
// 214.7483647, but the nearest float is about 214.748367, which prints as 214.74837.
TEST(UtilityText, CoinBalancesUseThousandsLakhsAndCrores) {
    struct Case {
        std::int32_t balance;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{0, "-"},
                                           {999, "999"},
                                           {1, "1"},
                                           {-5, "-5"},
                                           {-250000, "-250000"},
                                           {1000, "1K"},
                                           {1500, "1.5K"},
                                           {99999, "99.999K"},
                                           {100000, "1L"},
                                           {150000, "1.5L"},
                                           {9999999, "99.99999L"},
                                           {10000000, "1Cr"},
                                           {15000000, "1.5Cr"},
                                           {std::numeric_limits<std::int32_t>::max(), "214.74837Cr"}}) {
        EXPECT_EQ(Utility::GetCoinBalance(c.balance), c.text) << c.balance;
    }
}

TEST(UtilityRandom, DigitStringsUseOneToEightAndNamesFourDigits) {
    for (const int count : {0, -3}) {
        EXPECT_EQ(Utility::RandomStringValue(count), "");
    }
    const std::string digits = Utility::RandomStringValue(4000);
    ASSERT_EQ(digits.size(), 4000U);
    EXPECT_TRUE(std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '1' && d <= '8'; }));
    EXPECT_NE(digits.find('1'), std::string::npos);
    EXPECT_NE(digits.find('8'), std::string::npos);

    engine::Random::Seed(7);
    // Both start outside the four-digit range, so the first name replaces them. The many rounds
    // are there to hit both ends: 100000 draws over 8999 numbers are about 11 for each number.
    int lowest = 10000;
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const std::string name = Utility::GetRandomUserName();
        ASSERT_EQ(name.substr(0, 5), "Guest");
        const int number = std::stoi(name.substr(5));
        lowest = std::min(lowest, number);
        highest = std::max(highest, number);
    }
    EXPECT_EQ(lowest, 1000);
    // The top is 9998 and not 9999, as for a range from 1000 to 9999 whose upper bound is left
    // out.
    EXPECT_EQ(highest, 9998);
}

TEST(UtilityRandom, RoomCodesAreTheDigitsOfTheLocalSecondsSince2020) {
    ZoneGuard zone("IST-5:30");
    const auto before = std::chrono::system_clock::now();
    // Asks for far more digits than there are, so the code comes back uncut and its leading digits
    // can be compared with the clock.
    const std::string full = Utility::RandomRoomCode(100);
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(std::all_of(full.begin(), full.end(), [](char d) { return d >= '0' && d <= '9'; })) << full;
    // 2020-01-01 00:00 in a zone 5:30 ahead of UTC is 2019-12-31 18:30 UTC.
    const auto localEpoch =
        std::chrono::sys_days{std::chrono::year{2019} / 12 / 31} + std::chrono::hours{18} + std::chrono::minutes{30};
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(before - localEpoch).count();
    const std::string whole = std::to_string(seconds);
    // The clock was read before the call, so the code may already be a second further on. The
    // tolerance of 2 absorbs that and the rounding down.
    EXPECT_LE(std::abs(std::stoll(full.substr(0, whole.size())) - seconds), 2) << full;

    const std::string last = Utility::RandomRoomCode(4);
    EXPECT_EQ(last.size(), 4U);
    EXPECT_EQ(Utility::RandomRoomCode(0), "");
}

// The text goes from the clipboard into the field, and it replaces the old content instead of
// being added to it.
TEST(UtilityClipboard, PasteSetsTheFieldToTheClipboardText) {
    engine::Clipboard::SetText("ROOM-42");
    engine::UIText field;
    field.text = "old";
    Utility::CopyToPaste(field);
    EXPECT_EQ(field.text, "ROOM-42");
}

}  // namespace
