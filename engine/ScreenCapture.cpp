/*
 * Passes capture requests to the active scene's back end and gathers failure messages in one
 * process-wide list until they are taken.
 */
#include "engine/ScreenCapture.h"

#include <utility>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Scene.h"

namespace engine {

namespace {
std::vector<std::string>& Failures() {
    static std::vector<std::string> failures;
    return failures;
}
}  // namespace

void ScreenCapture::ReportFailure(const std::string& message) {
    Debug::LogError(message);
    Failures().push_back(message);
}

// The exchange empties the list as it returns it, so each message is handed out once.
std::vector<std::string> ScreenCapture::TakeFailures() { return std::exchange(Failures(), {}); }

void ScreenCapture::CaptureScreenshot(const std::filesystem::path& path) {
    Scene* scene = Scene::Active();
    // The request is dropped here, leaving a failure that names the path as given.
    if (scene == nullptr || scene->backend() == nullptr) {
        ReportFailure("no screen to capture for " + path.string());
        return;
    }
    // A bare name lands in the app's data folder, as on the phones.
    scene->backend()->RequestCapture(path.is_relative() ? Application::persistentDataPath() / path : path);
}

}  // namespace engine
