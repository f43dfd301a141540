#include "engine/AudioClip.h"

#include <filesystem>

#include "engine/Application.h"
#include "engine/AudioDevice.h"
#include "engine/Debug.h"
#include "engine/Scene.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name) {
    Scene* scene = Scene::Active();
    if (scene == nullptr || scene->backend() == nullptr) {
        // A scene without a back end is silent; its sources still want a clip to hold.
        return std::make_shared<AudioClip>(name, 0.0F);
    }
    const std::filesystem::path file = Application::contentPath() / "sounds" / (name + ".wav");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        Debug::LogError("sound " + name + " not found: " + file.string());
        return nullptr;
    }
    return scene->backend()->Audio().LoadClip(name);
}

}  // namespace engine
