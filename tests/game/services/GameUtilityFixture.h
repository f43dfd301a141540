// The whole game scene with its GameUtility talking to a backend on loopback: a test peer
// that records and misbehaves, or the real server with a fresh in-memory store. Settings
// are the shipped file with the backend pointed at that peer and a short post time-out.
// The start-up sync has ended (answered by an empty 200) when a test begins.
#pragma once

#include <memory>
#include <string>

#include "engine/HttpClient.h"
#include "engine/Network.h"
#include "engine/Settings.h"
#include "game/scene/GameSceneFixture.h"
#include "game/services/GameUtility.h"
#include "game/storage/PreferenceManager.h"
#include "server/BackendServer.h"
#include "server/ServerConfig.h"
#include "support/FrameLoop.h"
#include "support/LoopbackPeer.h"

namespace game::testing {

class GameUtilityFixture : public GameSceneFixture {
protected:
    static constexpr int kTimeoutMilliseconds = 300;

    void SetUp() override {
        engine::Settings::Clear();
        ASSERT_TRUE(engine::Settings::Load(engine::Application::contentPath() / "settings.json"));
        ASSERT_TRUE(engine::Settings::Override("backendBaseUrl=" + BackendUrl()));
        ASSERT_TRUE(engine::Settings::Override("backendTimeoutMilliseconds=" + std::to_string(kTimeoutMilliseconds)));
        ASSERT_TRUE(engine::Settings::Override("versionCode=7"));
        engine::Network::SetReachabilityOverride(reachabilityAtStart_);
        GameSceneFixture::SetUp();
        utility_ = objects_.gameUtility;
        ASSERT_NE(utility_, nullptr);
        ASSERT_TRUE(PostsEnded());
        engine::Network::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    void TearDown() override {
        GameSceneFixture::TearDown();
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

    testsupport::LoopbackPeer peer_;
    engine::NetworkReachability reachabilityAtStart_ = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    GameUtility* utility_ = nullptr;
};

}  // namespace game::testing
