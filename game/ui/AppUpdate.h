// The update dialog that start-up opens instead of play: a forced or due update, or no
// network where offline play is not allowed. Its update control opens the store page; in
// the cases where that control is disabled, the message itself carries the store link, so
// the player can always reach the update.
#pragma once

#include "engine/GameObject.h"
#include "engine/UIButton.h"
#include "engine/UIText.h"
#include "game/ui/ScreenView.h"

namespace game {

struct AppUpdateData;
class UIManager;

class AppUpdate : public ScreenView {
public:
    ::game::UIManager* UIManager = nullptr;
    engine::UIText* title = nullptr;
    engine::UIText* message = nullptr;
    engine::UIButton* upateNow = nullptr;
    engine::UIButton* skipNow = nullptr;

    void Show(const AppUpdateData& appUpdateData);
    void Dismiss();
    void OnUpdateNow();
    // Closes the dialog; the scene also binds it to starting play, since the update was only
    // offered.
    void OnSkip();

    // The store's app page: the store page prefix followed by the package identifier.
    static std::string StorePageUrl();

private:
    void BlockUpdateButton();
};

}  // namespace game
