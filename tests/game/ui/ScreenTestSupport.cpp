#include "game/ui/ScreenTestSupport.h"

#include "engine/Application.h"
#include "engine/NetworkReachability.h"
#include "engine/Settings.h"

namespace game::testing {

PinnedDevice::~PinnedDevice() {
    engine::Reachability::SetProbe({});
    engine::Settings::Clear();
}

void PinnedDevice::Set(bool online, int versionCode) {
    const auto reach =
        online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork : engine::NetworkReachability::NotReachable;
    engine::Reachability::SetProbe([reach] { return reach; });
    // Overrides name keys the shipped file holds.
    engine::Settings::Load(engine::Application::contentPath() / "settings.json");
    engine::Settings::Override("versionCode=" + std::to_string(versionCode));
    // Posts go nowhere: the record in force stays the stored one.
    engine::Settings::Override("backendBaseUrl=http://127.0.0.1:9/");
}

}  // namespace game::testing
