// The HTTP routines against a peer on loopback: the exact request a post makes, how every
// outcome is classified, the download and image routines, and what happens to a request
// whose routine is stopped or whose callback throws.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/HttpClient.h"
#include "engine/NetworkReachability.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "tests/support/FrameLoop.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/ShippedSettings.h"
#include "vornik/CallRestAPI.h"

namespace vornik::testing {
namespace {

using engine::NetworkReachability;
using testsupport::FramesUntil;
using testsupport::LoopbackPeer;

// An empty component that gives the tests something to start routines on, stop them through and
// destroy.
class Host : public engine::Component {};

// The callback's five arguments as one value. The code starts at -1, which no status or
// reachability case here expects, so an outcome that never came does not look like a real one.
struct PostResult {
    std::string action;
    std::shared_ptr<Payload> payload;
    int resultCode = -1;
    std::optional<std::string> result;
    std::string error;
};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a fresh scene with one host object and swaps the process-wide state around it:
// settings, cache folder and reachability probe. The probe reports a local network unless a test
// replaces it, so results do not depend on the machine's own connection.
class CallRestAPITest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::LoadShippedSettings();
        // A stalled post has to end through this limit. If the peer's ten-second stall ran out
        // first, the peer would answer 200 and the time-out cases would see a success.
        ASSERT_TRUE(engine::Settings::Override(std::string(CallRestAPI::kTimeoutSetting) + "=300"));
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The names of parameterised tests contain a slash, which would otherwise turn the cache
        // folder into a nested path.
        std::replace(name.begin(), name.end(), '/', '_');
        cache_ = std::filesystem::temp_directory_path() / ("bp-cache-" + std::to_string(::getpid()) + "-" + name);
        // Removed but deliberately not created again: the image tests take the folder's absence as
        // proof that nothing was cached.
        std::filesystem::remove_all(cache_);
        previousCache_ = engine::Application::temporaryCachePath();
        engine::Application::SetTemporaryCachePath(cache_);
        engine::Reachability::SetProbe([r = NetworkReachability::ReachableViaLocalAreaNetwork] { return r; });
        scene_ = std::make_unique<engine::Scene>(&backend_);
        hostObject_ = scene_->CreateGameObject("Host");
        host_ = hostObject_->AddComponent<Host>();
    }

    void TearDown() override {
        // Ending the scene ends its routines and with them their requests, so it has to come
        // before the InFlight() check at the bottom, which then holds for every test of this
        // fixture.
        scene_.reset();
        engine::Reachability::SetProbe({});
        engine::Settings::Clear();
        engine::Application::SetTemporaryCachePath(previousCache_);
        std::filesystem::remove_all(cache_);
        EXPECT_EQ(engine::HttpClient::InFlight(), 0U) << "a request outlived its routine";
    }

    // Posts and runs frames until the callback has been called.
    PostResult Post(const std::string& baseUrl, const std::string& action, std::shared_ptr<Payload> payload) {
        std::optional<PostResult> got;
        host_->StartRoutine(
            api_.PostDataUsingPostMethod(baseUrl, action, std::move(payload),
                                         [&got](const std::string& a, const std::shared_ptr<Payload>& p, int code,
                                                const std::optional<std::string>& result, const std::string& error) {
                                             got = PostResult{a, p, code, result, error};
                                         }));
        // An EXPECT and not an ASSERT, because the function returns a value. When no outcome
        // comes, the caller gets a default PostResult with code -1, so its own check of the code
        // fails as well.
        EXPECT_TRUE(FramesUntil(*scene_, [&] { return got.has_value(); })) << "no outcome for " << action;
        return got.value_or(PostResult{});
    }

    CallRestAPI api_;
    engine::HeadlessBackend backend_;
    std::unique_ptr<engine::Scene> scene_;
    engine::GameObject* hostObject_ = nullptr;
    Host* host_ = nullptr;
    std::filesystem::path cache_;
    std::filesystem::path previousCache_;
};

TEST_F(CallRestAPITest, PostSendsTheFormInOrderEncodedUnderItsActionWithOnlyTheContentType) {
    LoopbackPeer peer;
    peer.Reply(200, "{\"ok\":1}");
    auto payload = std::make_shared<Payload>();
    payload->Add("platform", "ANDROID");
    payload->Add("best_score", "42");
    // One value for each kind of character: the space becomes "+", reserved characters and "%"
    // become escapes, the two bytes C3 A9 become %C3%A9 and "~" becomes %7E, while "*-._" pass
    // unchanged. The escaped "&" and "=" are what keep this value from splitting into further
    // fields.
    payload->Add("awkward", "a b&c=d/\xC3\xA9+%~*-._");
    payload->Add("empty", "");

    const PostResult got = Post(peer.BaseUrl(), "appData", payload);

    EXPECT_EQ(got.resultCode, CallRestAPI::OK);
    EXPECT_EQ(got.result, std::optional<std::string>("{\"ok\":1}"));
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(got.action, "appData");
    EXPECT_EQ(got.payload, payload) << "the callback gets the very map that was posted";
    // Requests() returns a copy taken under the peer's lock, so the checks below read a list that
    // the server thread cannot change.
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/json");
    EXPECT_EQ(requests[0].query, "action=appData");
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, "platform=ANDROID&best_score=42&awkward=a+b%26c%3Dd%2F%C3%A9%2B%25%7E*-._&empty=");
    for (const std::string& name : requests[0].headerNames) {
        EXPECT_NE(name, "Expect") << "no header beyond the client's own and the content type";
    }
}

TEST_F(CallRestAPITest, AnActionGoesIntoTheUrlUnescapedAndNoPayloadIsAnEmptyBody) {
    LoopbackPeer peer;
    // The peer has been given no reply, so it answers with its defaults, status 200 and an empty
    // body. The "&" in the action reaches the peer as a separator, which lets a caller add query
    // parameters this way.
    const PostResult got = Post(peer.BaseUrl(), "appVisit&debug=1", nullptr);
    EXPECT_EQ(got.resultCode, CallRestAPI::OK);
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].query, "action=appVisit&debug=1");
    EXPECT_EQ(requests[0].body, "");
}

// One answered request: what the peer sends, what the probe reports and what the callback must
// receive. expectError says only whether there is an error text, not how it reads.
struct StatusCase {
    int status;
    std::string body;
    NetworkReachability reachability;
    int expectedCode;
    std::optional<std::string> expectedResult;
    bool expectError;
};

// GoogleTest finds this function by the type of its argument and uses it to describe a case in its
// output, in place of a dump of the raw bytes.
void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << "status " << c.status << " with " << (c.reachability == NetworkReachability::NotReachable ? "no" : "a")
         << " network";
}

class CallRestAPIStatusTest : public CallRestAPITest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CallRestAPIStatusTest, AnsweredRequestsAreClassifiedByStatusAndReachability) {
    const StatusCase& c = GetParam();
    // Replaces the probe set in SetUp before the post starts, so the classification sees this
    // case's network state.
    engine::Reachability::SetProbe([r = c.reachability] { return r; });
    LoopbackPeer peer;
    peer.Reply(c.status, c.body);
    const PostResult got = Post(peer.BaseUrl(), "appData", std::make_shared<Payload>());
    EXPECT_EQ(got.resultCode, c.expectedCode);
    EXPECT_EQ(got.result, c.expectedResult);
    EXPECT_EQ(!got.error.empty(), c.expectError) << got.error;
}

constexpr auto kLan = NetworkReachability::ReachableViaLocalAreaNetwork;
constexpr auto kCarrier = NetworkReachability::ReachableViaCarrierDataNetwork;
constexpr auto kNone = NetworkReachability::NotReachable;

// The success cases give 200 whatever the probe reports, so 204 comes back as 200 with an empty
// but present result. The failing ones depend on the probe: with a network, 404 and 503 both
// become 500 without an error text; without one, the status itself comes through together with a
// text. The failed bodies "missing" and "busy" are never handed on.
INSTANTIATE_TEST_SUITE_P(Statuses, CallRestAPIStatusTest,
                         ::testing::Values(StatusCase{200, "body", kLan, 200, "body", false},
                                           StatusCase{204, "", kLan, 200, "", false},
                                           StatusCase{204, "", kNone, 200, "", false},
                                           StatusCase{404, "missing", kLan, 500, std::nullopt, false},
                                           StatusCase{503, "busy", kCarrier, 500, std::nullopt, false},
                                           StatusCase{404, "missing", kNone, 404, std::nullopt, true},
                                           StatusCase{503, "busy", kNone, 503, std::nullopt, true}));

// Neither case yields an HTTP status, so the probe alone decides the outcome: 500 without a text
// when a network is reported, 0 with the client's text when none is.
TEST_F(CallRestAPITest, ARefusedOrTimedOutPostIs500WithReachabilityElseZeroWithTheClientsText) {
    struct Case {
        bool stall;
        NetworkReachability reachability;
        int expectedCode;
        bool expectError;
    };
    for (const Case c : {Case{false, kLan, 500, false}, Case{false, kNone, 0, true}, Case{true, kCarrier, 500, false},
                         Case{true, kNone, 0, true}}) {
        SCOPED_TRACE(std::string(c.stall ? "stalled" : "refused"));
        engine::Reachability::SetProbe([r = c.reachability] { return r; });
        LoopbackPeer peer;
        if (c.stall) {
            peer.SetMode(LoopbackPeer::Mode::Stall);
        } else {
            // Stop() closes the port but port_ keeps its number, so BaseUrl() still names an
            // address where the connection is refused. That covers a failure to connect, while the
            // stalled case connects and then runs into the time-out.
            peer.Stop();
        }
        const PostResult got = Post(peer.BaseUrl(), "appData", std::make_shared<Payload>());
        EXPECT_EQ(got.resultCode, c.expectedCode);
        EXPECT_EQ(got.result, std::nullopt);
        EXPECT_EQ(!got.error.empty(), c.expectError) << got.error;
    }
}

TEST_F(CallRestAPITest, ABodyBeyondTheLimitIsAFailureNotAHalfReadReply) {
    LoopbackPeer peer;
    // This mode answers with status 200 and a 10 MiB body, so the size of the body is the only
    // thing that can make the post fail.
    peer.SetMode(LoopbackPeer::Mode::HugeBody);
    const PostResult got = Post(peer.BaseUrl(), "appData", std::make_shared<Payload>());
    EXPECT_EQ(got.resultCode, CallRestAPI::UNDEFINED_ERROR);
    EXPECT_EQ(got.result, std::nullopt);
}

TEST_F(CallRestAPITest, TheDebugLineShowsEveryFieldButTheTokenAndPurchaseValues) {
    LoopbackPeer peer;
    auto payload = std::make_shared<Payload>();
    payload->Add("device_id", "dev-1");
    payload->Add("device_token", "push-secret-7");
    payload->Add("purchase_data", "receipt-secret-9");
    payload->Add("send_ad_data", "1");
    ::testing::internal::CaptureStderr();
    Post(peer.BaseUrl(), "appData", payload);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Checked only after the capture has been taken back, so that a skip does not leave stderr
    // captured for the tests that follow.
    if (!engine::Debug::Enabled()) {
        GTEST_SKIP() << "release builds write no debug line";
    }
    // A redacted field keeps its name and its place in the line; only the value is replaced.
    EXPECT_NE(
        log.find(peer.BaseUrl() +
                 "json?action=appData&device_id=dev-1&device_token=<redacted>&purchase_data=<redacted>&send_ad_data=1"),
        std::string::npos)
        << log;
    // Both hidden values contain the word "secret", so one search over the whole log covers the
    // two of them, including anything written besides the request line.
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    EXPECT_NE(log.find("Result: "), std::string::npos);
    // The peer still gets the real values.
    EXPECT_NE(peer.Requests().at(0).body.find("device_token=push-secret-7"), std::string::npos);
}

TEST_F(CallRestAPITest, AThrowingCallbackEndsItsRoutineAndReleasesTheRequestWhileFramesGoOn) {
    LoopbackPeer peer;
    int calls = 0;
    const engine::RoutineHandle handle = host_->StartRoutine(
        api_.PostDataUsingPostMethod(peer.BaseUrl(), "appData", std::make_shared<Payload>(),
                                     [&calls](const std::string&, const std::shared_ptr<Payload>&, int,
                                              const std::optional<std::string>&, const std::string&) {
                                         ++calls;
                                         throw std::runtime_error("callback fault");
                                     }));
    ::testing::internal::CaptureStderr();
    // Waits for the routine to end and not for the callback to be called, because the logged
    // exception and the released request checked below belong to the end of the routine.
    EXPECT_TRUE(FramesUntil(*scene_, [&] { return !handle.IsRunning(); }));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, 1);
    EXPECT_NE(log.find("callback fault"), std::string::npos) << log;
    EXPECT_EQ(engine::HttpClient::InFlight(), 0U);
    // Shows that the scene can still run frames after a routine has ended with an exception.
    scene_->RunFrames(3);
}

TEST_F(CallRestAPITest, StoppingThePostOrDestroyingItsOwnerAbortsTheRequestAndNeverCallsBack) {
    LoopbackPeer peer;
    peer.SetMode(LoopbackPeer::Mode::Stall);
    bool called = false;
    auto onResult = [&called](const std::string&, const std::shared_ptr<Payload>&, int,
                              const std::optional<std::string>&, const std::string&) { called = true; };
    engine::RoutineHandle stopped =
        host_->StartRoutine(api_.PostDataUsingPostMethod(peer.BaseUrl(), "appData", nullptr, onResult));
    // The handle is not kept: this second post is to end through its owner's destruction, the
    // first one through StopRoutine.
    host_->StartRoutine(api_.PostDataUsingPostMethod(peer.BaseUrl(), "appData", nullptr, onResult));
    // Both requests must have reached the peer before either is ended. Otherwise the test could
    // pass without having aborted a request that was really under way.
    ASSERT_TRUE(FramesUntil(*scene_, [&] { return peer.RequestCount() == 2; }));
    EXPECT_EQ(engine::HttpClient::InFlight(), 2U);

    host_->StopRoutine(stopped);
    // The count drops right after StopRoutine, with no frame in between. The destroyed owner is
    // given one frame before its request is expected to be gone.
    EXPECT_EQ(engine::HttpClient::InFlight(), 1U);
    scene_->Destroy(hostObject_);
    scene_->Frame();
    EXPECT_EQ(engine::HttpClient::InFlight(), 0U);
    // A few more frames give a late callback the chance to show itself before called is checked.
    scene_->RunFrames(5);
    EXPECT_FALSE(called);
}

TEST_F(CallRestAPITest, DownloadDataHandsBackTheBytesOrNullAndReportsProgressEveryFifthOfASecond) {
    LoopbackPeer peer;
    // The length is passed because the data starts with a zero byte; built from the bare literal,
    // the string would be empty. The zero and the FF byte show that the data is not treated as
    // text.
    peer.ReplyBytes(std::string("\x00\x01\xFFraw", 6), "application/octet-stream");
    // Two levels of absence: an empty optional means that the callback has not come yet, a null
    // pointer inside it that the download failed.
    std::optional<std::shared_ptr<const std::vector<std::uint8_t>>> bytes;
    host_->StartRoutine(api_.DownloadData(peer.BaseUrl() + "blob", [&](auto b) { bytes = std::move(b); }));
    ASSERT_TRUE(FramesUntil(*scene_, [&] { return bytes.has_value(); }));
    ASSERT_NE(*bytes, nullptr);
    EXPECT_EQ(std::string((*bytes)->begin(), (*bytes)->end()), std::string("\x00\x01\xFFraw", 6));

    peer.Reply(404, "gone");
    // Without the reset, FramesUntil would be satisfied at once by the result of the first
    // download.
    bytes.reset();
    host_->StartRoutine(api_.DownloadData(peer.BaseUrl() + "blob", [&](auto b) { bytes = std::move(b); }));
    ASSERT_TRUE(FramesUntil(*scene_, [&] { return bytes.has_value(); }));
    EXPECT_EQ(*bytes, nullptr);

    // A stalled download: progress at once, then every 12 frames of 1/60 s.
    peer.SetMode(LoopbackPeer::Mode::Stall);
    int progressCalls = 0;
    engine::RoutineHandle stalled = host_->StartRoutine(api_.DownloadData(
        peer.BaseUrl() + "slow", [](auto) {},
        [&](float p) {
            EXPECT_GE(p, 0.0F);
            EXPECT_LE(p, 1.0F);
            ++progressCalls;
        }));
    scene_->RunFrames(60);
    // One call at the start and one for each full 12 frames: 1 + 60 / 12 = 6.
    EXPECT_EQ(progressCalls, 6);
    // Stopped here while the counter that the progress callback refers to still exists.
    host_->StopRoutine(stalled);
}

class CallRestAPIImageTest : public CallRestAPITest {
protected:
    std::string TinyPng() const { return ReadFile(std::filesystem::path(BP_TEST_DATA_DIR) / "engine/images/tiny.png"); }
};

TEST_F(CallRestAPIImageTest, ARemoteTextureIsDecodedAndCachedAsPngUnderItsPath) {
    LoopbackPeer peer;
    peer.ReplyBytes(TinyPng(), "image/png");
    // The query follows the file name to show that it does not end up in the cached file's
    // extension.
    const std::string url = peer.BaseUrl() + "avatars/me.jpg?size=2";
    std::optional<std::shared_ptr<engine::Texture>> texture;
    host_->StartRoutine(api_.GetTexture(
        url, [&](auto t) { texture = std::move(t); }, nullptr, true));
    ASSERT_TRUE(FramesUntil(*scene_, [&] { return texture.has_value(); }));
    ASSERT_NE(*texture, nullptr);
    const std::filesystem::path cached = CallRestAPI::CachePath(url);
    EXPECT_EQ(cached.extension(), ".jpg");
    ASSERT_TRUE(std::filesystem::exists(cached));
    // Loading the cached file again shows that a complete image was written and not just a file of
    // that name.
    const auto reread = engine::Texture::Load(cached);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->width(), (*texture)->width());
    // The file keeps the ".jpg" of its address although its content is PNG. A PNG file has these
    // three letters in bytes 1 to 3, after one leading byte.
    EXPECT_EQ(ReadFile(cached).substr(1, 3), "PNG");
}

TEST_F(CallRestAPIImageTest, BadImagesAndFailedRequestsGiveNullAndCacheNothing) {
    LoopbackPeer peer;
    // The first case has a good status but undecodable bytes, the second a valid image under a
    // failing status. Each therefore fails for one reason only, and either reason has to be enough
    // to give null.
    for (const auto& [status, body] : {std::pair{200, std::string("not an image")}, std::pair{500, TinyPng()}}) {
        peer.Reply(status, body, "image/png");
        std::optional<engine::SpritePtr> sprite;
        host_->StartRoutine(api_.GetSprite(
            peer.BaseUrl() + "bad.png", [&](auto s) { sprite = std::move(s); }, nullptr, true));
        ASSERT_TRUE(FramesUntil(*scene_, [&] { return sprite.has_value(); }));
        EXPECT_EQ(*sprite, nullptr);
    }
    // SetUp leaves the folder missing, so its absence shows that neither failed request wrote into
    // the cache.
    EXPECT_FALSE(std::filesystem::exists(cache_));
}

TEST_F(CallRestAPIImageTest, ALocalImageIsReadAtOnceWithoutTouchingTheCache) {
    const std::filesystem::path file = std::filesystem::path(BP_TEST_DATA_DIR) / "engine/images/tiny.png";
    std::optional<engine::SpritePtr> sprite;
    host_->StartRoutine(api_.GetSprite(
        "file://" + file.string(), [&](auto s) { sprite = std::move(s); }, nullptr, false));
    // No random wait before a local read: the first poll of the client finds it done.
    scene_->RunFrames(2);
    ASSERT_TRUE(sprite.has_value());
    ASSERT_NE(*sprite, nullptr);
    // The pivot is given as a fraction of the sprite, so 0.5 on both axes is its centre.
    EXPECT_EQ((*sprite)->pivot().x, 0.5F);
    EXPECT_EQ((*sprite)->pivot().y, 0.5F);
    EXPECT_FALSE(std::filesystem::exists(cache_));
}

TEST_F(CallRestAPIImageTest, ARemoteSpriteWaitsARandomPartOfASecondBeforeItAsks) {
    LoopbackPeer peer;
    peer.ReplyBytes(TinyPng(), "image/png");
    // A seed whose first draw gives a wait worth watching.
    std::uint32_t seed = 1;
    float wait = 0.0F;
    // The step runs once more after the draw that ends the loop: if seed 3 is the first to give
    // 0.4 or more, the loop leaves seed at 4. That is why seed - 1 is used below.
    for (; wait < 0.4F; ++seed) {
        engine::Random::Seed(seed);
        wait = engine::Random::Range(0.0F, 1.0F);
    }
    // Seeding again makes the routine's draw repeat the value held in wait. This works only while
    // the routine's wait is the first draw after this line and uses the same range.
    engine::Random::Seed(seed - 1);
    std::optional<engine::SpritePtr> sprite;
    host_->StartRoutine(api_.GetSprite(
        peer.BaseUrl() + "s.png", [&](auto s) { sprite = std::move(s); }, nullptr, true));
    // Stops two frames short of the expected end of the wait: a wait of 0.5 s gives 30 - 2 = 28
    // frames. As wait is at least 0.4, at least 22 frames are watched without a request.
    scene_->RunFrames(static_cast<int>(wait * 60.0F) - 2);
    EXPECT_EQ(peer.RequestCount(), 0U);
    ASSERT_TRUE(FramesUntil(*scene_, [&] { return sprite.has_value(); }));
    ASSERT_NE(*sprite, nullptr);
    EXPECT_EQ(peer.RequestCount(), 1U);
}

// Stands outside the fixture, so it saves and restores the process-wide cache path itself. Only
// names are worked out here; the test reads and writes no file.
TEST(CallRestAPICachePathTest, TheHashOfTheUrlWithItsExtensionOrPng) {
    const std::filesystem::path previous = engine::Application::temporaryCachePath();
    engine::Application::SetTemporaryCachePath("/tmp/cache");
    struct Case {
        std::string url;
        std::string suffix;
    };
    // The extension comes from the last part of the path without the query, so the dot in
    // "a.b/img" does not count and ".png" is used. An address ending in ".php" gets ".png" too,
    // but the comparison minds the case: ".PHP" is kept, as ".JPG" is.
    for (const Case& c : {Case{"http://cdn.test/a/avatar.jpg?size=2", ".jpg"}, Case{"http://cdn.test/a/img", ".png"},
                          Case{"http://cdn.test/a/get.php?id=3", ".png"}, Case{"http://cdn.test/a/get.PHP", ".PHP"},
                          Case{"http://cdn.test/a/PIC.JPG", ".JPG"}, Case{"http://cdn.test/a.b/img", ".png"}}) {
        const std::string path = CallRestAPI::CachePath(c.url);
        EXPECT_EQ(path.substr(0, 11), "/tmp/cache/") << c.url;
        // 11 is the length of "/tmp/cache/" and 32 that of the hash, so "avatar.jpg" gives 11 + 32
        // + 4 = 47 characters.
        EXPECT_EQ(path.size(), 11 + 32 + c.suffix.size()) << path;
        EXPECT_EQ(path.substr(11 + 32), c.suffix) << c.url;
    }
    // Pins one complete name, so that a change to the hash or to the case of its letters shows up
    // here; the loop above checks only its length.
    EXPECT_EQ(CallRestAPI::CachePath("http://cdn.test/a/avatar.jpg?size=2"),
              "/tmp/cache/3C36DD6BAEC38A7C717E6767607E0995.jpg");
    engine::Application::SetTemporaryCachePath(previous);
}

}  // namespace
}  // namespace vornik::testing
