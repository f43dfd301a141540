/*
 * Keeps the app's process-wide settings and its quit request in one state object that the static
 * functions read and write directly. Setters store what they are given unchecked, and the path and
 * reason getters return references into that object, so a later change shows through a reference
 * taken earlier. Nothing here ends the program: Quit only records the request, which stands until
 * ClearQuitRequest. OpenURL alone reaches outside, to the active scene's back end.
 */
#include "engine/Application.h"

#include "engine/Debug.h"
#include "engine/Scene.h"

namespace engine {

namespace {
struct AppState {
    std::filesystem::path dataPath = std::filesystem::current_path() / "data";
    std::filesystem::path cachePath = std::filesystem::temp_directory_path() / "blockpuzzle-cache";
    std::filesystem::path contentPath = BP_DEFAULT_CONTENT_DIR;
    std::filesystem::path fontPath = BP_DEFAULT_FONT_DIR;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    int targetFrameRate = 60;
    bool quit = false;
    int exitCode = Application::kExitOk;
    std::string quitReason;
};
// Built on the first call, so static initializers elsewhere can already use it. The default
// folders are worked out at that moment; a later change of the working directory does not move
// dataPath.
AppState& State() {
    static AppState state;
    return state;
}
}  // namespace

const std::filesystem::path& Application::persistentDataPath() { return State().dataPath; }
void Application::SetPersistentDataPath(std::filesystem::path path) { State().dataPath = std::move(path); }
const std::filesystem::path& Application::temporaryCachePath() { return State().cachePath; }
void Application::SetTemporaryCachePath(std::filesystem::path path) { State().cachePath = std::move(path); }
const std::filesystem::path& Application::contentPath() { return State().contentPath; }
void Application::SetContentPath(std::filesystem::path path) { State().contentPath = std::move(path); }
const std::filesystem::path& Application::fontPath() { return State().fontPath; }
void Application::SetFontPath(std::filesystem::path path) { State().fontPath = std::move(path); }
RuntimePlatform Application::platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }
bool Application::IsMobilePlatform() {
    return State().platform == RuntimePlatform::Android || State().platform == RuntimePlatform::IPhonePlayer;
}
int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
void Application::OpenURL(const std::string& url) {
    Scene* scene = Scene::Active();
    if (scene == nullptr || scene->backend() == nullptr) {
        Debug::LogWarning("no browser to open " + url);
        return;
    }
    scene->backend()->OpenURL(url);
}
void Application::Quit(int exitCode, std::string reason) {
    AppState& state = State();
    // Only a recorded failure is final: after Quit(0), a Quit(1) still replaces both code and
    // reason, while after Quit(1) both a Quit(0) and a second Quit(1) are dropped.
    if (state.quit && state.exitCode != kExitOk) {
        return;
    }
    state.quit = true;
    state.exitCode = exitCode;
    state.quitReason = std::move(reason);
}
bool Application::QuitRequested() { return State().quit; }
int Application::QuitExitCode() { return State().exitCode; }
const std::string& Application::QuitReason() { return State().quitReason; }
void Application::ClearQuitRequest() {
    State().quit = false;
    State().exitCode = kExitOk;
    State().quitReason.clear();
}

}  // namespace engine
