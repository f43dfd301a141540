/*
 * Sends pulses, patterns and cancels to Android's vibrator service. Each command first asks Ready,
 * which fetches and caches the Java handles, and gives up quietly when there is no service. Each
 * then catches its own JavaError, so no failure of the bridge reaches the caller.
 */
#include "game/audio/AndroidVibrator.h"

#include <span>
#include <string>

#include "engine/Debug.h"

namespace game {

namespace {

using engine::JavaBridge;

void Missed(const char* what, const engine::JavaError& error) {
    engine::Debug::LogWarning(std::string("Vibration: ") + what + " failed: " + error.what());
}

}  // namespace

// A lookup that throws leaves initialised_ false and is tried again on the next command. A lookup
// that succeeds but yields a null service is final: later calls return false without asking again.
bool AndroidVibrator::Ready() {
    if (!initialised_) {
        try {
            playerClass_ = JavaBridge::FindClass(JavaBridge::kPlayerClass);
            currentActivity_ =
                JavaBridge::GetStaticObject(playerClass_, "currentActivity", JavaBridge::kActivitySignature);
            vibrator_ =
                JavaBridge::CallObject(currentActivity_, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;",
                                       {std::string_view("vibrator")});
            initialised_ = true;
        } catch (const engine::JavaError& error) {
            // Not kept: the activity may simply not be there yet.
            Missed("finding the vibrator", error);
        }
    }
    return !vibrator_.IsNull();
}

void AndroidVibrator::Vibrate(std::int64_t milliseconds) {
    if (!Ready()) {
        return;
    }
    try {
        // J is a Java long, matching the 64-bit argument.
        JavaBridge::CallVoid(vibrator_, "vibrate", "(J)V", {milliseconds});
    } catch (const engine::JavaError& error) {
        Missed("a pulse", error);
    }
}

void AndroidVibrator::Vibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat) {
    if (!Ready()) {
        return;
    }
    try {
        // The signature selects the overload taking a long array ([J) and an int (I).
        JavaBridge::CallVoid(vibrator_, "vibrate", "([JI)V", {std::span<const std::int64_t>(pattern), repeat});
    } catch (const engine::JavaError& error) {
        Missed("a pattern", error);
    }
}

void AndroidVibrator::Cancel() {
    // A cancel that comes before any pulse fetches the service too.
    if (!Ready()) {
        return;
    }
    try {
        JavaBridge::CallVoid(vibrator_, "cancel", "()V");
    } catch (const engine::JavaError& error) {
        Missed("cancel", error);
    }
}

}  // namespace game
