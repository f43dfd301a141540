// The whole game scene with its GameUtility talking to a backend on loopback: a test peer
// that records and misbehaves, or a URL a derived fixture serves (the real server). The
// settings are the shipped ones with the backend pointed there and a short post time-out;
// they are in place before the scene is built, so the start-up sync goes there too, and it
// has ended (answered by an empty 200 from the peer) when a test begins.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Application.h"
#include "engine/HttpClient.h"
#include "engine/NetworkReachability.h"
#include "engine/Settings.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/services/GameUtility.h"
#include "game/storage/PreferenceManager.h"
#include "tests/support/FrameLoop.h"
#include "tests/support/GameSceneHarness.h"
#include "tests/support/LoopbackPeer.h"

namespace game::testing {

using engine::NetworkReachability;

class GameUtilityFixture : public ::testing::Test {
protected:
    static constexpr int kTimeoutMilliseconds = 300;

    explicit GameUtilityFixture(std::optional<std::string> backendUrl = std::nullopt,
                                NetworkReachability atStart = NetworkReachability::ReachableViaLocalAreaNetwork)
        : settings_(backendUrl.value_or(peer_.BaseUrl()), atStart) {}

    void SetUp() override {
        utility_ = objects_.gameUtility;
        ASSERT_NE(utility_, nullptr);
        ASSERT_TRUE(PostsEnded());
        SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    static void SetReachability(NetworkReachability reachability) {
        engine::Reachability::SetProbe([reachability] { return reachability; });
    }

    // Frames until every post has had its outcome delivered.
    bool PostsEnded() {
        return testsupport::FramesUntil(*scene_, [] { return engine::HttpClient::InFlight() == 0; });
    }
    bool Sync(bool uploadAdData) {
        utility_->SyncUserData(uploadAdData);
        return PostsEnded();
    }
    std::string LastBody() const {
        const auto requests = peer_.Requests();
        return requests.empty() ? std::string{} : requests.back().body;
    }

    void Frames(int count) { game_.Frames(count); }
    GridCell* BoardCell(int x, int y) { return game_.BoardCell(x, y); }
    void ReplacePieces(const std::vector<testsupport::GameSceneHarness::Shape>& shapes) { game_.ReplacePieces(shapes); }
    void Drag(int slot, int x, int y) {
        std::string error;
        ASSERT_TRUE(game_.Drag(slot, x, y, false, &error)) << error;
    }

    // The settings and reachability of a test, from before the scene is built to after it ends.
    struct BackendSettings {
        BackendSettings(const std::string& url, NetworkReachability atStart) {
            std::string error;
            engine::Settings::Clear();
            EXPECT_TRUE(engine::Settings::Load(engine::Application::contentPath() / "settings.json", &error)) << error;
            EXPECT_TRUE(engine::Settings::Override("backendBaseUrl=" + url));
            EXPECT_TRUE(
                engine::Settings::Override("backendTimeoutMilliseconds=" + std::to_string(kTimeoutMilliseconds)));
            EXPECT_TRUE(engine::Settings::Override("versionCode=7"));
            SetReachability(atStart);
        }
        ~BackendSettings() {
            engine::Reachability::SetProbe({});
            engine::Settings::Clear();
        }
    };

    // In this order: the peer listens before the settings name it, and the scene ends first.
    testsupport::LoopbackPeer peer_;
    BackendSettings settings_;
    testsupport::GameSceneHarness game_;
    engine::HeadlessBackend& backend_ = game_.backend;
    std::unique_ptr<engine::Scene>& scene_ = game_.scene;
    GameScene::Objects& objects_ = game_.objects;
    GameBoard*& board_ = game_.board;
    GameUtility* utility_ = nullptr;
};

}  // namespace game::testing
