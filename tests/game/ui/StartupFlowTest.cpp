// Start-up: the splash, the wait for the configuration record, the update and offline
// decisions, the fade of the splash and the home screen going once play has begun.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/board/GameBoard.h"
#include "game/board/Pattern.h"
#include "game/scene/GameScene.h"
#include "game/services/GameUtility.h"
#include "game/storage/PreferenceManager.h"
#include "game/ui/AppUpdate.h"
#include "game/ui/GameOver.h"
#include "game/ui/GamePause.h"
#include "game/ui/Home.h"
#include "game/ui/ScreenTestSupport.h"
#include "game/ui/UIManager.h"
#include "tests/support/TempDataFolder.h"

namespace game::testing {
namespace {

// The screen flow with its screens and the splash, without a board.
class StartupFlowTest : public ::testing::Test {
protected:
    // Wires a small screen flow by hand. Passing false for withUtilityAtStart leaves out the
    // GameUtility, so no configuration record becomes available and start-up keeps waiting until a
    // test calls AddUtility.
    void Build(const RecordValues& record, bool withUtilityAtStart = true) {
        // The record is stored before any component exists, so it is in place when the hooks run
        // at the end of the build.
        PreferenceManager::SetGameData(RecordText(record));
        engine::Scene::BuildScope build(scene);  // hooks run once everything is wired, as in the game
        auto* canvas = scene.CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
        engine::Transform& on = canvas->transform();
        ui = scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
        // The four screens start with their content shown, so a test can see that the first frame
        // dismisses three of them and keeps home.
        ui->home = MakeScreen<Home>(on, "Home", true);
        ui->gamePause = MakeScreen<GamePause>(on, "Pause", true);
        ui->gameOver = MakeScreen<GameOver>(on, "GameOver", true);
        ui->appUpdate = MakeScreen<AppUpdate>(on, "AppUpdate", true);
        update = ui->appUpdate;
        update->title = update->content->AddComponent<engine::UIText>();
        update->message =
            scene.CreateGameObject("Message", &update->content->transform())->AddComponent<engine::UIText>();
        update->upateNow =
            scene.CreateGameObject("Update", &update->content->transform())->AddComponent<engine::UIButton>();
        update->skipNow =
            scene.CreateGameObject("Skip", &update->content->transform())->AddComponent<engine::UIButton>();
        ui->home->UIManager = ui;
        ui->gamePause->UIManager = ui;
        ui->gameOver->UIManager = ui;
        ui->appUpdate->UIManager = ui;

        engine::GameObject* splash = scene.CreateGameObject("Splash", &on);
        splashImage = splash->AddComponent<engine::UIImage>();
        splashImage->color.a = 0.25F;  // the scene's value; the flow makes it opaque at once
        overlay = scene.CreateGameObject("Gems", &splash->transform())->AddComponent<engine::UIImage>();
        appName = scene.CreateGameObject("AppName", &splash->transform())->AddComponent<engine::UIImage>();
        // The splash gets an Animator so that a test can see the flow remove it before fading.
        splash->AddComponent<engine::Animator>();
        ui->splashView = splash;
        if (withUtilityAtStart) {
            AddUtility();
        }
    }

    // Builds a root that carries the screen component and a child that serves as its content.
    // Showing and hiding act on the child, so the component on the root stays active while its
    // screen is hidden.
    template <class T>
    T* MakeScreen(engine::Transform& parent, const std::string& name, bool shown) {
        engine::GameObject* root = scene.CreateGameObject(name, &parent);
        auto* screen = root->AddComponent<T>();
        screen->content = scene.CreateGameObject("Content", &root->transform());
        screen->content->SetActive(shown);
        return screen;
    }

    void AddUtility() { scene.CreateGameObject("GameUtility")->AddComponent<GameUtility>(); }

    // Frames until play starts or the dialog shows, at most `limit`.
    int FramesUntilDecided(int limit = 400) {
        int frames = 0;
        // The state is checked before a frame runs, so the result is 0 when the decision has
        // already been made. Reaching the limit also ends the loop, so callers check afterwards
        // which outcome came about.
        while (!ui->IsPlayStarted() && !update->IsShow() && frames < limit) {
            scene.Frame();
            ++frames;
        }
        return frames;
    }

    testsupport::TempDataFolder store;
    engine::HeadlessBackend backend;
    // Declared after the backend and the data folder, so the scene is destroyed while both still
    // exist.
    engine::Scene scene{&backend};
    UIManager* ui = nullptr;
    AppUpdate* update = nullptr;
    engine::UIImage* splashImage = nullptr;
    engine::UIImage* overlay = nullptr;
    engine::UIImage* appName = nullptr;
};

TEST_F(StartupFlowTest, PlayBeginsAfterTheSplashWaitAndTheHomeScreenGoesLater) {
    // The device is pinned before Build, because the hooks that run at the end of Build may
    // already depend on the network and version.
    PinnedDevice device(true, 5);
    Build({});
    EXPECT_FLOAT_EQ(splashImage->color.a, 1.0F);
    EXPECT_TRUE(ui->splashView->activeSelf());
    scene.Frame();  // the first frame dismisses the other screens
    EXPECT_FALSE(ui->gamePause->IsShow());
    EXPECT_FALSE(ui->gameOver->IsShow());
    EXPECT_FALSE(update->IsShow());
    EXPECT_TRUE(ui->home->IsShow());

    // The 1 stands for the frame run above, so the count covers the whole wait from the end of the
    // build.
    const int frames = 1 + FramesUntilDecided();
    EXPECT_TRUE(ui->IsPlayStarted());
    EXPECT_NEAR(frames, 90, 1);  // 1.5 s at 60 frames a second
    EXPECT_EQ(ui->splashView->GetComponent<engine::Animator>(), nullptr) << "the fade alone drives the splash";
    int homeFrames = 0;
    // The limit of 100 frames keeps a home screen that never closes from hanging the test. It
    // would then fail the comparison with 18, which is 0.3 s times 60 frames.
    while (ui->home->IsShow() && homeFrames < 100) {
        scene.Frame();
        ++homeFrames;
    }
    EXPECT_NEAR(homeFrames, 18, 1);  // 0.3 s
}

TEST_F(StartupFlowTest, ARecordArrivingLateDelaysPlayByExactlyThoseFrames) {
    PinnedDevice device(true, 5);
    Build({}, false);
    // The splash wait takes about 90 frames, so at 130 the missing record is the one thing holding
    // play back.
    scene.RunFrames(130);  // 40 frames past the splash wait, with no record yet
    EXPECT_FALSE(ui->IsPlayStarted());
    EXPECT_FALSE(update->IsShow());
    AddUtility();  // its record exists from its first frame on
    // A single frame is enough once the record is there: the splash wait is not started again.
    EXPECT_EQ(FramesUntilDecided(), 1);
    EXPECT_TRUE(ui->IsPlayStarted());
}

// One row of the decision table: the device and record going in, then the expected outcome. The
// last two fields are compared only when plays is false, so they carry no meaning in rows where
// play starts.
struct DecisionCase {
    const char* name;
    bool online;
    bool isForceUpdate;
    int installed;
    int build;
    bool isOfflinePlay;
    bool plays;
    bool updateButtonOn;  // when the dialog shows
    bool skipShown;
};

TEST_F(StartupFlowTest, TheRecordDecidesBetweenPlayAndTheUpdateDialog) {
    // Online, a forced update blocks play even at equal versions (5 and 5). Without force,
    // installed 4 against build 5 brings up the dialog, and offline play decides whether it can be
    // skipped. Offline, the versions do not count: installed 1 against 5 plays, while 9 against 5
    // is stopped when offline play is not allowed.
    const DecisionCase cases[] = {
        {"current", true, false, 5, 5, true, true, false, false},
        {"newer installed", true, false, 6, 5, false, true, false, false},
        {"forced although current", true, true, 5, 5, true, false, false, false},
        {"due, offline play allowed", true, false, 4, 5, true, false, true, true},
        {"due, offline play not allowed", true, false, 4, 5, false, false, false, false},
        {"offline, offline play allowed", false, false, 1, 5, true, true, false, false},
        {"offline, offline play not allowed", false, false, 9, 5, false, false, false, false},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own data folder, backend and scene, so neither a stored record nor a
        // start-up decision carries over from the row before.
        testsupport::TempDataFolder caseStore;
        engine::HeadlessBackend caseBackend;
        engine::Scene caseScene{&caseBackend};
        PinnedDevice device(c.online, c.installed);
        RecordValues record;
        record.isForceUpdate = c.isForceUpdate;
        record.buildNumber = c.build;
        record.isOfflinePlay = c.isOfflinePlay;
        // The fixture's own scene exists at the same time, so the case's scene has to be made the
        // active one before it is built and run.
        caseScene.MakeActive();
        PreferenceManager::SetGameData(RecordText(record));
        // Offline, the built-in record alone says whether play may start: the case's record
        // stands in for the shipped one.
        const std::filesystem::path shippedContent = engine::Application::contentPath();
        if (!c.online) {
            const std::filesystem::path builtIn = caseStore.path() / "content";
            std::filesystem::create_directories(builtIn);
            // The stream is a temporary and closes at the end of this statement, so the file is
            // completely written before the content path points to its folder.
            std::ofstream(builtIn / "GameData.json") << RecordText(record);
            engine::Application::SetContentPath(builtIn);
        }
        // Held in an optional so that the build can be ended in the middle of the loop body:
        // reset() below runs the hooks once the dialog is wired and the GameUtility exists, and
        // before the first frame.
        std::optional<engine::Scene::BuildScope> build(std::in_place, caseScene);
        auto* canvas = caseScene.CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
        auto* flow = caseScene.CreateGameObject("UIManager")->AddComponent<UIManager>();
        engine::GameObject* root = caseScene.CreateGameObject("AppUpdate", &canvas->transform());
        auto* dialog = root->AddComponent<AppUpdate>();
        dialog->content = caseScene.CreateGameObject("Content", &root->transform());
        dialog->message = dialog->content->AddComponent<engine::UIText>();
        dialog->upateNow = caseScene.CreateGameObject("Update", &root->transform())->AddComponent<engine::UIButton>();
        dialog->skipNow = caseScene.CreateGameObject("Skip", &root->transform())->AddComponent<engine::UIButton>();
        flow->appUpdate = dialog;
        caseScene.CreateGameObject("GameUtility")->AddComponent<GameUtility>();
        build.reset();
        // 100 frames lie just past the splash wait of about 90, so the decision has been made by
        // now.
        caseScene.RunFrames(100);

        EXPECT_EQ(flow->IsPlayStarted(), c.plays);
        EXPECT_EQ(dialog->IsShow(), !c.plays);
        EXPECT_EQ(PreferenceManager::isOfflinePlay(), c.isOfflinePlay);
        if (!c.plays) {
            EXPECT_EQ(dialog->upateNow->interactable, c.updateButtonOn);
            // activeSelf reads the button's own flag, so this tells whether the dialog hid the
            // skip button itself, whatever its parents do.
            EXPECT_EQ(dialog->skipNow->gameObject().activeSelf(), c.skipShown);
            // With the button off, the message leads to the store.
            EXPECT_EQ(dialog->message->links.empty(), c.updateButtonOn);
        }
        // After 300 frames in all the outcome must be the same: a start-up stopped by the dialog
        // does not begin play later by itself.
        caseScene.RunFrames(200);
        EXPECT_EQ(flow->IsPlayStarted(), c.plays) << "the dialog ends the start-up for this run";
        // The content path is shared by the whole process, so it is put back before the next row
        // reads it as the shipped one. The checks above are EXPECTs, which do not leave the loop
        // early.
        engine::Application::SetContentPath(shippedContent);
    }
    // The case scenes are gone, so the fixture's scene becomes the active one again before it is
    // torn down.
    scene.MakeActive();
}

TEST_F(StartupFlowTest, TheSplashFadesByItsAlphaRule) {
    // Alphas of the splash, the gems and the name before the fade, the values expected after one
    // step, and whether that step hides the splash.
    struct Case {
        const char* name;
        float splash, gems, name_;
        // After the first step, taken as the fade starts, with frames of 1/60 s.
        float splashAfter, gemsAfter, nameAfter;
        bool hiddenAfter;
    };
    constexpr float dt = 1.0F / 60.0F;
    // With dt at about 0.0167, the first row goes from 1 to 0.983, 0.975 and 0.967. In the second,
    // the name's 0.02 is below two of its steps of 0.033, so it drops to 0 and the other two lose
    // 0.033 each. In the third, 0.01 and 0.005 are less than a step and end at exactly 0, not
    // below.
    const Case cases[] = {
        {"name visible: 1, 1.5 and 2 a second", 1.0F, 1.0F, 1.0F, 1.0F - dt, 1.0F - 1.5F * dt, 1.0F - 2.0F * dt, false},
        {"name below two frames' fade: gone, the rest at double rate", 1.0F, 1.0F, 0.02F, 1.0F - 2.0F * dt,
         1.0F - 2.0F * dt, 0.0F, false},
        {"less left than a frame takes: stops at 0", 0.01F, 0.005F, 0.0F, 0.0F, 0.0F, 0.0F, false},
        {"already transparent: hidden at once", 0.0F, 0.5F, 0.5F, 0.0F, 0.5F, 0.5F, true},
    };
    PinnedDevice device(true, 5);
    Build({}, false);  // no record: start-up waits, and the fade runs on its own
    scene.Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->splashView->SetActive(true);
        // Three different colour values let the checks below show that the fade changes alpha and
        // leaves the colour alone.
        splashImage->color = {0.2F, 0.3F, 0.4F, c.splash};
        overlay->color.a = c.gems;
        appName->color.a = c.name_;
        // Starting the routine takes its first step at once, so the results are checked without
        // running a frame.
        engine::RoutineHandle fade = ui->StartRoutine(ui->HideSplashScreen());
        if (c.hiddenAfter) {
            EXPECT_FALSE(ui->splashView->activeSelf());
            // Once the splash is hidden the alphas are not compared, so the expected values in
            // that row are not used.
            continue;
        }
        EXPECT_TRUE(ui->splashView->activeSelf());
        EXPECT_NEAR(splashImage->color.a, c.splashAfter, 1e-5F);
        EXPECT_NEAR(overlay->color.a, c.gemsAfter, 1e-5F);
        EXPECT_NEAR(appName->color.a, c.nameAfter, 1e-5F);
        EXPECT_GE(splashImage->color.a, 0.0F);
        EXPECT_FLOAT_EQ(splashImage->color.r, 0.2F);
        EXPECT_FLOAT_EQ(splashImage->color.b, 0.4F);
        // The fade would otherwise still be running when the next row starts its own, and two
        // fades would work on the same images.
        ui->StopRoutine(fade);
    }
}

TEST_F(StartupFlowTest, FromOpaqueTheNameGoesInHalfASecondAndTheSplashSoonAfter) {
    PinnedDevice device(true, 5);
    Build({}, false);
    scene.Frame();
    ui->StartRoutine(ui->HideSplashScreen());
    int steps = 1;  // the first is taken at once
    // The limit of 200 is shared by both loops, since steps runs on from one to the other.
    while (appName->color.a > 0.0F && steps < 200) {
        scene.Frame();
        ++steps;
    }
    // At 2 a second the name needs 30 steps to go from 1 to 0. The splash loses 1 a second, so
    // about 0.5 is left at that point.
    EXPECT_NEAR(steps, 30, 1);
    EXPECT_NEAR(splashImage->color.a, 0.5F, 0.02F);
    while (ui->splashView->activeSelf() && steps < 200) {
        scene.Frame();
        ++steps;
    }
    // With the name gone the splash fades at 2 a second: 0.5 takes 15 more steps, and one further
    // step hides it, so 30 + 15 + 1 = 46.
    EXPECT_NEAR(steps, 46, 2);  // 0.25 s more, and the frame that finds it transparent
    EXPECT_EQ(splashImage->color.a, 0.0F);
    // The gems reach 0 before the splash does and have to stay there while it finishes.
    EXPECT_EQ(overlay->color.a, 0.0F);
}

// In the game's scene: the dialog's controls as the player meets them.
TEST(StartupFlowSceneTest, SkippingAnOfferedUpdateStartsPlayAndUpdateOpensTheStore) {
    testsupport::TempDataFolder store;
    PinnedDevice device(true, 1);
    // These overrides come after the pinned device, which loads the settings file when
    // constructed, and its destructor clears them again.
    engine::Settings::Override("storePagePrefix=https://store.example/details?id=");
    engine::Settings::Override("packageIdentifier=com.example.blocks");
    RecordValues record;
    record.buildNumber = 2;  // a newer build is out; offline play is allowed, so it is only offered
    PreferenceManager::SetGameData(RecordText(record));
    engine::HeadlessBackend backend;
    engine::Scene scene{&backend};
    GameScene::Build(scene);
    GameBoard* board = GameBoard::Instance();
    UIManager* ui = board->UIManager;
    // Long enough for the splash wait to end and the dialog to come up in place of play.
    scene.RunFrames(100);
    ASSERT_TRUE(ui->appUpdate->IsShow());
    EXPECT_FALSE(ui->IsPlayStarted());
    EXPECT_TRUE(board->SpawnPatterns().empty()) << "no game starts under the dialog";

    // The dialog lies over the splash: its controls take the player's taps.
    const auto tapTarget = [](const engine::UIElement& element) {
        // The control's centre is turned into a screen point and looked up as a tap would be, so
        // anything lying over the button would be returned instead and fail the comparison.
        const engine::Vector2 screen = element.canvas()->ReferenceToScreen(element.ReferenceCenter());
        return engine::Canvas::RaycastTarget(screen);
    };
    EXPECT_EQ(tapTarget(*ui->appUpdate->upateNow), ui->appUpdate->upateNow);
    EXPECT_EQ(tapTarget(*ui->appUpdate->skipNow), ui->appUpdate->skipNow);
    ui->appUpdate->upateNow->Click();
    // Exactly one address is opened: the store prefix followed by the package identifier.
    EXPECT_EQ(backend.openedUrls(), std::vector<std::string>{"https://store.example/details?id=com.example.blocks"});
    // Going to the store does not close the dialog, so the player can come back and still skip.
    ASSERT_TRUE(ui->appUpdate->skipNow->isActiveAndEnabled());
    ui->appUpdate->skipNow->Click();
    EXPECT_FALSE(ui->appUpdate->IsShow());
    // Play starts within the click itself, as no frame runs between the click and this check.
    EXPECT_TRUE(ui->IsPlayStarted());
    // 60 frames cover both endings: the home screen goes after about 18 and the splash fade needs
    // about 46.
    scene.RunFrames(60);
    EXPECT_EQ(board->SpawnPatterns().size(), 3U);
    EXPECT_FALSE(ui->home->IsShow());
    EXPECT_FALSE(ui->splashView->activeSelf());
}

}  // namespace
}  // namespace game::testing
