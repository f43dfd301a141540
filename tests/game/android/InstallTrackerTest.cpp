/*
 * Runs the install tracker in a headless scene and checks where its referrer comes from and which
 * source wins. Two routes feed it: the stored "ReferrerUrl" preference, and a message sent to the
 * object by name. Frames are stepped between an action and its check, so the tracker has had its
 * turn before the result is read.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Messenger.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/android/InstallTracker.h"
#include "game/scene/GameScene.h"
#include "tests/support/TempDataFolder.h"

namespace game {
namespace {

// On the desktop there is no plugin: the tracker only reads and keeps the stored referrer,
// and still takes an answer that arrives as a message.
class InstallTrackerDesktopTest : public ::testing::Test {
protected:
    InstallTracker* AddTracker() { return scene_.CreateGameObject("InstallTracker")->AddComponent<InstallTracker>(); }

    // Declared before the scene, so the data folder exists first and is torn down last; the scene
    // likewise needs backend_ built before it, as it takes its address.
    testsupport::TempDataFolder store_;
    engine::HeadlessBackend backend_;
    engine::Scene scene_{&backend_};
};

TEST_F(InstallTrackerDesktopTest, TheStoredReferrerIsKept) {
    EXPECT_EQ(AddTracker()->GetInstallReferrer(), "");

    // A new tracker is added after the key is written, so the value it reports comes from the
    // store.
    engine::PlayerPrefs::SetString("ReferrerUrl", "utm_source=store");
    InstallTracker* tracker = AddTracker();
    scene_.Frame();
    EXPECT_EQ(tracker->GetInstallReferrer(), "utm_source=store");
    // Once known, the value in hand wins over the store.
    engine::PlayerPrefs::SetString("ReferrerUrl", "");
    EXPECT_EQ(tracker->GetInstallReferrer(), "utm_source=store");
}

TEST_F(InstallTrackerDesktopTest, AnAnswerArrivesByMessageAndIsStored) {
    InstallTracker* tracker = AddTracker();
    scene_.Frame();
    // The receiver is found by object name and method name, so the first string has to equal the
    // name given in AddTracker.
    engine::Messenger::Send("InstallTracker", "OnReferrerUrlReceived", std::string("utm_campaign=launch"));
    scene_.Frame();
    EXPECT_EQ(tracker->GetInstallReferrer(), "utm_campaign=launch");
    EXPECT_EQ(engine::PlayerPrefs::GetString("ReferrerUrl"), "utm_campaign=launch");

    // An answer without a value replaces the known referrer with an empty text and stores that
    // too: the key exists, so the fallback "default" is not returned.
    engine::Messenger::Send("InstallTracker", "OnReferrerUrlReceived", std::nullopt);
    scene_.Frame();
    EXPECT_EQ(tracker->GetInstallReferrer(), "");
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("ReferrerUrl"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("ReferrerUrl", "default"), "");
}

TEST_F(InstallTrackerDesktopTest, TheGameSceneCarriesTheTrackerUnderThePluginsName) {
    GameScene::Build(scene_);
    const auto* tracker = scene_.FindObjectOfType<InstallTracker>();
    ASSERT_NE(tracker, nullptr);
    // Messages are addressed to this object name, so renaming the object in the scene would cut
    // the tracker off from its answers.
    EXPECT_EQ(tracker->gameObject().name(), "InstallTracker");
}

}  // namespace
}  // namespace game
