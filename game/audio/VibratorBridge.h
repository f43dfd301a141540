// The phone's vibrator as Vibration sees it. Where a Java VM runs, AndroidVibrator talks to
// Android's vibrator service through the Java bridge (fetching the activity and the service
// the first time a pulse is asked for); elsewhere pulses go to the desktop back end, which
// only records them.
#pragma once

#include <cstdint>
#include <vector>

namespace game {

class VibratorBridge {
public:
    virtual ~VibratorBridge() = default;
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    virtual void Vibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat) = 0;
    virtual void Cancel() = 0;
};

}  // namespace game
