#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/App.h"
#include "app/Script.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "tests/support/TempDataFolder.h"

namespace {

using app::Script;

struct PointerEvent {
    std::int64_t frame;
    char edge;  // 'd' down, 'm' held and moved, 'u' up
    engine::Vector2 world;
    bool operator==(const PointerEvent&) const = default;
};

void PrintTo(const PointerEvent& e, std::ostream* os) {
    *os << "frame " << e.frame << " " << e.edge << " (" << e.world.x << ", " << e.world.y << ")";
}

engine::Vector2 Rounded(engine::Vector3 p) {
    return {std::round(p.x * 100.0F) / 100.0F, std::round(p.y * 100.0F) / 100.0F};
}

// Writes down what the game would see of the mouse, frame by frame, in world units.
class PointerProbe : public engine::Component {
public:
    void Update() override {
        const engine::Vector2 world =
            Rounded(engine::Camera::main()->ScreenToWorldPoint(engine::Vector3(engine::Input::mousePosition())));
        const bool moved = !(world == last_);
        last_ = world;
        if (engine::Input::GetMouseButtonDown(0)) {
            events.push_back({engine::Time::FrameCount(), 'd', world});
        } else if (engine::Input::GetMouseButtonUp(0)) {
            events.push_back({engine::Time::FrameCount(), 'u', world});
        } else if (engine::Input::GetMouseButton(0) && moved) {
            events.push_back({engine::Time::FrameCount(), 'm', world});
        }
    }

    std::vector<PointerEvent> events;

private:
    engine::Vector2 last_;
};

// A camera on the headless back end, and a script wired to it.
struct ScriptRun {
    ScriptRun() {
        scene.CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
        probe = scene.CreateGameObject("probe")->AddComponent<PointerProbe>();
        script.SetPointerSink(Script::SinkFor(backend));
    }

    void Parse(const std::string& text) {
        std::string error;
        ASSERT_TRUE(script.Parse(text, "test.txt", &error)) << error;
    }

    // Frames until the script has run its last command; answers how many.
    int FramesUntilFinished(int limit = 1000) {
        int frames = 0;
        for (script.BeforeFrame(scene); !script.finished() && frames < limit; script.BeforeFrame(scene)) {
            scene.Frame();
            ++frames;
        }
        return frames;
    }

    engine::HeadlessBackend backend;
    engine::Scene scene{&backend};
    Script script;
    PointerProbe* probe = nullptr;
};

TEST(ScriptTest, LinesThatDoNotReadStopTheScriptWithTheirPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"jump 1 2", "script test.txt:1: unknown command \"jump\""},
        {"# comment\n\n  press 1\n", "script test.txt:3: press takes 2 arguments (press X Y), not 1"},
        {"move 1 2 3", "script test.txt:1: move takes 2 arguments (move X Y), not 3"},
        {"release a 2", "script test.txt:1: release: X must be a number, not \"a\""},
        {"press 1 2y", "script test.txt:1: press: Y must be a number, not \"2y\""},
        {"press nan 2", "script test.txt:1: press: X must be a number"},
        {"wait", "script test.txt:1: wait takes 1 argument"},
        {"wait 1 2", "script test.txt:1: wait takes 1 argument"},
        {"wait -3", "script test.txt:1: wait: the frame count must not be negative, not \"-3\""},
        {"wait 1.5", "script test.txt:1: wait: the frame count must be a whole number, not \"1.5\""},
        {"wait -0.5s", "script test.txt:1: wait: the time must not be negative"},
        {"wait xs", "script test.txt:1: wait must be a number, not \"x\""},
        {"screenshot", "script test.txt:1: screenshot takes 1 argument (screenshot PATH), not 0"},
        {"quit now", "script test.txt:1: quit takes 0 arguments (quit), not 1"},
        {"wait 1\r\nPRESS 1 2\r\n", "script test.txt:2: unknown command \"PRESS\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Script script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, "test.txt", &error));
        EXPECT_EQ(error.rfind(c.message, 0), 0U) << error;
        EXPECT_EQ(script.commandCount(), 0U);
    }
}

TEST(ScriptTest, CommentsBlankLinesAndSpacingAreSkipped) {
    Script script;
    std::string error;
    ASSERT_TRUE(script.Parse("# a replay\n\n   press  0.5\t-1   # finger down\nwait 0.5s\nquit", "t", &error)) << error;
    EXPECT_EQ(script.commandCount(), 3U);
}

TEST(ScriptTest, WaitsCountFramesOrSecondsOfGameTimeRoundedUp) {
    struct Case {
        const char* text;
        int frames;
    };
    const Case cases[] = {{"wait 0", 0},   {"wait 1", 1},     {"wait 10\nwait 5", 15}, {"wait 0.5s", 30},
                          {"wait 1s", 60}, {"wait 0.01s", 1}, {"wait 0.02s", 2},       {"wait 0s", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptRun run;
        run.Parse(c.text);
        EXPECT_EQ(run.FramesUntilFinished(), c.frames);
    }
}

TEST(ScriptTest, WaitingSecondsFollowsGameTimeNotFrames) {
    ScriptRun run;
    run.scene.time().timeScale = 0.5;
    run.Parse("wait 0.5s");
    EXPECT_EQ(run.FramesUntilFinished(), 60);
}

TEST(ScriptTest, PointerCommandsReachInputAtTheirFramesInWorldUnits) {
    struct Case {
        const char* text;
        int frames;
        std::vector<PointerEvent> events;
    };
    const Case cases[] = {
        // Each pointer line has its frame; a wait puts frames between them.
        {"press 1 -2\nwait 2\nmove 1.5 -1\nwait 1\nrelease 2 0.5\nwait 3\n",
         9,
         {{1, 'd', {1, -2}}, {4, 'm', {1.5F, -1}}, {6, 'u', {2, 0.5F}}}},
        // Pointer lines given together still take a frame each, as a finger would: the press
        // is where it was pressed, not where the next line moves to.
        {"press 0 0\nmove 0.5 0.5\nrelease 1 1\nwait 2",
         5,
         {{1, 'd', {0, 0}}, {2, 'm', {0.5F, 0.5F}}, {3, 'u', {1, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptRun run;
        run.Parse(c.text);
        EXPECT_EQ(run.FramesUntilFinished(), c.frames);
        EXPECT_EQ(run.probe->events, c.events);
    }
}

TEST(ScriptTest, QuitMakesTheNextFrameTheLastAndSkipsTheRest) {
    ScriptRun run;
    run.Parse("wait 2\nquit\npress 0 0\n");
    EXPECT_EQ(app::App::RunLoop(run.scene, &run.script, std::nullopt), 3);
    EXPECT_TRUE(run.script.quitRequested());
    EXPECT_FALSE(run.script.finished());
    EXPECT_TRUE(run.probe->events.empty());
}

TEST(ScriptTest, AScreenshotIsWrittenAtTheEndOfTheNextFrame) {
    const testsupport::TempDataFolder folder{"script-shot", testsupport::TempDataFolder::Stores::Closed};
    const std::filesystem::path file = folder / "shot.png";
    ScriptRun run;
    run.Parse("screenshot " + file.string());
    run.script.BeforeFrame(run.scene);
    EXPECT_FALSE(std::filesystem::exists(file));
    run.scene.Frame();
    EXPECT_TRUE(std::filesystem::exists(file));
}

// What follows a screenshot waits for the captured frame: a pause closed by the next line is
// still open in the picture.
TEST(ScriptTest, TheLineAfterAScreenshotRunsOnlyOnceTheFrameIsCaptured) {
    const testsupport::TempDataFolder folder{"script-shot-then", testsupport::TempDataFolder::Stores::Closed};
    ScriptRun run;
    run.Parse("screenshot " + (folder / "shot.png").string() + "\npress 0 0\n");
    EXPECT_EQ(run.FramesUntilFinished(), 2);
    ASSERT_EQ(run.probe->events.size(), 1U);
    EXPECT_EQ(run.probe->events[0].frame, 2);
}

// The game's own commands come in through AddCommand; this one spreads a drag over frames
// as the game's "drag" will.
TEST(ScriptTest, AnAddedCommandCanSpreadItsWorkOverFrames) {
    ScriptRun run;
    run.script.AddCommand("swipe", [](const Script::Arguments& arguments, std::string* error) -> Script::Action {
        if (!Script::ExpectArgumentCount(arguments, 1, "swipe STEPS", error)) {
            return {};
        }
        const std::optional<int> steps = Script::ReadWholeNumber(arguments[0], "swipe: STEPS", error);
        if (!steps) {
            return {};
        }
        return [steps = *steps, done = 0](Script& script) mutable {
            if (done == 0) {
                script.Press({0, 0});
            } else if (done <= steps) {
                script.Move({static_cast<float>(done), 0});
            } else {
                script.Release({static_cast<float>(steps), 0});
                return true;
            }
            ++done;
            return false;
        };
    });
    std::string error;
    EXPECT_FALSE(run.script.Parse("swipe", "t", &error));
    EXPECT_EQ(error, "script t:1: swipe takes 1 argument (swipe STEPS), not 0");
    run.Parse("swipe 2\nwait 1");
    EXPECT_EQ(run.FramesUntilFinished(), 4);
    const std::vector<PointerEvent> expected = {{1, 'd', {0, 0}}, {2, 'm', {1, 0}}, {3, 'm', {2, 0}}, {4, 'u', {2, 0}}};
    EXPECT_EQ(run.probe->events, expected);
}

TEST(ScriptTest, PointerLinesWithoutAWayToInjectAreSkippedWithAWarning) {
    ScriptRun run;
    run.script.SetPointerSink({});
    run.Parse("press 0 0\nwait 1");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run.FramesUntilFinished(), 2);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("script test.txt:1"), std::string::npos) << log;
    EXPECT_TRUE(run.probe->events.empty());
}

}  // namespace
