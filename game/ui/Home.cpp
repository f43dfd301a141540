#include "game/ui/Home.h"

#include <string>

#include "game/board/GameBoard.h"
#include "game/storage/PreferenceManager.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
void ShowBestScore(engine::UIText* label) {
    if (label != nullptr) {
        label->text = std::to_string(PreferenceManager::BestScore());
    }
}
}  // namespace

void Home::Start() { ShowBestScore(bestScoreText); }

void Home::Show() {
    SetShown(true);
    ShowBestScore(bestScoreText);
    // Reached during a game: the card lies over the board, so pieces wait until it goes.
    GameBoard* board = UIManager != nullptr ? UIManager->gameBoard : nullptr;
    if (board != nullptr && UIManager->IsPlayStarted() && !board->IsEventPause()) {
        board->SetIsEventPause(true);
        heldBoard_ = true;
    }
}

void Home::Dismiss() {
    SetShown(false);
    if (heldBoard_) {
        heldBoard_ = false;
        if (GameBoard* board = UIManager != nullptr ? UIManager->gameBoard : nullptr; board != nullptr) {
            board->SetIsEventPause(false);
        }
    }
}

void Home::OnPlay() {
    Dismiss();
    if (UIManager == nullptr || UIManager->gameBoard == nullptr) {
        return;
    }
    // A running game goes on where it stood; only a board that has not started plays anew.
    if (UIManager->IsPlayStarted()) {
        return;
    }
    UIManager->PlayGame();
}

}  // namespace game
