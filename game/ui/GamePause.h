// The in-game menu: it holds the pieces still while it is open and offers resume, restart,
// the home screen, the sound and vibration switches, share (text only) and rating.
#pragma once

#include "game/ui/ScreenView.h"
#include "game/ui/SoundVibrationSwitches.h"

namespace game {

class UIManager;

class GamePause : public ScreenView, public SoundVibrationSwitches {
public:
    ::game::UIManager* UIManager = nullptr;

    void Show();
    // Also the resume control.
    void Dismiss();
    void OnRestart();
    void OnSoundChange(bool isChanged);
    void OnVibrationChange(bool isChanged);
    void OnShare();
    void OnRateUs();
    // The home control: the menu closes and the home screen comes up over the game.
    void OnHome();
};

}  // namespace game
