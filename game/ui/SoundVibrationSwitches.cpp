/*
 * A press flips the stored preference first, and the images are then painted from what the
 * preference reads back, so a call with isChanged false only refreshes them. The struct keeps no
 * copy of the settings.
 */
#include "game/ui/SoundVibrationSwitches.h"

#include "game/storage/PreferenceManager.h"

namespace game {

namespace {
void SetSprite(engine::UIImage* image, const engine::SpritePtr& sprite) {
    if (image != nullptr) {
        image->sprite = sprite;
    }
}

void ShowState(bool on, int iconIndexWhenOn, engine::UIImage* background, engine::UIImage* icon,
               const std::array<engine::SpritePtr, 2>& backgrounds, const std::array<engine::SpritePtr, 2>& icons) {
    SetSprite(background, backgrounds[on ? 1 : 0]);
    // With iconIndexWhenOn 1, on picks sprite 1 and off picks 1 - 1 = 0; with 0 the two swap.
    // Another value would index outside the two-element array.
    const int iconIndex = on ? iconIndexWhenOn : 1 - iconIndexWhenOn;
    SetSprite(icon, icons[static_cast<std::size_t>(iconIndex)]);
}
}  // namespace

void SoundVibrationSwitches::ApplySoundSwitch(bool isChanged, int iconIndexWhenOn) const {
    if (isChanged) {
        PreferenceManager::SetIsMusicOn(!PreferenceManager::IsMusicOn());
        // Copies the value just stored, so the two settings agree after a press even if they
        // differed before.
        PreferenceManager::SetIsSoundOn(PreferenceManager::IsMusicOn());
    }
    ShowState(PreferenceManager::IsMusicOn(), iconIndexWhenOn, soundBg, soundIcon, buttonBgSprites, soundSprites);
}

bool SoundVibrationSwitches::ApplyVibrationSwitch(bool isChanged, int iconIndexWhenOn) const {
    if (isChanged) {
        PreferenceManager::SetIsVibrationOn(!PreferenceManager::IsVibrationOn());
    }
    const bool on = PreferenceManager::IsVibrationOn();
    ShowState(on, iconIndexWhenOn, vibrationBg, vibrationIcon, buttonBgSprites, vibrationSprites);
    return on;
}

}  // namespace game
