/*
 * Takes the program from its arguments to an exit code in one pass, where a failing stage writes
 * its message and returns at once. The order matters: the content folder is set before the
 * settings are read from it, and the script is loaded before a window opens. Paths, settings, the
 * random seed and the quit request live in engine-wide state that the scene then uses, so they are
 * settled before the scene is built. Once the loop ends, the quit code is looked at first and
 * failed screenshots after it.
 */
#include "app/App.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "app/CommandLine.h"
#include "app/SceneSetup.h"
#include "app/Script.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/HeapTuning.h"
#include "engine/PrivateFolder.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/ScreenCapture.h"
#include "engine/Settings.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "game/scene/ScreensScene.h"

namespace app {

namespace {

constexpr const char* kProgram = "blockpuzzle";

// Answers the exit code so that Main can return the call directly; LoadSettings uses it just for
// the message and drops the number.
int UsageError(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\n" << CommandLine::Usage();
    return App::kExitUsage;
}

// The path is published only after the folder has been made, so on failure the persistent data
// path keeps its earlier value.
bool UseDataFolder(const std::filesystem::path& folder, std::ostream& err) {
    std::error_code ec;
    if (!engine::MakePrivateFolder(folder, ec)) {
        err << kProgram << ": cannot make the data folder " << folder.string() << " (" << ec.message() << ")\n";
        return false;
    }
    engine::Application::SetPersistentDataPath(folder);
    return true;
}

// The shipped file, then the command line's key=value overrides on top.
bool LoadSettings(const CommandLine& line, std::ostream& err) {
    std::string error;
    if (!engine::Settings::Load(engine::Application::contentPath() / "settings.json", &error)) {
        // The game still plays on the getters' defaults; it just cannot reach its backend.
        engine::Debug::LogError(error);
    }
    // Overrides are applied in the order given and stop at the first bad one, with those before it
    // already in force. Unlike a settings file that fails to load, a bad override ends the run
    // with kExitUsage.
    for (const std::string& assignment : line.settings) {
        if (!engine::Settings::Override(assignment, &error)) {
            UsageError(err, error);
            return false;
        }
    }
    return true;
}

// The headless choice leaves *error alone; a null result can come only from the SDL side, which is
// given the string for its reason.
std::unique_ptr<engine::Backend> MakeBackend(bool headless, std::string* error) {
    if (headless) {
        return std::make_unique<engine::HeadlessBackend>();
    }
    return engine::CreateSdlBackend(error);
}

}  // namespace

int App::Main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    engine::HeapTuning::ReturnBigBuffersToTheSystem();
    std::string error;
    const std::optional<CommandLine> line = CommandLine::Parse(arguments, &error);
    if (!line) {
        return UsageError(err, error);
    }
    if (line->help) {
        out << CommandLine::Usage();
        return kExitOk;
    }
    if (line->dataDir && !UseDataFolder(*line->dataDir, err)) {
        return kExitFailure;
    }
    if (line->contentDir) {
        engine::Application::SetContentPath(*line->contentDir);
    }
    if (!line->headless) {
        engine::SdlBackend::PrepareProcess();     // before any thread starts
        game::ScreensScene::DecodeSplashAhead();  // while the settings load and the window opens
    }
    if (!LoadSettings(*line, err)) {
        return kExitUsage;
    }
    // Seeded before the scene is built, so random draws made while building follow the seed too.
    if (line->seed) {
        engine::Random::Seed(*line->seed);
    }
    // Every line is read before the run, so a bad one costs nothing.
    std::unique_ptr<Script> script;
    if (line->script) {
        script = std::make_unique<Script>();
        AddSceneCommands(*script);
        if (!script->Load(*line->script, &error)) {
            err << error << "\n";
            return kExitUsage;
        }
    }
    std::unique_ptr<engine::Backend> backend = MakeBackend(line->headless, &error);
    if (!backend) {
        err << kProgram << ": cannot open a window (" << error << "); run with --headless to play without a display\n";
        return kExitFailure;
    }
    // Main can run more than once in a process, and a quit request left from before would end this
    // run after its first frame.
    engine::Application::ClearQuitRequest();
    // The scene gets a plain pointer to the back end, so the back end is declared first and is
    // destroyed after it.
    engine::Scene scene(backend.get());
    BuildScene(scene);
    if (script) {
        script->SetPointerSink(Script::SinkFor(*backend));
    }
    engine::ScreenCapture::TakeFailures();  // what an earlier run left is not this run's
    RunLoop(scene, script.get(), line->frames);
    // What asked the game to end says how it ends.
    if (const int code = engine::Application::QuitExitCode(); code != kExitOk) {
        err << kProgram << ": " << engine::Application::QuitReason() << "\n";
        return code;
    }
    // A picture the script asked for and did not get fails the run that promised it.
    const std::vector<std::string> captureFailures = engine::ScreenCapture::TakeFailures();
    for (const std::string& failure : captureFailures) {
        err << kProgram << ": screenshot: " << failure << "\n";
    }
    return captureFailures.empty() ? kExitOk : kExitFailure;
}

// The limit is tested before a frame and the quit requests after it, so a frame that asks to quit
// is still counted. With a limit of 3 and no quit, frames 0, 1 and 2 run and the answer is 3;
// without a limit only a quit ends the loop. The script may be null.
std::int64_t App::RunLoop(engine::Scene& scene, Script* script, std::optional<int> frameLimit) {
    std::int64_t frames = 0;
    while (!frameLimit || frames < *frameLimit) {
        if (script != nullptr) {
            script->BeforeFrame(scene);
        }
        scene.Frame();
        ++frames;
        const bool scriptQuit = script != nullptr && script->quitRequested();
        if (scene.QuitRequested() || engine::Application::QuitRequested() || scriptQuit) {
            break;
        }
    }
    return frames;
}

}  // namespace app
