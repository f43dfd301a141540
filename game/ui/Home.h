// The home screen: a big play control over the board and the best score. Start-up dismisses
// it once play has begun; the board's Pause() shows it again during a game, and then its
// play control takes the player back to the running game rather than starting one.
#pragma once

#include "engine/UIText.h"
#include "game/ui/ScreenView.h"

namespace game {

class UIManager;

class Home : public ScreenView {
public:
    ::game::UIManager* UIManager = nullptr;
    engine::UIText* currentStarText = nullptr;
    engine::UIText* bestScoreText = nullptr;  // refreshed whenever the screen comes up

    void Start() override;
    void Show();
    void Dismiss();
    // The play control.
    void OnPlay();
    void OnSetting() {}
    void OnAddStar() {}

private:
    bool heldBoard_ = false;  // this screen paused the pieces and must release them
};

}  // namespace game
