#include "game/audio/Vibration.h"

#include <array>
#include <cstddef>

#include "engine/Backend.h"
#include "engine/JavaBridge.h"
#include "engine/Scene.h"
#include "game/audio/AndroidVibrator.h"
#include "game/audio/VibratorBridge.h"

namespace game {

namespace {

VibratorBridge* gBridge = nullptr;

// Desktop builds have no vibrator: the back end records a pulse for tests and does nothing
// else, and it has nothing that could play a pattern or cancel one.
void PulseOnBackend(std::int64_t milliseconds) {
    engine::Scene* scene = engine::Scene::Active();
    if (scene != nullptr && scene->backend() != nullptr) {
        scene->backend()->Vibrate(milliseconds);
    }
}

// The bridge a test or the platform set, else Android's vibrator wherever a Java VM runs.
VibratorBridge* Vibrator() {
    if (gBridge != nullptr) {
        return gBridge;
    }
    if (engine::JavaBridge::IsAvailable()) {
        static AndroidVibrator android;
        return &android;
    }
    return nullptr;
}

}  // namespace

void Vibration::SetBridge(VibratorBridge* bridge) { gBridge = bridge; }

std::int64_t Vibration::GetVibrationTime(FeedbackType feedbackType) {
    // Indexed by FeedbackType: SelectionChange .. None.
    constexpr std::array<std::int64_t, 8> kPulseMs{50, 200, 300, 800, 500, 400, 600, 0};
    const auto index = static_cast<std::int32_t>(feedbackType);
    return index >= 0 && static_cast<std::size_t>(index) < kPulseMs.size() ? kPulseMs[static_cast<std::size_t>(index)]
                                                                           : 0;
}

void Vibration::Vibrate(FeedbackType feedbackType, bool isVibrationOn) {
    if (!isVibrationOn) {
        return;
    }
    // A 0 ms pulse (None) is still sent: the vibrator decides what nothing feels like.
    const std::int64_t milliseconds = GetVibrationTime(feedbackType);
    if (VibratorBridge* vibrator = Vibrator()) {
        vibrator->Vibrate(milliseconds);
    } else {
        PulseOnBackend(milliseconds);
    }
}

void Vibration::Vibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat) {
    if (VibratorBridge* vibrator = Vibrator()) {
        vibrator->Vibrate(pattern, repeat);
    }
}

void Vibration::Cancel() {
    if (VibratorBridge* vibrator = Vibrator()) {
        vibrator->Cancel();
    }
}

}  // namespace game
