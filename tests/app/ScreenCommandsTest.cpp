// The script's screen commands: a tap, a tap on a named button, and the back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScreenCommands.h"
#include "app/Script.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

using app::Script;

class BackKeyCounter : public engine::Component {
public:
    int presses = 0;
    void Update() override { presses += engine::Input::GetBackKeyDown() ? 1 : 0; }
};

struct ScreenScript {
    ScreenScript() {
        scene.CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
        auto* canvas = scene.CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
        engine::GameObject* object = scene.CreateGameObject("Resume", &canvas->transform());
        object->transform().SetLocalPosition({100.0F, -200.0F, 0.0F});
        object->AddComponent<engine::UIImage>()->size = {200, 80};
        button = object->AddComponent<engine::UIButton>();
        button->size = {200, 80};
        button->AddListener([this] { ++clicks; });
        counter = scene.CreateGameObject("Counter")->AddComponent<BackKeyCounter>();
        app::ScreenCommands::Register(script);
        script.SetPointerSink(Script::SinkFor(backend));
    }

    bool Parse(const std::string& text, std::string* error) { return script.Parse(text, "test.txt", error); }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            script.BeforeFrame(scene);
            scene.Frame();
        }
    }

    engine::HeadlessBackend backend;
    engine::Scene scene{&backend};
    Script script;
    engine::UIButton* button = nullptr;
    BackKeyCounter* counter = nullptr;
    int clicks = 0;
};

TEST(ScreenCommandsTest, LinesThatDoNotReadSayWhy) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tap 1", "script test.txt:1: tap takes 2 arguments (tap X Y), not 1"},
        {"tap x 1", "script test.txt:1: tap: X must be a number, not \"x\""},
        {"button", "script test.txt:1: button takes 1 argument (button NAME), not 0"},
        {"back now", "script test.txt:1: back takes 0 arguments (back), not 1"},
    };
    for (const auto& [text, message] : cases) {
        ScreenScript run;
        std::string error;
        EXPECT_FALSE(run.Parse(text, &error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(ScreenCommandsTest, ButtonTapsTheNamedButtonAndTapHitsAWorldPoint) {
    ScreenScript run;
    std::string error;
    // The button's middle: 100 px right and 200 px down from the centre, 128 px to a unit.
    ASSERT_TRUE(run.Parse("tap 0.78125 -1.5625\nbutton Resume\ntap 3 3", &error)) << error;
    run.Run(10);
    EXPECT_EQ(run.clicks, 2);
    EXPECT_TRUE(run.script.finished());
}

TEST(ScreenCommandsTest, EachBackLineIsOnePressOfTheKey) {
    ScreenScript run;
    std::string error;
    ASSERT_TRUE(run.Parse("back\nback\nback", &error)) << error;
    run.Run(8);
    EXPECT_EQ(run.counter->presses, 3);
}

TEST(ScreenCommandsTest, AButtonThatNeverShowsIsSkippedAfterTheWait) {
    ScreenScript run;
    run.button->gameObject().SetActive(false);
    std::string error;
    ASSERT_TRUE(run.Parse("button Resume", &error)) << error;
    run.Run(app::ScreenCommands::kMaxWaitFrames + 3);
    EXPECT_TRUE(run.script.finished());
    EXPECT_EQ(run.clicks, 0);
}

}  // namespace
