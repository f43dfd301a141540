#include <optional>
#include <string>
#include <vector>

#include "engine/JavaBridge.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/android/InstallTracker.h"
#include "tests/jvm/JvmFixture.h"
#include "tests/support/TempDataFolder.h"

namespace jvmtest {
namespace {

using game::InstallTracker;
using Lines = std::vector<std::string>;

const Lines kStartCalls{"InstallTracker.getInstance()", "setCallbackMethodName(activity, OnReferrerUrlReceived)"};
const std::string kRequest = "getInstallReferrer(activity)";

// Each scene is one run of the app: its tracker starts before its first frame.
class InstallTrackerJvmTest : public JvmTest {
protected:
    InstallTracker* StartRun() {
        // The new scene is built before the assignment destroys the old one, so a tracker pointer
        // from an earlier run is dead after this line. PlayerPrefs is what carries over between
        // runs.
        scene_ = std::make_unique<engine::Scene>(&backend_);
        auto* tracker = scene_->CreateGameObject("InstallTracker")->AddComponent<InstallTracker>();
        scene_->Frame();
        return tracker;
    }

    // The store's answer, sent by the stand-in plugin through the player class's native entry.
    void Answer(std::optional<std::string> referrer) {
        // No referrer goes to Java as null, not as an empty string. The view borrows from the
        // parameter, which outlives the call below.
        const engine::JavaArg data = referrer ? engine::JavaArg(std::string_view(*referrer)) : engine::JavaArg(nullptr);
        engine::JavaBridge::CallStaticVoid(Class("com.pellar.installreferrertracking.InstallTracker"), "answer",
                                           "(Ljava/lang/String;)V", {data});
        scene_->Frame();
    }

    // Members are destroyed in reverse order: the scene goes first, then the backend it points to,
    // then the data folder.
    testsupport::TempDataFolder store_;
    engine::HeadlessBackend backend_;
    std::unique_ptr<engine::Scene> scene_;
};

TEST_F(InstallTrackerJvmTest, TheReferrerIsAskedOnceAndKeptOnceItCame) {
    InstallTracker* tracker = StartRun();
    Lines expected = kStartCalls;
    expected.push_back(kRequest);
    EXPECT_EQ(Calls(), expected);

    // Unanswered: asking again sends nothing more.
    EXPECT_EQ(tracker->GetInstallReferrer(), "");
    EXPECT_TRUE(Calls().empty());

    Answer("utm_source=store&utm_medium=organic");
    EXPECT_EQ(tracker->GetInstallReferrer(), "utm_source=store&utm_medium=organic");
    EXPECT_EQ(engine::PlayerPrefs::GetString("ReferrerUrl"), "utm_source=store&utm_medium=organic");

    // Every later run finds it stored and never asks the store again.
    tracker = StartRun();
    EXPECT_EQ(Calls(), kStartCalls);
    EXPECT_EQ(tracker->GetInstallReferrer(), "utm_source=store&utm_medium=organic");
    EXPECT_TRUE(Calls().empty());
}

TEST_F(InstallTrackerJvmTest, AnEmptyAnswerIsStoredAndTheNextRunAsksAgain) {
    InstallTracker* tracker = StartRun();
    Calls();
    Answer(std::nullopt);
    EXPECT_EQ(tracker->GetInstallReferrer(), "");
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("ReferrerUrl"));
    // A missing key would give back "unset", so the empty result shows that an empty value was
    // really written.
    EXPECT_EQ(engine::PlayerPrefs::GetString("ReferrerUrl", "unset"), "");
    EXPECT_TRUE(Calls().empty());  // answered: not again in this run

    StartRun();
    Lines expected = kStartCalls;
    expected.push_back(kRequest);
    EXPECT_EQ(Calls(), expected);
}

TEST_F(InstallTrackerJvmTest, WithoutAnActivityThePluginIsNotStartedAndNothingIsSent) {
    // As the test above shows, a stored empty value normally leads to a new request, so the
    // silence here comes from the missing activity.
    engine::PlayerPrefs::SetString("ReferrerUrl", "");
    Device("setCurrentActivity", "(Z)V", {false});
    InstallTracker* tracker = StartRun();
    EXPECT_EQ(tracker->GetInstallReferrer(), "");
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace jvmtest
