// GameUtility against a loopback peer: the start-up seeding, the sync form field by field,
// how a reply is applied (or not), the referrer bookkeeping, offline starts, and its small
// services (store and privacy pages, density, screenshot, files, the single instance).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "engine/UIText.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "game/services/GameUtility.h"
#include "game/services/GameUtilityFixture.h"

namespace game::testing {
namespace {

using testsupport::LoopbackPeer;

// Builds a reply body as raw JSON text. The arguments are spliced in without escaping, so a status
// must hold no quotes. AdBreaksFollowTheRecordInForce searches this text for the ad-free field by
// its exact spelling, so adding spaces around the colon would break that test.
std::string Reply(int bestScore, int adBreakTime, const std::string& status = "OK", bool offline = false) {
    return R"({"requestStatus":{"responseCode":"200","status":")" + status +
           R"(","title":"","message":""},"userData":{"bestScore":)" + std::to_string(bestScore) +
           R"(,"isAdFreeUser":false,"shareMessage":"from the server"},"adsSettings":{"interstitialAdFrequency":2,"adBreakTime":)" +
           std::to_string(adBreakTime) + R"(},"appUpdateData":{"androidBuildNumber":7,"isOfflinePlay":)" +
           (offline ? "true" : "false") + "}}";
}

// The form of a player with nothing stored yet: score 0 and an empty token, referrer and purchase.
// The extra text lands right behind "purchase_data=", so it has to start with "&" or it would read
// as the purchase value.
std::string StartUpForm(const std::string& extra = "") {
    return "platform=ANDROID&version_code=7&device_id=" + PreferenceManager::UserId() +
           "&best_score=0&is_ad_free=0&device_token=&install_referrer_url=&purchase_data=" + extra;
}

class GameUtilityTest : public GameUtilityFixture {};

TEST_F(GameUtilityTest, AFirstStartSeedsTheRecordFromTheBuiltInFileAndPostsTheStartUpForm) {
    EXPECT_EQ(GameUtility::Instance(), utility_);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kNeverSleep);
    // SetUp's sync was answered by an empty 200, which must not replace the seeded text, so the
    // store still holds the built-in file word for word.
    EXPECT_EQ(PreferenceManager::GameData(), LoadGameDataText());
    ASSERT_NE(utility_->GameData(), nullptr);
    EXPECT_EQ(utility_->GameData()->adsSettings.adBreakTime,
              GameData::Parse(LoadGameDataText())->adsSettings.adBreakTime);
    // The one request is the post the scene made by itself during SetUp; this test calls no sync.
    const auto requests = peer_.Requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].path, "/json");
    EXPECT_EQ(requests[0].query, "action=appData");
    EXPECT_EQ(requests[0].body, StartUpForm("&send_ad_data=1"));
    // Half the visible width and height in world units: 5.625 / 2 = 2.8125 across and 5 up, for a
    // view 10 units tall.
    EXPECT_NEAR(utility_->ScreenSize().x, 5.625F / 2.0F, 1e-3F);
    EXPECT_NEAR(utility_->ScreenSize().y, 5.0F, 1e-3F);
}

TEST_F(GameUtilityTest, TheSyncFormCarriesTheStoredValuesInOrderAndDropsWhatIsNotDue) {
    PreferenceManager::SetBestScore(55);
    PreferenceManager::SetIsAdFreeUser(true);
    // The token and the purchase data hold a space, "/", "&" and "=" on purpose. Unescaped,
    // "p&q=r" would split into a second form field named q.
    PreferenceManager::SetDeviceToken("tok en/1");
    PreferenceManager::SetPurchaseData("p&q=r");
    engine::PlayerPrefs::SetString("ReferrerUrl", "utm_source=news letter");
    const std::string head = "platform=ANDROID&version_code=7&device_id=" + PreferenceManager::UserId() +
                             "&best_score=55&is_ad_free=1&device_token=tok+en%2F1";

    ASSERT_TRUE(Sync(false));
    // The referrer is base64-encoded first and form-escaped second: its 22 bytes leave one over a
    // multiple of three, so the text ends in "==", which goes out as "%3D%3D".
    EXPECT_EQ(LastBody(), head + "&install_referrer_url=dXRtX3NvdXJjZT1uZXdzIGxldHRlcg%3D%3D&purchase_data=p%26q%3Dr");

    // With the flag set, the referrer field is left out altogether, not sent empty. The ad-data
    // field works the same way: absent for Sync(false), last in the form for Sync(true).
    PreferenceManager::SetIsInstallReferrerUrlSend(true);
    ASSERT_TRUE(Sync(true));
    EXPECT_EQ(LastBody(), head + "&purchase_data=p%26q%3Dr&send_ad_data=1");
}

TEST_F(GameUtilityTest, AnAcceptedReplyIsStoredAsSentAndRaisesButNeverLowersTheBestScore) {
    struct Case {
        int local;
        int server;
        int expectedBest;
        bool labelChanges;
    };
    // A server score above, equal to and below the local 50. The tie matters: it must count as no
    // change, so the label is not rewritten.
    for (const Case c : {Case{50, 90, 90, true}, Case{50, 50, 50, false}, Case{50, 20, 50, false}}) {
        SCOPED_TRACE(c.server);
        PreferenceManager::SetBestScore(c.local);
        // A marker that is no score: if it survives, the label was not written at all, which a
        // number equal to the best could not prove.
        board_->bestScoreText->text = "label";
        // Gives the rounds different break times, 167, 127 and 97, so a record left over from the
        // round before cannot pass for the new one.
        const std::string reply = Reply(c.server, 77 + c.server);
        peer_.Reply(200, reply);
        ASSERT_TRUE(Sync(true));
        EXPECT_EQ(PreferenceManager::GameData(), reply);
        ASSERT_NE(utility_->GameData(), nullptr);
        EXPECT_EQ(utility_->GameData()->adsSettings.adBreakTime, 77 + c.server);
        EXPECT_EQ(utility_->GameData()->userData.shareMessage, "from the server");
        EXPECT_EQ(PreferenceManager::BestScore(), c.expectedBest);
        EXPECT_EQ(board_->bestScoreText->text, c.labelChanges ? std::to_string(c.expectedBest) : "label");
    }
}

// The status inside the body does not decide whether a reply is accepted: this one comes with HTTP
// 200 and reads well, so it is applied. Compare the ServerError case below, where the HTTP status
// is 500 and the record stays.
TEST_F(GameUtilityTest, AReplyWhoseStatusSaysFailIsStillStoredAndApplied) {
    const std::string reply = Reply(3, 42, "FAIL");
    peer_.Reply(200, reply);
    ASSERT_TRUE(Sync(true));
    EXPECT_EQ(PreferenceManager::GameData(), reply);
    EXPECT_EQ(utility_->GameData()->adsSettings.adBreakTime, 42);
    EXPECT_EQ(utility_->GameData()->requestStatus.status, "FAIL");
}

TEST_F(GameUtilityTest, ARestartAndTheMoveThatFirstReachesTheBestScoreTellTheBackend) {
    const std::size_t before = peer_.RequestCount();
    board_->OnRestart();
    ASSERT_TRUE(PostsEnded());
    ASSERT_EQ(peer_.RequestCount(), before + 1);
    // A restart posts the same form as a start, ad data included; the best score is still 0 here.
    EXPECT_EQ(LastBody(), StartUpForm("&send_ad_data=1"));

    // A best of 1 is low enough for the first one-cell drop to reach it, which leaves the second
    // drop to go beyond it.
    PreferenceManager::SetBestScore(1);
    game_.ReplacePieces({{{0, 0}}, {{0, 0}}});
    std::string error;
    ASSERT_TRUE(game_.Drag(0, 3, 3, false, &error)) << error;
    ASSERT_TRUE(PostsEnded());
    ASSERT_EQ(peer_.RequestCount(), before + 2) << "reaching the best score syncs once";
    // Unlike the restart, the sync for a reached best score goes without the ad-data request.
    EXPECT_EQ(LastBody().find("send_ad_data"), std::string::npos);
    ASSERT_TRUE(game_.Drag(1, 5, 5, false, &error)) << error;
    ASSERT_TRUE(PostsEnded());
    EXPECT_EQ(peer_.RequestCount(), before + 2) << "beyond the best no further sync";
}

// Counts over the whole audio log, earlier moves included, so a caller takes the count before and
// after and compares the two.
int AdBreakSoundsPlayed(engine::HeadlessBackend& backend) {
    int count = 0;
    for (const engine::HeadlessAudio::Call& call : backend.audio().calls()) {
        count += call.what == "play" && call.clip == "AdBreak" ? 1 : 0;
    }
    return count;
}

TEST_F(GameUtilityTest, AdBreaksFollowTheRecordInForce) {
    for (const bool adFree : {false, true}) {
        SCOPED_TRACE(adFree);
        std::string reply = Reply(0, 0);  // a break after every move
        if (adFree) {
            // 20 is the length of the text searched for, from its opening quote through "false".
            // If Reply spelled the field differently, find would return npos and replace would
            // throw.
            reply.replace(reply.find("\"isAdFreeUser\":false"), 20, "\"isAdFreeUser\":true");
        }
        peer_.Reply(200, reply);
        ASSERT_TRUE(Sync(false));
        ASSERT_EQ(utility_->GameData()->userData.isAdFreeUser, adFree);
        game_.ReplacePieces({{{0, 0}}, {{0, 0}}, {{0, 0}}});
        const int before = AdBreakSoundsPlayed(backend_);
        std::string error;
        // Both rounds play on the same board, and the first one's piece still fills (2, 2), so the
        // ad-free round drops at (1, 2) instead.
        ASSERT_TRUE(game_.Drag(0, adFree ? 1 : 2, 2, false, &error)) << error;
        EXPECT_EQ(AdBreakSoundsPlayed(backend_) - before, adFree ? 0 : 1);
        // Holds in both rounds: the break has ended by the time Drag returns, or it did not start.
        EXPECT_FALSE(board_->adBreakView->activeSelf());
    }
}

// One way for a sync to go wrong. The fields rank: refuse overrides the rest, then a mode other
// than Reply applies, and status and body count only when neither of those does.
struct Fault {
    const char* name;
    LoopbackPeer::Mode mode;
    int status;
    const char* body;
    bool refuse;
};

// Lets the test framework print a case by its name instead of its raw bytes. It is found by
// argument lookup, so it must stay in the namespace of Fault.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class GameUtilityFaultTest : public GameUtilityFixture, public ::testing::WithParamInterface<Fault> {};

TEST_P(GameUtilityFaultTest, AFailedOrUnreadableReplyLeavesTheRecordAsItWasAndTheGamePlaysOn) {
    const Fault& fault = GetParam();
    // The values are picked to show any leak: 555 is a break time that no faulty reply carries,
    // and the server score of 10 lies below the local 40, so the first sync leaves the best alone.
    const std::string stored = Reply(10, 555);
    PreferenceManager::SetGameData(stored);
    PreferenceManager::SetBestScore(40);
    ASSERT_TRUE(Sync(true));  // the stored record is in force
    board_->bestScoreText->text = "40";

    // Refusal is tested first because the Refused case also carries Mode::Reply and would
    // otherwise end up in the last branch with status 0.
    if (fault.refuse) {
        peer_.Stop();
    } else if (fault.mode != LoopbackPeer::Mode::Reply) {
        peer_.SetMode(fault.mode);
    } else {
        peer_.Reply(fault.status, fault.body);
    }
    ASSERT_TRUE(Sync(true));
    EXPECT_EQ(PreferenceManager::GameData(), stored);
    ASSERT_NE(utility_->GameData(), nullptr);
    EXPECT_EQ(utility_->GameData()->adsSettings.adBreakTime, 555);
    EXPECT_EQ(PreferenceManager::BestScore(), 40);
    EXPECT_EQ(board_->bestScoreText->text, "40");

    ReplacePieces({{{0, 0}}});
    Drag(0, 3, 3);
    EXPECT_TRUE(BoardCell(3, 3)->IsFilled()) << "a move still lands after the failed sync";
}

// ServerError sends readable JSON, so the HTTP status alone must reject it. WrongTypes is valid
// JSON with the score as a string: converting it leniently would raise the best from 40 to 9999.
// The stalled case relies on the fixture's 300 ms time-out to end. The names become test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, GameUtilityFaultTest,
                         ::testing::Values(Fault{"Refused", LoopbackPeer::Mode::Reply, 0, "", true},
                                           Fault{"StalledPastTheTimeOut", LoopbackPeer::Mode::Stall, 0, "", false},
                                           Fault{"ServerError", LoopbackPeer::Mode::Reply, 500, "{}", false},
                                           Fault{"EmptyBody", LoopbackPeer::Mode::Reply, 200, "", false},
                                           Fault{"Garbage", LoopbackPeer::Mode::Reply, 200, "<html>oops", false},
                                           Fault{"WrongTypes", LoopbackPeer::Mode::Reply, 200,
                                                 R"({"userData":{"bestScore":"9999"}})", false},
                                           Fault{"TenMegabytes", LoopbackPeer::Mode::HugeBody, 0, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameUtilityTest, TheReferrerStopsBeingSentOnceAnAcceptedSyncCarriedIt) {
    peer_.Reply(200, Reply(0, 100));
    // Accepted, but with no referrer to carry. Setting the flag here would keep a referrer that
    // arrives later from being sent.
    ASSERT_TRUE(Sync(true));
    EXPECT_FALSE(PreferenceManager::IsInstallReferrerUrlSend()) << "an empty referrer is still to be sent";

    engine::PlayerPrefs::SetString("ReferrerUrl", "utm_source=ad");
    peer_.Reply(500, "");
    ASSERT_TRUE(Sync(true));
    EXPECT_FALSE(PreferenceManager::IsInstallReferrerUrlSend()) << "a failed sync proves nothing";

    peer_.Reply(200, Reply(0, 100));
    ASSERT_TRUE(Sync(true));
    // The flag turns true only after this sync, which both carried a referrer and was accepted;
    // the next form then drops the field.
    EXPECT_NE(LastBody().find("install_referrer_url=dXRtX3NvdXJjZT1hZA%3D%3D"), std::string::npos) << LastBody();
    EXPECT_TRUE(PreferenceManager::IsInstallReferrerUrlSend());
    ASSERT_TRUE(Sync(true));
    EXPECT_EQ(LastBody().find("install_referrer_url"), std::string::npos);
}

TEST_F(GameUtilityTest, OfflineTheStoredRecordIsInForceWithOfflinePlayFromTheBuiltInFile) {
    // The stored record says no offline play while the built-in one allows it, so a true value in
    // force can only have come from the built-in file.
    const std::string stored = Reply(10, 321, "OK", false);
    PreferenceManager::SetGameData(stored);
    peer_.Stop();
    SetReachability(NetworkReachability::NotReachable);
    ASSERT_TRUE(Sync(true));
    ASSERT_NE(utility_->GameData(), nullptr);
    EXPECT_EQ(utility_->GameData()->adsSettings.adBreakTime, 321);
    EXPECT_EQ(utility_->GameData()->appUpdateData.isOfflinePlay,
              GameData::Parse(LoadGameDataText())->appUpdateData.isOfflinePlay);
    EXPECT_TRUE(utility_->GameData()->appUpdateData.isOfflinePlay);
    // The offline-play value is laid over the record in memory only; the stored text keeps its own
    // false.
    EXPECT_EQ(PreferenceManager::GameData(), stored);
}

TEST_F(GameUtilityTest, AStoredRecordThatNoLongerReadsFallsBackToTheBuiltInOne) {
    // JSON cut off after a key. The 500 that follows keeps a fresh record from arriving and hiding
    // the fallback.
    PreferenceManager::SetGameData("{\"adsSettings\":");
    peer_.Reply(500, "");
    ASSERT_TRUE(Sync(true));
    ASSERT_NE(utility_->GameData(), nullptr);
    EXPECT_EQ(utility_->GameData()->adsSettings.adBreakTime,
              GameData::Parse(LoadGameDataText())->adsSettings.adBreakTime);
}

// A fixture of its own because the address and the reachability must be known before SetUp, which
// builds the scene and with it starts the first sync.
class GameUtilityOfflineStartTest : public GameUtilityFixture {
protected:
    // Nothing listens at the backend's address and the device has no network.
    GameUtilityOfflineStartTest() : GameUtilityFixture("http://127.0.0.1:9/", NetworkReachability::NotReachable) {}
};

TEST_F(GameUtilityOfflineStartTest, AFirstStartWithoutNetworkRunsOnTheBuiltInRecord) {
    EXPECT_EQ(PreferenceManager::GameData(), LoadGameDataText());
    ASSERT_NE(utility_->GameData(), nullptr);
    EXPECT_TRUE(utility_->GameData()->appUpdateData.isOfflinePlay);
    EXPECT_FALSE(utility_->GameData()->appUpdateData.isForceUpdate);
    EXPECT_EQ(PreferenceManager::BestScore(), 0);
}

TEST_F(GameUtilityTest, DensityBucketsAreStrictlyAboveTheirBounds) {
    // Pairs on both sides of each bound: 640 still gives 3 and 641 gives 4, down to 160, which
    // gives 0.5 where 161 gives 1. The scales are exact in binary, so comparing floats for
    // equality holds.
    for (const auto& [dpi, scale] :
         {std::pair{641.0F, 4.0F}, std::pair{640.0F, 3.0F}, std::pair{481.0F, 3.0F}, std::pair{480.0F, 2.0F},
          std::pair{321.0F, 2.0F}, std::pair{320.0F, 1.5F}, std::pair{241.0F, 1.5F}, std::pair{240.0F, 1.0F},
          std::pair{161.0F, 1.0F}, std::pair{160.0F, 0.5F}, std::pair{72.0F, 0.5F}}) {
        backend_.SetScreenDpi(dpi);
        EXPECT_EQ(GameUtility::DensityScale(), scale) << dpi;
    }
}

TEST_F(GameUtilityTest, TheStoreAndPrivacyPagesOpenFromTheSettings) {
    utility_->RateUs();
    utility_->PrivacyPolicy();
    ASSERT_EQ(backend_.openedUrls().size(), 2U);
    EXPECT_EQ(backend_.openedUrls()[0], "https://store.example/store/apps/details?id=com.vornik.blockpuzzle");
    // The privacy page is built on the backend address, which SetUp points at the peer, so the
    // expected text starts with the peer's own address.
    EXPECT_EQ(backend_.openedUrls()[1], peer_.BaseUrl() + "?action=privacy_policy");
}

TEST_F(GameUtilityTest, AScreenshotReplacesTheOldFileAndHandsBackItsBytesAndPath) {
    const std::filesystem::path path = engine::Application::persistentDataPath() / GameUtility::kScreenshotName;
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the capture starts.
    std::ofstream(path) << "stale";
    std::vector<std::uint8_t> bytes;
    std::string gotPath;
    utility_->CaptureScreenshot([&](const std::vector<std::uint8_t>& b, const std::string& p) {
        bytes = b;
        gotPath = p;
    });
    // The callback comes during later frames and writes to this test's locals by reference, so the
    // frames must run before they are read.
    Frames(30);
    ASSERT_GE(bytes.size(), 2U);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);  // a JPEG, not the stale text
    EXPECT_EQ(std::filesystem::path(gotPath), path);
}

TEST_F(GameUtilityTest, DeleteFileRemovesAFileAndIgnoresAMissingOne) {
    const std::filesystem::path file = engine::Application::persistentDataPath() / "old.bin";
    std::ofstream(file) << "x";
    GameUtility::DeleteFile(file.string());
    EXPECT_FALSE(std::filesystem::exists(file));
    // The second call passes by returning without an exception.
    GameUtility::DeleteFile(file.string());
}

TEST_F(GameUtilityTest, ASecondGameUtilityDestroysItsOwnObjectAndLeavesTheInstance) {
    engine::GameObject* second = scene_->CreateGameObject("GameUtility (2)");
    second->AddComponent<GameUtility>();
    // Taken before the frame that destroys the object: the pointer dangles afterwards, while a
    // handle can still be asked and resolves to null.
    const engine::ObjectHandle handle = second->handle();
    scene_->Frame();
    EXPECT_EQ(scene_->Resolve(handle), nullptr);
    EXPECT_EQ(GameUtility::Instance(), utility_);
    // The one request is the start-up post from SetUp.
    EXPECT_EQ(peer_.RequestCount(), 1U) << "the duplicate never syncs";
}

}  // namespace
}  // namespace game::testing
