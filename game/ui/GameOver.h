// The game-over card: the score counting up, the best score, the new-best badge, restart,
// the sound and vibration switches, share (with a picture of the screen) and rating. The
// end of its animation keeps the interstitial counter; no advertisement is ever shown.
#pragma once

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/UIText.h"
#include "game/ui/ScreenView.h"
#include "game/ui/SoundVibrationSwitches.h"

namespace game {

class UIManager;

class GameOver : public ScreenView, public SoundVibrationSwitches {
public:
    ::game::UIManager* UIManager = nullptr;
    engine::Animator* animator = nullptr;
    engine::GameObject* newText = nullptr;
    engine::UIText* currentScoreText = nullptr;
    engine::UIText* bestScoreText = nullptr;

    int PreviousBestScore = 0;  // the best score as it stood when this game began

    void Show();
    void Dismiss();
    void OnRestart();
    void OnSoundChange(bool isChanged);
    void OnVibrationChange(bool isChanged);
    void OnShare();
    void OnRateUs();
    void OnSetting() {}
    void OnAddStar() {}
    void OnRemoveAd() {}
    void OnGameOverAnimCompleted();
};

}  // namespace game
