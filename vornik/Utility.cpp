/*
 * Turns small inputs into mapped numbers, colours, text, hashes, pixels or network answers without
 * any object state. What outlives a call is the generator behind rng() and the compiled e-mail
 * pattern, each built on first use. Text passes through Utf8 before it is counted, hashed or
 * encoded, so malformed bytes are treated alike in those places. The dice functions are stacked on
 * the MD5 and Base64 ones and must agree on one text layout, while both texture copies run through
 * CopyPixels. Failure is reported in the return value, such as an empty string, null or false.
 */
#include "vornik/Utility.h"

// Has to stand before pcre2.h is included: the header uses it to map the generic pcre2_ names to
// the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <openssl/evp.h>
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "engine/Application.h"
#include "engine/Clipboard.h"
#include "engine/GameObject.h"
#include "engine/NetworkReachability.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/UIText.h"
#include "vornik/BlockingGet.h"
#include "vornik/LocalTimeZone.h"
#include "vornik/Utf8.h"

namespace vornik {

namespace {

constexpr float kDegreesToRadians = 0.017453292F;
// The OpenSSL block functions take an int length, so long texts are handled in pieces. A multiple
// of three keeps "=" padding out of every piece but the last, which lets the encoded pieces simply
// be joined.
constexpr std::size_t kBase64Chunk = 3 * 16384;  // whole groups of three bytes
constexpr std::size_t kPageCharacters = 80;
constexpr char kEmailPattern[] =
    R"re(\A(?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*@(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)\Z)re";

template <class Number>
std::string ShortestFixed(Number value) {
    // Fixed notation writes out all zeros instead of an exponent, so a large double can need over
    // 300 characters; 512 holds any float or double.
    std::array<char, 512> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return error == std::errc{} ? std::string(text.data(), end) : std::string{};
}

int TruncateToInt(float value) {
    // Beyond the range (and NaN) the cast is undefined in C++; the games expect the
    // smallest integer there.
    constexpr float kTwoPow31 = 2147483648.0F;
    // Both bounds are exact as floats, whereas the largest int is not, hence the strict upper
    // comparison. Negating the whole test sends NaN into this branch too.
    if (!(value >= -kTwoPow31 && value < kTwoPow31)) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// Multiples of the step in radians, starting at the step itself and not at 0. A step of 90 gives
// 90, 180, 270 and 360 degrees; a step of 100 stops at 300; a step above 360 gives an empty list.
std::vector<float> StepAngles(int degrees) {
    std::vector<float> radians;
    if (degrees <= 0) {
        return radians;
    }
    for (int a = degrees; a <= 360; a += degrees) {
        radians.push_back(static_cast<float>(a) * kDegreesToRadians);
    }
    return radians;
}

bool IsBase64Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without white space when it is well-formed Base64 (whole groups of four,
// "=" only as the last one or two characters), else nothing.
std::optional<std::string> CompactBase64(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (!IsBase64Space(c)) {
            compact.push_back(c);
        }
    }
    if (compact.size() % 4 != 0) {
        return std::nullopt;
    }
    // When there is nothing but "=" or no text at all, the search returns npos and adding 1 wraps
    // to 0. Empty text therefore passes as valid with no padding, while "====" has a padding of 4
    // and is refused. An "=" in the middle counts among the letters and fails the letter test.
    const std::size_t letters = compact.find_last_not_of('=') + 1;
    const std::size_t padding = compact.size() - letters;
    if (padding > 2 ||
        !std::all_of(compact.begin(), compact.begin() + static_cast<std::ptrdiff_t>(letters), IsBase64Letter)) {
        return std::nullopt;
    }
    return compact;
}

struct Pcre2CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct Pcre2MatchDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

const pcre2_code* EmailPattern() {
    // Compiled once and kept for the life of the program; initialisation of a local static is
    // thread-safe. If compilation fails the pointer stays null for good, and CheckedValidEmail
    // then answers false to every text.
    static const std::unique_ptr<pcre2_code, Pcre2CodeDeleter> code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        return std::unique_ptr<pcre2_code, Pcre2CodeDeleter>(pcre2_compile(
            reinterpret_cast<PCRE2_SPTR>(kEmailPattern), PCRE2_ZERO_TERMINATED, 0, &error, &offset, nullptr));
    }();
    return code.get();
}

}  // namespace

std::string Utility::AppleStoreAppId() { return engine::Settings::GetString("appleStoreAppId"); }

std::string Utility::Plateform() {
    return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? "IOS" : "ANDROID";
}

// Callers get a reference, so each draw advances the same sequence. Creation is thread-safe but
// drawing is not: threads sharing it need their own locking.
std::mt19937& Utility::rng() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

float Utility::MapFloatValue(float minValueBase, float maxValueBase, float minValueDest, float maxValueDest,
                             float valueInBase) {
    // Inputs at or below the base minimum are pinned here, before the division. The upper side is
    // pinned after the calculation, by comparing the result with maxValueDest, which assumes an
    // ascending destination range.
    if (valueInBase <= minValueBase) {
        return minValueDest;
    }
    if (valueInBase == maxValueBase) {
        return maxValueDest;
    }
    const float value =
        minValueDest + (maxValueDest - minValueDest) * (valueInBase - minValueBase) / (maxValueBase - minValueBase);
    return value > maxValueDest ? maxValueDest : value;
}

// Unlike MapFloatValue, only the upper end is limited: with 0..10 mapped to 0..100, an input of -5
// gives -50. The fraction is cut off towards zero, so 2.9 becomes 2 and -2.9 becomes -2.
int Utility::MapIntValue(float minValueBase, float maxValueBase, float minValueDest, float maxValueDest,
                         float valueInBase) {
    float value =
        minValueDest + (maxValueDest - minValueDest) * (valueInBase - minValueBase) / (maxValueBase - minValueBase);
    if (value > maxValueDest) {
        value = maxValueDest;
    }
    return TruncateToInt(value);
}

engine::Color Utility::GetColor(int r, int g, int b, int a) {
    // The mapping also clamps, so 300 becomes 1 and -5 becomes 0.
    const auto channel = [](int v) { return MapFloatValue(0, 255, 0, 1, static_cast<float>(v)); };
    return {channel(r), channel(g), channel(b), channel(a)};
}

// Alpha sits in the top byte but comes last in the result: 0x80FF0000 gives red 1, green 0, blue 0
// and alpha 128/255, about 0.5.
engine::Color Utility::GetColor(std::uint32_t color) {
    const auto channel = [color](unsigned shift) { return static_cast<float>((color >> shift) & 0xFFU) / 255.0F; };
    return {channel(16U), channel(8U), channel(0U), channel(24U)};
}

std::string Utility::GetUserSortNames(std::string_view name, int NumberOfCharacter) {
    if (name.empty()) {
        return "";
    }
    // The length is widened to a signed type so that a negative limit compares correctly. One
    // character less than the limit is kept before the two dots: with a limit of 5, "Alexander"
    // becomes "Alex..", six characters in all. A name within the limit is returned byte for byte,
    // without repair.
    if (static_cast<long long>(Utf8::Length(name)) > NumberOfCharacter) {
        return Utf8::Prefix(name, static_cast<std::size_t>(std::max(NumberOfCharacter - 1, 0))) + "..";
    }
    return std::string(name);
}

engine::Vector2 Utility::RadianToVector2(float radian) { return {std::cos(radian), std::sin(radian)}; }

engine::Vector2 Utility::DegreeToVector2(float degree) { return RadianToVector2(degree * kDegreesToRadians); }

// Computes the points directly in the coordinates of centerPosition, with no object's rotation or
// scale involved.
std::vector<engine::Vector2> Utility::GetHitPoints(engine::Vector2 centerPosition, float radius, int degrees) {
    std::vector<engine::Vector2> points;
    for (const float a : StepAngles(degrees)) {
        points.push_back(centerPosition + engine::Vector2{std::cos(a), std::sin(a)} * radius);
    }
    return points;
}

std::vector<engine::Vector2> Utility::GetNewHitPoints(const engine::GameObject& center, float radius, int degrees) {
    std::vector<engine::Vector2> points;
    for (const float a : StepAngles(degrees)) {
        // The circle is laid out in the object's local space and each point is then transformed,
        // so a non-uniform scale turns it into an ellipse. The z coordinate is dropped afterwards.
        const engine::Vector3 local{radius * std::cos(a), radius * std::sin(a), 0.0F};
        points.push_back(center.transform().TransformPoint(local).xy());
    }
    return points;
}

bool Utility::CheckedValidEmail(std::string_view email) {
    const pcre2_code* pattern = EmailPattern();
    if (pattern == nullptr) {
        return false;
    }
    // Match data belongs to one call, while the compiled pattern is only read and can be shared
    // between calls.
    const std::unique_ptr<pcre2_match_data, Pcre2MatchDeleter> match(
        pcre2_match_data_create_from_pattern(pattern, nullptr));
    if (!match) {
        return false;
    }
    // A match or nothing: a failure of the matcher itself (its work limit) is "not valid".
    return pcre2_match(pattern, reinterpret_cast<PCRE2_SPTR>(email.data()), email.size(), 0, 0, match.get(), nullptr) >=
           0;
}

std::string Utility::GetHtmlFromUri(const std::string& resource) {
    // Enough bytes for 80 characters of four bytes each, behind a byte-order mark.
    constexpr std::size_t kBomBytes = 3;
    const BlockingGetResult reply = BlockingGet::Fetch(resource, kPageCharacters * 4 + kBomBytes);
    if (!reply.answered || reply.status < 200 || reply.status >= 299) {
        return "";
    }
    std::string_view body = reply.body;
    if (body.starts_with("\xEF\xBB\xBF")) {
        body.remove_prefix(kBomBytes);  // a text reader takes the mark as the encoding, not as text
    }
    std::string page = Utf8::Prefix(body, kPageCharacters);
    // Prefix never returns more than 80 characters, so the subtraction cannot wrap. The padding
    // counts characters, not bytes: a page with multi-byte characters ends up longer than 80
    // bytes.
    page.append(kPageCharacters - Utf8::Length(page), '\0');
    return page;
}

bool Utility::CheckForInternetConnection() {
    const BlockingGetResult reply = BlockingGet::Fetch(engine::Settings::GetString("connectivityProbeUrl"), 0);
    // Redirect statuses count as an answer here, whereas GetHtmlFromUri rejects them.
    return reply.answered && reply.status >= 200 && reply.status < 400;
}

bool Utility::IsNetworkAvaliable() {
    return engine::Reachability::internetReachability() != engine::NetworkReachability::NotReachable;
}

std::string Utility::CalculateMD5Hash(std::string_view input) {
    const std::string ascii = Utf8::ToAscii(input);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(ascii.data(), ascii.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
        return "";
    }
    std::string hex;
    // Two hex digits and the terminating NUL that snprintf writes.
    std::array<char, 3> pair{};
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair.data(), pair.size(), "%02X", digest[i]);
        hex += pair.data();
    }
    return hex;
}

std::string Utility::GetFileExtensionFromUrl(std::string_view url) {
    // The query goes first, since it may hold slashes and dots of its own. Searching only after
    // the last slash then keeps a dot in a folder name from counting: "a.b/pic.png?v=1.2" gives
    // ".png", with the dot, and "a.b/pic" gives "".
    url = url.substr(0, url.find('?'));
    const std::size_t slash = url.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    return dot == std::string_view::npos ? "" : std::string(last.substr(dot));
}

bool Utility::isImageUrl(std::string_view imageUrl) {
    // Accepts any text with at least one character that is not white space; neither the address
    // form nor the file type is examined.
    return imageUrl.find_first_not_of(" \t\n\v\f\r") != std::string_view::npos;
}

engine::SpritePtr Utility::textureToSprite(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture) {
        return nullptr;
    }
    constexpr float kPixelsPerUnit = 100.0F;
    const engine::PixelRect whole{0, 0, texture->width(), texture->height()};
    return std::make_shared<const engine::Sprite>("", texture, whole, engine::Vector2{0.5F, 0.5F}, kPixelsPerUnit);
}

namespace {

std::uint8_t ToByte(float channel) {
    // Clamping comes before the conversion so that values outside 0..1 cannot wrap round in a
    // byte. Halves round up: 0.5 gives 127.5 and so 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0F, 1.0F) * 255.0F));
}

// Each pixel of the result takes the source pixel under its centre (no filtering).
std::shared_ptr<engine::Texture> CopyPixels(const engine::Texture& source, engine::PixelRect area, int width,
                                            int height) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Adding 0.5 aims at the pixel's centre, and the result stays below area.h, so no row
        // outside the area is read. Shrinking 4 rows to 2 takes rows 1 and 3; growing 2 to 4 takes
        // 0, 0, 1, 1. At equal sizes it is an exact copy. Width and height must be positive, which
        // both callers check.
        const int sourceY = area.y + static_cast<int>((static_cast<double>(y) + 0.5) * area.h / height);
        for (int x = 0; x < width; ++x) {
            const int sourceX = area.x + static_cast<int>((static_cast<double>(x) + 0.5) * area.w / width);
            const engine::Color c = source.GetPixel(sourceX, sourceY);
            rgba.insert(rgba.end(), {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
        }
    }
    return engine::Texture::FromPixels(width, height, rgba);
}

}  // namespace

std::shared_ptr<engine::Texture> Utility::textureFromSprite(const engine::Sprite& sprite) {
    const std::shared_ptr<engine::Texture>& texture = sprite.texture();
    if (!texture) {
        return nullptr;
    }
    const engine::PixelRect area = sprite.region();
    if (area.w == texture->width()) {
        // This hands out the sprite's own texture, not a copy, so changes to its pixels would show
        // in the sprite as well.
        return texture;
    }
    if (area.w <= 0 || area.h <= 0) {
        return nullptr;
    }
    return CopyPixels(*texture, area, area.w, area.h);
}

// Keeps the source's proportions by honouring only one requested side: the height for a portrait
// source, the width otherwise. A 400 by 200 source asked for 100 by 100 becomes 100 by 50, since
// 200 / 400 * 100 is 50.
std::shared_ptr<engine::Texture> Utility::Resize(const engine::Texture& source, float reqWidth, float reqHeight) {
    constexpr float kLargestSide = 16384.0F;
    const auto w = static_cast<float>(source.width());
    const auto h = static_cast<float>(source.height());
    if (w <= 0.0F || h <= 0.0F) {
        return nullptr;
    }
    // Rounded half to even under the default rounding mode.
    if (w < h) {
        reqWidth = std::nearbyint(w / h * reqHeight);
    } else {
        reqHeight = std::nearbyint(h / w * reqWidth);
    }
    // Written as a negated range test so that NaN is refused along with sizes below 1 or above the
    // limit; it must precede the casts to int.
    if (!(reqWidth >= 1.0F && reqHeight >= 1.0F && reqWidth <= kLargestSide && reqHeight <= kLargestSide)) {
        return nullptr;
    }
    const engine::PixelRect whole{0, 0, source.width(), source.height()};
    return CopyPixels(source, whole, static_cast<int>(reqWidth), static_cast<int>(reqHeight));
}

std::string Utility::ReturnTimeOnServer() {
    const auto now = date::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const long long offset = LocalTimeZone::OffsetAt(now).count();
    // The sign is printed separately, so hours and minutes are taken from the magnitude. An offset
    // of -12600 seconds gives 3 hours and 210 % 60 = 30 minutes, hence "-03:30".
    const long long magnitude = offset < 0 ? -offset : offset;
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%s%02lld:%02lld", offset < 0 ? "-" : "+", magnitude / 3600,
                  magnitude / 60 % 60);
    return text.data();
}

std::string Utility::Base64Encode(std::string_view plainText) {
    const std::string bytes = Utf8::Sanitize(plainText);
    std::string encoded;
    // Four characters for every three bytes, plus one for the NUL that EVP_EncodeBlock appends;
    // the NUL is not part of the returned count.
    std::array<unsigned char, kBase64Chunk / 3 * 4 + 1> block{};
    for (std::size_t at = 0; at < bytes.size(); at += kBase64Chunk) {
        const std::size_t length = std::min(kBase64Chunk, bytes.size() - at);
        const int written = EVP_EncodeBlock(block.data(), reinterpret_cast<const unsigned char*>(bytes.data() + at),
                                            static_cast<int>(length));
        encoded.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(written));
    }
    return encoded;
}

std::string Utility::Base64Decode(std::string_view base64EncodedData) {
    const std::optional<std::string> compact = CompactBase64(base64EncodedData);
    if (!compact) {
        return "";
    }
    // A full piece of encoded text, 65536 characters, decodes to exactly one block of 49152 bytes.
    // Being a multiple of four, it never cuts through a group.
    constexpr std::size_t kChunk = kBase64Chunk / 3 * 4;
    std::string bytes;
    std::array<unsigned char, kBase64Chunk> block{};
    for (std::size_t at = 0; at < compact->size(); at += kChunk) {
        const std::size_t length = std::min(kChunk, compact->size() - at);
        const int written = EVP_DecodeBlock(block.data(), reinterpret_cast<const unsigned char*>(compact->data() + at),
                                            static_cast<int>(length));
        if (written < 0) {
            return "";
        }
        bytes.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(written));
    }
    // The decoder writes a zero byte for every "=" of the last group.
    const std::size_t padding = compact->size() - (compact->find_last_not_of('=') + 1);
    // For "QQ==" the decoder reports three bytes, of which the two padding zeros are dropped,
    // leaving "A".
    bytes.resize(bytes.size() - std::min(padding, bytes.size()));
    return Utf8::Sanitize(bytes);
}

// The result is the MD5 of the two joined hex hashes, then "_", then the turn count in Base64. A
// turn count of 12 ends in "_MTI=". DiceValue rebuilds this text, so the order of the hashes and
// the separator must stay the same in both.
std::string Utility::EncodeDiceValue(int diceValue, int nextTurnCount) {
    const std::string turns = std::to_string(nextTurnCount);
    const std::string hash = CalculateMD5Hash(CalculateMD5Hash(std::to_string(diceValue)) + CalculateMD5Hash(turns));
    return hash + "_" + Base64Encode(turns);
}

int Utility::DiceValue(std::string_view correspondingValue) {
    if (correspondingValue == "abc_0") {
        return 0;
    }
    const std::size_t split = correspondingValue.find('_');
    if (split == std::string_view::npos) {
        return 0;
    }
    std::string_view turns = correspondingValue.substr(split + 1);
    turns = turns.substr(0, turns.find('_'));
    const std::string turnsHash = CalculateMD5Hash(Base64Decode(turns));
    // The hash cannot be reversed, so each face from 1 to 6 is encoded with the received turn
    // count and compared with the whole text. No match gives 0, which also covers a value encoded
    // from a number outside 1..6 and a text with a second "_", because a candidate has just one.
    for (int d = 1; d <= 6; ++d) {
        const std::string candidate =
            CalculateMD5Hash(CalculateMD5Hash(std::to_string(d)) + turnsHash) + "_" + std::string(turns);
        if (candidate == correspondingValue) {
            return d;
        }
    }
    return 0;
}

void Utility::CopyToPaste(engine::UIText& inputField) { inputField.text = engine::Clipboard::GetText(); }

std::string Utility::RandomStringValue(int randomValue) {
    std::string digits;
    if (randomValue <= 0) {
        return digits;
    }
    std::mt19937 generator{std::random_device{}()};
    // Both bounds are included, so the digits 0 and 9 never occur. The generator is local to the
    // call and leaves the sequence of rng() untouched.
    std::uniform_int_distribution<int> digit(1, 8);
    digits.reserve(static_cast<std::size_t>(randomValue));
    for (int i = 0; i < randomValue; ++i) {
        digits.push_back(static_cast<char>('0' + digit(generator)));
    }
    return digits;
}

std::string Utility::RandomRoomCode(int roomNameLength) {
    if (roomNameLength <= 0) {
        return "";
    }
    const date::local_time<Ticks> epoch{date::local_days{date::year{2020} / 1 / 1}};
    // The code comes from the clock alone, as seconds since the start of 2020 in local time;
    // nothing random goes into it.
    const Ticks elapsed = LocalTimeZone::Now() - epoch;
    const double seconds = static_cast<double>(elapsed.count()) / static_cast<double>(Ticks::period::den);
    std::string code = ShortestFixed(seconds);
    std::erase(code, '.');
    const auto keep = static_cast<std::size_t>(roomNameLength);
    // The tail is kept because those digits change fastest. With 12345.678 seconds and a length of
    // 5, "12345678" becomes "45678". A length beyond the available digits returns them all, so the
    // code can be shorter than requested.
    return code.size() > keep ? code.substr(code.size() - keep) : code;
}

std::string Utility::GetRandomUserName() { return "Guest" + std::to_string(engine::Random::Range(1000, 9999)); }

std::string Utility::GetCoinBalance(std::int32_t balance) {
    if (balance == 0) {
        return "-";
    }
    // Negative balances also end here and are printed in full, such as "-5000".
    if (balance < 1000) {
        return std::to_string(balance);
    }
    // A float holds about seven significant digits, so large balances may be rounded in the text.
    // Examples of the steps: 1500 gives "1.5K", 99999 gives "99.999K", 100000 gives "1L" and
    // 10000000 gives "1Cr".
    const auto amount = static_cast<float>(balance);
    if (balance <= 99999) {
        return ShortestFixed(amount / 1000.0F) + "K";
    }
    if (balance <= 9999999) {
        return ShortestFixed(amount / 100000.0F) + "L";
    }
    return ShortestFixed(amount / 10000000.0F) + "Cr";
}

}  // namespace vornik
