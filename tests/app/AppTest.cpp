#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/App.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "tests/support/ShippedSettings.h"
#include "tests/support/TempDataFolder.h"

namespace {

namespace fs = std::filesystem;
using app::App;

// Runs the whole program in a data folder of its own; the global state it touches is put
// back afterwards.
class AppTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Settings::Clear();
        engine::Application::ClearQuitRequest();
    }

    int Run(std::vector<std::string> arguments) {
        out_.str("");
        err_.str("");
        // Offline unless a test says otherwise (a later --setting wins): no post reaches a
        // server running on this machine.
        const std::string closed = testsupport::kClosedBackend;
        arguments.insert(arguments.begin(),
                         {"--setting", "backendBaseUrl=" + closed, "--setting", "connectivityProbeUrl=" + closed});
        return App::Main(arguments, out_, err_);
    }

    fs::path WriteScript(const std::string& text) const {
        const fs::path file = folder_ / "play.txt";
        std::ofstream(file) << text;
        return file;
    }

    const testsupport::TempDataFolder data_{"app", testsupport::TempDataFolder::Stores::Closed};
    const fs::path& folder_ = data_.path();
    std::ostringstream out_;
    std::ostringstream err_;
};

// Asks the app to quit from inside the game, as a quit button would.
class QuitOnFrame : public engine::Component {
public:
    explicit QuitOnFrame(std::int64_t frame) : frame_(frame) {}
    void Update() override {
        if (engine::Time::FrameCount() == frame_) {
            engine::Application::Quit();
        }
    }

private:
    std::int64_t frame_;
};

TEST_F(AppTest, AHeadlessRunWithAFrameLimitEndsOnItsOwn) {
    const fs::path data = folder_ / "new" / "data";
    EXPECT_EQ(Run({"--headless", "--frames", "5", "--data-dir", data.string(), "--seed", "7", "--setting",
                   "backendBaseUrl=http://10.0.0.9/"}),
              App::kExitOk)
        << err_.str();
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_EQ(engine::Application::persistentDataPath(), data);
    EXPECT_EQ(engine::Settings::GetString("backendBaseUrl"), "http://10.0.0.9/");
    EXPECT_EQ(engine::Settings::GetString("versionName"), "1.0.0");  // the shipped file underneath
}

TEST_F(AppTest, TheLoopEndsAtTheFrameLimitOrWhenSomethingQuits) {
    engine::HeadlessBackend backend;
    engine::Scene scene(&backend);
    EXPECT_EQ(App::RunLoop(scene, nullptr, 5), 5);
    EXPECT_EQ(scene.time().frameCount, 5);

    scene.CreateGameObject("quit")->AddComponent<QuitOnFrame>(8);
    EXPECT_EQ(App::RunLoop(scene, nullptr, std::nullopt), 3);
    engine::Application::ClearQuitRequest();

    backend.InjectQuit();  // the window was closed
    EXPECT_EQ(App::RunLoop(scene, nullptr, 100), 1);
}

TEST_F(AppTest, AScriptPlaysAndItsQuitEndsTheRun) {
    const fs::path shot = folder_ / "end.png";
    const fs::path script = WriteScript("press 0 0\nrelease 0 0\nwait 0.5s\nscreenshot " + shot.string() + "\nquit\n");
    EXPECT_EQ(Run({"--headless", "--data-dir", folder_.string(), "--script", script.string()}), App::kExitOk)
        << err_.str();
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(AppTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const fs::path unwritable = folder_ / "no-such-folder" / "shot.png";
    const fs::path good = folder_ / "good.png";
    const fs::path script =
        WriteScript("screenshot " + unwritable.string() + "\nwait 1\nscreenshot " + good.string() + "\nquit\n");
    EXPECT_EQ(Run({"--headless", "--data-dir", folder_.string(), "--script", script.string()}), App::kExitFailure);
    EXPECT_NE(err_.str().find("blockpuzzle: screenshot: "), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find(unwritable.string()), std::string::npos) << err_.str();
    EXPECT_TRUE(fs::exists(good));  // the run went on to its end
}

TEST_F(AppTest, BadInputStopsTheRunBeforeItStartsWithExitTwo) {
    const fs::path script = WriteScript("wait 1\nwait -1\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string firstLine;
        bool usage;
    };
    const Case cases[] = {
        {{"--headless", "--bogus"}, "blockpuzzle: unknown option \"--bogus\"", true},
        {{"--headless", "--frames", "x"}, "blockpuzzle: --frames needs a whole number of at least 1, not \"x\"", true},
        {{"--headless", "--setting", "novalue"}, "blockpuzzle: a setting must be key=value, not \"novalue\"", true},
        {{"--headless", "--script", script.string()},
         "script " + script.string() + ":2: wait: the frame count must not be negative, not \"-1\"",
         false},
        {{"--headless", "--script", (folder_ / "absent.txt").string()},
         "script " + (folder_ / "absent.txt").string() + ": cannot be read (no such file)",
         false},
        // A folder once ran as an empty script, and /dev/zero was read until memory ran out.
        {{"--headless", "--script", folder_.string()},
         "script " + folder_.string() + ": cannot be read (not a regular file)",
         false},
        {{"--headless", "--script", "/dev/zero"}, "script /dev/zero: cannot be read (not a regular file)", false},
        {{"--headless", "--setting", "backendBaseUrI=http://x/"},
         "blockpuzzle: unknown setting \"backendBaseUrI\"",
         true},
        {{"--headless", "--setting", "versionCode=two"},
         "blockpuzzle: setting \"versionCode\" needs a whole number, not \"two\"",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        EXPECT_EQ(Run(c.arguments), App::kExitUsage);
        const std::string err = err_.str();
        // The line may go on to list what is allowed.
        EXPECT_EQ(err.substr(0, err.find('\n')).substr(0, c.firstLine.size()), c.firstLine);
        EXPECT_EQ(err.find("usage: blockpuzzle") != std::string::npos, c.usage) << err;
    }
}

// A level file the game cannot use, in a content folder given on the command line, stops
// the start with the reason, never a hang.
TEST_F(AppTest, ABrokenLevelFileStopsTheStartWithItsReason) {
    const fs::path previousContent = engine::Application::contentPath();
    const fs::path content = folder_ / "content";
    fs::copy(previousContent, content, fs::copy_options::recursive);
    std::ofstream(content / "GameLevel.json", std::ios::trunc)
        << R"({"noOfRow": 8, "noOfColumn": 6, "patternData": [{"id": 1, "cellData": [{"x": 0, "y": 0}]}]})";

    const int code = Run(
        {"--headless", "--data-dir", (folder_ / "data").string(), "--frames", "600", "--content", content.string()});
    EXPECT_EQ(engine::Application::contentPath(), content);
    engine::Application::SetContentPath(previousContent);

    EXPECT_EQ(code, App::kExitFailure);
    EXPECT_NE(err_.str().find("blockpuzzle: level file"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("square"), std::string::npos) << err_.str();
}

TEST_F(AppTest, HelpPrintsTheUsageAndRunsNothing) {
    EXPECT_EQ(Run({"--help", "--frames", "3"}), App::kExitOk);
    EXPECT_EQ(out_.str().rfind("usage: blockpuzzle", 0), 0U);
    EXPECT_NE(out_.str().find("--script FILE"), std::string::npos);
    EXPECT_TRUE(err_.str().empty());
}

}  // namespace
