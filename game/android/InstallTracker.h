// Asks the store, through the install-referrer plugin, for the referrer the app was installed
// with, and keeps the answer in the preference store under "ReferrerUrl". The plugin is
// started before the component's first frame and asked at most once per run, and never again
// once a non-empty referrer is stored. Its answer comes back as a message to this object's
// name (the plugin addresses the object "InstallTracker"). Without a Java VM (the desktop)
// no plugin is asked: the stored referrer is read and kept.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/JavaBridge.h"
#include "engine/Messenger.h"

namespace game {

class InstallTracker : public engine::Component {
public:
    static constexpr const char* kReferrerUrlKey = "ReferrerUrl";

    void Awake() override;
    void Start() override;

    // The referrer known so far, possibly ""; sends the request when it is still due.
    std::string GetInstallReferrer();
    // The plugin's answer; nothing when it had none.
    void OnReferrerUrlReceived(const std::optional<std::string>& data);

private:
    void StartPlugin();

    engine::JavaObject playerClass;
    engine::JavaObject currentActivity;
    engine::JavaObject installTrackerClass;
    engine::JavaObject installTrackerObject;
    bool isStart = false;
    std::string referrerUrl;
    bool isDataReceived = false;
    bool isBusy = false;  // never reset: one request a run
    engine::Messenger::Listener answers_;
};

}  // namespace game
