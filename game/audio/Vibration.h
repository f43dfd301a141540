// Haptic feedback: one pulse whose length depends on the kind of feedback. Callers pass the
// player's vibration setting; with it off nothing reaches the vibrator at all.
#pragma once

#include <cstdint>
#include <vector>

#include "game/audio/FeedbackType.h"

namespace game {

class VibratorBridge;

class Vibration {
public:
    static void Vibrate(FeedbackType feedbackType, bool isVibrationOn);
    // Pulse length in milliseconds; 0 for None and for values outside the enumeration.
    static std::int64_t GetVibrationTime(FeedbackType feedbackType);
    // Durations in milliseconds, handed unchanged to the vibrator.
    static void Vibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat);
    static void Cancel();
    static bool HasVibrator() { return true; }

    // A vibrator of the caller's; null (the default) means Android's vibrator service where
    // a Java VM runs and, elsewhere, the active scene's back end. The bridge is not owned
    // and must outlive its use.
    static void SetBridge(VibratorBridge* bridge);
};

}  // namespace game
