// The game and the real backend on loopback: the start-up sync stores the server's record,
// the server's best score reaches the board, and the server keeps the higher of the two.
#include <gtest/gtest.h>

#include "engine/UIText.h"
#include "game/services/GameUtilityFixture.h"

namespace game::testing {
namespace {

class GameUtilityServerTest : public GameUtilityFixture {
protected:
    GameUtilityServerTest()
        : store_(server::ScoreStore::Open(":memory:", nullptr)),
          protocol_(*server::ServerConfig::LoadRecord(BP_SERVER_RECORD_FILE, nullptr), *store_),
          backend_server_(protocol_),
          port_(backend_server_.Start("127.0.0.1", 0)) {}

    std::string BackendUrl() override { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    std::unique_ptr<server::ScoreStore> store_;
    server::BackendProtocol protocol_;
    server::BackendServer backend_server_;
    int port_;
};

TEST_F(GameUtilityServerTest, TheServersRecordAndBestScoreReachTheGameAndTheHigherScoreIsKept) {
    ASSERT_GT(port_, 0);
    const auto served = GameData::Parse(PreferenceManager::GameData());
    ASSERT_TRUE(served.has_value()) << "the start-up reply is stored";
    EXPECT_EQ(served->requestStatus.status, "OK");
    EXPECT_EQ(utility_->GameData()->adsSettings.adBreakTime,
              server::ServerConfig::LoadRecord(BP_SERVER_RECORD_FILE, nullptr)->at("adsSettings").at("adBreakTime"));

    // Another phone of the same player did better.
    server::DeviceVisit visit;
    visit.deviceId = PreferenceManager::UserId();
    visit.bestScore = 640;
    ASSERT_TRUE(store_->RecordSync(visit));
    ASSERT_TRUE(Sync(true));
    EXPECT_EQ(PreferenceManager::BestScore(), 640);
    EXPECT_EQ(board_->bestScoreText->text, "640");

    PreferenceManager::SetBestScore(900);
    ASSERT_TRUE(Sync(false));
    EXPECT_EQ(store_->BestScore(PreferenceManager::UserId()), 900);
    EXPECT_EQ(PreferenceManager::BestScore(), 900);
}

}  // namespace
}  // namespace game::testing
