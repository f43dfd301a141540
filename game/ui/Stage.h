// A level-list screen that nothing opens or fills yet; it keeps the screen shape so a later
// level mode can use it.
#pragma once

#include "engine/GameObject.h"
#include "engine/UIText.h"
#include "game/ui/ScreenView.h"

namespace game {

class UIManager;

class Stage : public ScreenView {
public:
    ::game::UIManager* UIManager = nullptr;
    engine::UIText* titleText = nullptr;
    engine::UIText* currentStarText = nullptr;
    engine::GameObject* scrollContent = nullptr;

    void Show() { SetShown(true); }
    void Dismiss() { SetShown(false); }
    void OnBack() {}
    void OnAddStar() {}
};

}  // namespace game
