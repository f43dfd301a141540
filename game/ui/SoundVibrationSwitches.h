// The sound and vibration switches that the game-over and pause screens share: one sound
// switch drives both sound preferences, and each switch shows its state through a
// background and an icon. The two screens order their icon sprites differently, so each
// says which icon index means "on".
#pragma once

#include <array>

#include "engine/Sprite.h"
#include "engine/UIImage.h"

namespace game {

struct SoundVibrationSwitches {
    engine::UIImage* soundBg = nullptr;
    engine::UIImage* vibrationBg = nullptr;
    engine::UIImage* soundIcon = nullptr;
    engine::UIImage* vibrationIcon = nullptr;
    std::array<engine::SpritePtr, 2> buttonBgSprites;
    std::array<engine::SpritePtr, 2> soundSprites;
    std::array<engine::SpritePtr, 2> vibrationSprites;

    // A press flips IsMusicOn and makes IsSoundOn follow it; the images always refresh.
    void ApplySoundSwitch(bool isChanged, int iconIndexWhenOn) const;
    // A press flips IsVibrationOn; the images always refresh. Answers the new setting.
    bool ApplyVibrationSwitch(bool isChanged, int iconIndexWhenOn) const;
};

}  // namespace game
