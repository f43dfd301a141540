// Every text of every screen fits its box, on a 9:16 phone and on a taller 9:19.5 one, with
// the longest texts the screens can get. Set BP_SCREEN_SHOTS to a folder to keep a picture
// of each screen there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/ScreenCapture.h"
#include "engine/UIText.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/board/GameBoard.h"
#include "game/model/Model.h"
#include "game/scene/GameScene.h"
#include "game/services/GameUtility.h"
#include "game/storage/PreferenceManager.h"
#include "game/ui/AppUpdate.h"
#include "game/ui/GameOver.h"
#include "game/ui/GamePause.h"
#include "game/ui/Home.h"
#include "game/ui/ScreenTestSupport.h"
#include "game/ui/UIManager.h"
#include "game/ui/UserConsent.h"
#include "tests/support/TempDataFolder.h"
#include "vornik/CustomToast.h"

namespace game::testing {
namespace {

struct ScreenSize {
    const char* name;
    int width;
    int height;
};

class ScreenLayoutTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        // The size is set before the scene is built, so the layout is made for the phone under
        // test from the start.
        backend.SetScreenSize(GetParam().width, GetParam().height);
        // A fixed seed makes the random choices the same on each run, so the pictures can be
        // compared.
        engine::Random::Seed(5);
        scene = std::make_unique<engine::Scene>(&backend);
        GameScene::Build(*scene);
        ui = GameBoard::Instance()->UIManager;
        // 2147483647 is the largest 32-bit signed int. Its ten digits make the widest score a
        // label can be asked to hold.
        PreferenceManager::SetBestScore(2147483647);
        PreferenceManager::SetCurrentScore(2147483647);
        scene->RunFrames(2);
    }

    // Every shown text of the screens, named by its text when it does not fit.
    void ExpectEveryTextFits(const std::string& screen) {
        scene->RunFrames(90);  // counts and animations come to rest
        std::vector<engine::UIText*> labels;
        // Collects first and measures afterwards. Labels that are hidden, have no canvas or sit on
        // a canvas other than ScreensCanvas are left out, so the screens under test must be
        // showing when this runs.
        scene->ForEachComponent([&labels](engine::Component& c) {
            auto* text = dynamic_cast<engine::UIText*>(&c);
            if (text != nullptr && text->isActiveAndEnabled() && text->canvas() != nullptr &&
                text->canvas()->gameObject().name() == "ScreensCanvas") {
                labels.push_back(text);
            }
        });
        for (const engine::UIText* label : labels) {
            const engine::Vector2 extent = label->TextExtent();
            const engine::Vector2 box = label->ReferenceSize();
            // One unit of slack absorbs rounding: in a box 200 wide, a text of 201 passes and one
            // of 201.5 fails.
            EXPECT_LE(extent.x, box.x + 1.0F) << screen << ": \"" << label->text << "\" is too wide";
            EXPECT_LE(extent.y, box.y + 1.0F) << screen << ": \"" << label->text << "\" is too tall";
        }
        // Without the variable no picture is taken. With it, the home screen on the first phone
        // goes to home-9x16.png, and one more frame runs before the caller changes the screen.
        if (const char* folder = std::getenv("BP_SCREEN_SHOTS"); folder != nullptr) {
            engine::ScreenCapture::CaptureScreenshot(std::filesystem::path(folder) /
                                                     (screen + "-" + GetParam().name + ".png"));
            scene->RunFrames(1);
        }
    }

    // Members are destroyed in reverse order, so the scene goes before the backend it points to,
    // and the pinned network and settings are released last.
    PinnedDevice device{true, 5};
    testsupport::TempDataFolder store;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Scene> scene;
    UIManager* ui = nullptr;
};

TEST_P(ScreenLayoutTest, EveryTextFitsItsBox) {
    ExpectEveryTextFits("splash");
    // With the 2 frames of SetUp and the 90 of the splash check, 212 frames have run by now, well
    // past the 90 or so that start-up waits before play begins.
    scene->RunFrames(120);
    ui->home->Show();
    ExpectEveryTextFits("home");
    ui->home->OnPlay();

    ui->gamePause->Show();
    ExpectEveryTextFits("pause");
    ui->gamePause->Dismiss();

    // With a previous best of 0, the current score counts as higher than the old record when the
    // card opens.
    ui->gameOver->PreviousBestScore = 0;
    ui->gameOver->Show();
    ExpectEveryTextFits("gameover");
    ui->gameOver->Dismiss();

    AppUpdateData update;
    update.title = "A much better version of the game is ready";
    update.message =
        "This version brings new pieces, smoother clearing and many fixes. Update now from the store to "
        "keep playing, and thank you for playing with us every day.";
    // A forced update is the variant measured here. Title and message are deliberately long, so
    // that wrapping is tested for height as well as width.
    update.isForceUpdate = true;
    ui->appUpdate->Show(update);
    ExpectEveryTextFits("update");
    ui->appUpdate->Dismiss();

    GameBoard::Instance()->UIManager->gameOver->Dismiss();
    auto* consent = scene->FindObjectOfType<UserConsent>(true);
    ASSERT_NE(consent, nullptr);
    // The answer is of no interest to a layout check, so the callback drops it.
    consent->Show([](bool) {});
    ExpectEveryTextFits("consent");
    consent->Dismiss();

    vornik::CustomToast::Instance()->ShowToast("Your best score was sent, and the board is saved for later play",
                                               vornik::ToastTime::LONG);
    ExpectEveryTextFits("toast");
}

// The last argument names the test instances. GoogleTest accepts letters, digits and underscores
// there, so the dot in "9x19.5" rules out using the size's own name, and the width picks the
// suffix: 720 gives Tall16, 1080 gives Tall19.
INSTANTIATE_TEST_SUITE_P(Phones, ScreenLayoutTest,
                         ::testing::Values(ScreenSize{"9x16", 720, 1280}, ScreenSize{"9x19.5", 1080, 2340}),
                         [](const auto& info) { return std::string(info.param.width == 720 ? "Tall16" : "Tall19"); });

}  // namespace
}  // namespace game::testing
