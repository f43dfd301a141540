/*
 * Bridges the referrer plugin and the preference store. Awake listens for the answer, Start brings
 * the plugin up and sends the request, and the answer later arrives through the messenger, which
 * updates both the member and the stored value. The flags isStart, isBusy and isDataReceived
 * together decide whether a request may still go out.
 */
#include "game/android/InstallTracker.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"

namespace game {

namespace {

using engine::JavaBridge;

constexpr const char* kPluginClass = "com.pellar.installreferrertracking.InstallTracker";
constexpr const char* kCallbackMethod = "OnReferrerUrlReceived";

}  // namespace

void InstallTracker::Awake() {
    // Registered here rather than in Start, so the listener exists before the request that leads
    // to an answer.
    answers_ =
        engine::Messenger::Listen(gameObject().name(), kCallbackMethod,
                                  [this](const std::optional<std::string>& data) { OnReferrerUrlReceived(data); });
}

void InstallTracker::Start() {
    // Must come first: GetInstallReferrer sends nothing until isStart is set.
    StartPlugin();
    GetInstallReferrer();
}

void InstallTracker::StartPlugin() {
    if (!JavaBridge::IsAvailable()) {
        return;
    }
    try {
        playerClass = JavaBridge::FindClass(JavaBridge::kPlayerClass);
        currentActivity = JavaBridge::GetStaticObject(playerClass, "currentActivity", JavaBridge::kActivitySignature);
        installTrackerClass = JavaBridge::FindClass(kPluginClass);
        installTrackerObject = JavaBridge::CallStaticObject(installTrackerClass, "getInstance",
                                                            "()Lcom/pellar/installreferrertracking/InstallTracker;");
        JavaBridge::CallVoid(installTrackerObject, "setCallbackMethodName",
                             "(Landroid/app/Activity;Ljava/lang/String;)V",
                             {currentActivity, std::string_view(kCallbackMethod)});
        // Reached only when every bridge call above succeeded; a JavaError on the way leaves it
        // false, and no request is sent.
        isStart = true;
    } catch (const engine::JavaError& error) {
        // The game plays on without a referrer; the stored one, if any, is still sent.
        engine::Debug::LogWarning(std::string("InstallTracker: the referrer plugin did not start: ") + error.what());
    }
}

std::string InstallTracker::GetInstallReferrer() {
    if (referrerUrl.empty()) {
        referrerUrl = engine::PlayerPrefs::GetString(kReferrerUrlKey, "");
    }
    if (isStart && referrerUrl.empty() && !isDataReceived && !isBusy) {
        // Set before the call, so a request that throws also counts and is not repeated.
        isBusy = true;
        try {
            JavaBridge::CallVoid(installTrackerObject, "getInstallReferrer", "(Landroid/app/Activity;)V",
                                 {currentActivity});
        } catch (const engine::JavaError& error) {
            engine::Debug::LogWarning(std::string("InstallTracker: the referrer request failed: ") + error.what());
        }
    }
    // May still be "" on the call that sends the request.
    return referrerUrl;
}

void InstallTracker::OnReferrerUrlReceived(const std::optional<std::string>& data) {
    isDataReceived = true;
    // No answer is stored as "", which lets the next run ask again, while isDataReceived stops
    // further requests in this one.
    referrerUrl = data.value_or("");
    engine::PlayerPrefs::SetString(kReferrerUrlKey, referrerUrl);
}

}  // namespace game
