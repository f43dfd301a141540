// Android's vibrator service through the Java bridge. The activity and the service are
// fetched the first time a vibration is asked for and kept; a device that has no vibrator
// service gets nothing. A failing call is logged and forgotten: a missed pulse must never
// stop the game.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/JavaBridge.h"
#include "game/audio/VibratorBridge.h"

namespace game {

class AndroidVibrator : public VibratorBridge {
public:
    void Vibrate(std::int64_t milliseconds) override;
    void Vibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat) override;
    void Cancel() override;

private:
    // False when there is nothing to call.
    bool Ready();

    bool initialised_ = false;
    engine::JavaObject playerClass_;
    engine::JavaObject currentActivity_;
    engine::JavaObject vibrator_;
};

}  // namespace game
