#include "engine/ScreenCapture.h"

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Scene.h"

namespace engine {

void ScreenCapture::CaptureScreenshot(const std::filesystem::path& path) {
    Scene* scene = Scene::Active();
    if (scene == nullptr || scene->backend() == nullptr) {
        Debug::LogError("no screen to capture for " + path.string());
        return;
    }
    // A bare name lands in the app's data folder, as on the phones.
    scene->backend()->RequestCapture(path.is_relative() ? Application::persistentDataPath() / path : path);
}

}  // namespace engine
