/*
 * Show sets the board's event pause and Dismiss clears it, so each path out of the menu has to go
 * through Dismiss or the pieces stay held. Restart and home combine Dismiss with a call on the
 * board, in opposite orders.
 */
#include "game/ui/GamePause.h"

#include <string>

#include "engine/Application.h"
#include "game/android/NativeShare.h"
#include "game/audio/Vibration.h"
#include "game/board/GameBoard.h"
#include "game/services/GameUtility.h"
#include "game/storage/PreferenceManager.h"
#include "game/ui/AppUpdate.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr int kIconWhenOn = 0;  // the menu's icon sheets put "on" first

// Folds a missing manager and a missing board into one null, so callers need a single check.
GameBoard* BoardOf(const UIManager* manager) { return manager != nullptr ? manager->gameBoard : nullptr; }
}  // namespace

void GamePause::Show() {
    if (GameBoard* board = BoardOf(UIManager); board != nullptr) {
        board->SetIsEventPause(true);
    }
    OnSoundChange(false);
    OnVibrationChange(false);
    SetShown(true);
}

void GamePause::Dismiss() {
    if (GameBoard* board = BoardOf(UIManager); board != nullptr) {
        board->SetIsEventPause(false);
    }
    SetShown(false);
    StopAllRoutines();
}

void GamePause::OnRestart() {
    // The board restarts while the pieces are still held; the Dismiss that follows frees them.
    if (GameBoard* board = BoardOf(UIManager); board != nullptr) {
        board->OnRestart();
    }
    Dismiss();
}

void GamePause::OnSoundChange(bool isChanged) { ApplySoundSwitch(isChanged, kIconWhenOn); }

void GamePause::OnVibrationChange(bool isChanged) {
    const bool on = ApplyVibrationSwitch(isChanged, kIconWhenOn);
    // Feedback is requested only for a change, so the refresh in Show does not ask for a
    // vibration.
    if (isChanged) {
        Vibration::Vibrate(FeedbackType::SelectionChange, on);
    }
}

void GamePause::OnShare() {
    const GameUtility* utility = GameUtility::Instance();
    const std::string message =
        utility != nullptr && utility->GameData() ? utility->GameData()->userData.shareMessage : std::string();
    NativeShare().SetText(message).Share();
}

void GamePause::OnRateUs() { engine::Application::OpenURL(AppUpdate::StorePageUrl()); }

void GamePause::OnHome() {
    // The hold must be released first. Home::Show claims the pause only if the board is not
    // already held; with the order reversed it would not claim it, and this Dismiss would free the
    // pieces beneath the home screen.
    Dismiss();
    if (GameBoard* board = BoardOf(UIManager); board != nullptr) {
        board->Pause();
    }
}

}  // namespace game
