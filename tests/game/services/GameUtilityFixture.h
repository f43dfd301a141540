// The whole game scene with its GameUtility talking to a backend on loopback: a test peer
// that records and misbehaves, or the real server with a fresh in-memory store. Settings
// are the shipped file with the backend pointed at that peer and a short post time-out.
// The start-up sync has ended (answered by an empty 200) when a test begins.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/Application.h"
#include "engine/HttpClient.h"
#include "engine/Network.h"
#include "engine/Settings.h"
#include "game/board/GameBoard.h"
#include "game/services/GameUtility.h"
#include "game/storage/PreferenceManager.h"
#include "server/BackendServer.h"
#include "server/ServerConfig.h"
#include "support/FrameLoop.h"
#include "support/LoopbackPeer.h"
#include "tests/support/GameSceneHarness.h"

namespace game::testing {

// The scene is built in SetUp, once the settings point at this test's backend (a derived
// fixture picks the address after the base is made).
class GameUtilityFixture : public ::testing::Test {
protected:
    static constexpr int kTimeoutMilliseconds = 300;

    void SetUp() override {
        engine::Settings::Clear();
        ASSERT_TRUE(engine::Settings::Load(engine::Application::contentPath() / "settings.json"));
        ASSERT_TRUE(engine::Settings::Override("backendBaseUrl=" + BackendUrl()));
        ASSERT_TRUE(engine::Settings::Override("backendTimeoutMilliseconds=" + std::to_string(kTimeoutMilliseconds)));
        ASSERT_TRUE(engine::Settings::Override("versionCode=7"));
        engine::Network::SetReachabilityOverride(reachabilityAtStart_);
        game_.emplace();
        backend_ = &game_->backend;
        scene_ = game_->scene.get();
        board_ = game_->board;
        utility_ = game_->objects.gameUtility;
        ASSERT_NE(utility_, nullptr);
        ASSERT_TRUE(PostsEnded());
        engine::Network::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    void TearDown() override {
        game_.reset();
        engine::Network::SetReachabilityOverride(std::nullopt);
        engine::Settings::Clear();
    }

    virtual std::string BackendUrl() { return peer_.BaseUrl(); }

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

    void Frames(int count) { game_->Frames(count); }

    testsupport::LoopbackPeer peer_;
    std::optional<testsupport::GameSceneHarness> game_;
    engine::HeadlessBackend* backend_ = nullptr;
    engine::Scene* scene_ = nullptr;
    GameBoard* board_ = nullptr;
    engine::NetworkReachability reachabilityAtStart_ = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    GameUtility* utility_ = nullptr;
};

}  // namespace game::testing
