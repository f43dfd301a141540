/*
 * Tests whether the waiting pieces can still be played and runs what follows as routines on the
 * board, spread over many frames. StartSettleBranch puts the game-over sequence ahead of an ad
 * break, and the handles of the routines are kept so that Stop can end them. The second-chance
 * wait and the "Continue" control work through shared state: OnContinue sets isRewarded and hides
 * the view, the wait ends when it finds the view gone, and GameOver then reads isRewarded to
 * choose between clearing cells and ending the game. Reset has to come before a new game, or
 * isRechanceUsed_ keeps the second chance from being offered.
 */
#include "game/board/GameOverSequence.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/UIText.h"
#include "game/audio/AudioManager.h"
#include "game/audio/FeedbackType.h"
#include "game/audio/SoundName.h"
#include "game/audio/Vibration.h"
#include "game/board/Cell.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/board/RestingArt.h"
#include "game/storage/PreferenceManager.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

constexpr float kAdBreakLead = 0.5F;   // real seconds before the card shows
constexpr float kAdBreakShown = 0.5F;  // waited twice before the hiding is scheduled
// Counted from the end of both kAdBreakShown waits, so the card is up for 0.5 + 0.5 + 3.0 = 4
// seconds.
constexpr float kAdBreakHide = 3.0F;
constexpr float kBeforeRechance = 0.3F;
constexpr float kRechanceSeconds = 4.9F;
constexpr float kGameOverLength = 1.3F;

void Play(AudioManager* audio, SoundName sound) {
    if (audio != nullptr) {
        audio->PlayOnShot(sound);
    }
}

std::vector<GridCell*> FilledCells(GameBoard& board) {
    std::vector<GridCell*> filled;
    for (GridCell* cell : board.GridCells()) {
        if (cell->IsFilled()) {
            filled.push_back(cell);
        }
    }
    return filled;
}

// Removes the picked cell from the list, so repeated calls reach each cell once. The list must not
// be empty, and Range has to leave out its upper bound: with 3 cells the index must be 0, 1 or 2.
GridCell* TakeRandom(std::vector<GridCell*>& cells) {
    const auto pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(cells.size())));
    GridCell* cell = cells[pick];
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(pick));
    return cell;
}

}  // namespace

// The game-over test: true when no ordinary piece waiting in a slot fits anywhere. Pieces
// that fit nowhere are dimmed; when one piece alone fits, and in one place only, that
// place is hinted.
bool GameOverSequence::IsGameOver(bool highlightSingleMatch) {
    board_.singleMatchPatternCells.clear();
    // Stays true until some piece finds a place, so it is also true when no piece is waiting.
    bool result = true;
    int fitting = 0;
    bool single = false;
    for (Pattern* piece : board_.SpawnPatterns()) {
        int places = 0;
        std::vector<GridCell*> onlyPlace;
        for (GridCell* empty : board_.GridCells()) {
            if (empty->IsFilled()) {
                continue;
            }
            const std::vector<GridCell*>& fit = board_.GetMatchedGridCells(empty, piece, false);
            if (fit.empty()) {
                continue;
            }
            // Kept as a copy, so the cells outlast the next GetMatchedGridCells call whatever the
            // board does with its list.
            onlyPlace = fit;
            result = false;
            // Two places are enough to know that this piece needs no hint, so the search stops
            // there.
            if (++places == 2) {
                break;
            }
        }
        if (places == 0) {
            piece->DisableCellSprite();
            continue;
        }
        if (places == 1) {
            // A later piece with a single place overwrites this. The hint is drawn just when one
            // piece fits, and then the cells are that piece's.
            board_.singleMatchPatternCells = onlyPlace;
            single = true;
        }
        piece->EnableCellSprite();
        ++fitting;
    }
    // One piece fits, and in one place only: show the player where.
    if (fitting == 1 && highlightSingleMatch && single) {
        for (GridCell* cell : board_.singleMatchPatternCells) {
            cell->ShowFace(board_.highlightEmptyGridCellSprite);
        }
        board_.isSingleMatchFound = true;
    }
    return result;
}

// Without a source or a policy no break is due. Otherwise the time since the last one decides:
// with adBreakTime 180 and a break seen at 100, the next is due from 280 on.
bool GameOverSequence::IsAdBreakDue() const {
    if (!board_.adBreakSource) {
        return false;
    }
    const std::optional<AdBreakPolicy> policy = board_.adBreakSource();
    return policy && !policy->isAdFreeUser &&
           engine::Time::Now() - board_.lastAdSeenTime >= static_cast<float>(policy->adBreakTime);
}

engine::RoutineHandle GameOverSequence::StartSettleBranch(bool over) {
    if (over) {
        branch_ = board_.StartRoutine(GameOver());
    } else if (IsAdBreakDue()) {
        branch_ = board_.StartRoutine(AdBreak());
    } else {
        // Clears the handle of an earlier branch, so the caller does not take a finished one for a
        // new one.
        branch_ = {};
    }
    return branch_;
}

void GameOverSequence::Stop() {
    board_.StopRoutine(inner_);
    board_.StopRoutine(branch_);
    board_.StopRoutine(hide_);
    // The stopped routines can no longer tidy up after themselves, so the view, the countdown
    // sound and the card are put away here.
    OnDismissPlayAdForRechance();
    if (board_.adBreakView != nullptr) {
        board_.adBreakView->SetActive(false);
    }
}

// Input stays blocked until the card has gone; the chest waits for the next move.
engine::Routine GameOverSequence::AdBreak() {
    co_await engine::WaitForSecondsRealtime{kAdBreakLead};
    Play(board_.audioManager, SoundName::AdBreak);
    if (board_.adBreakView != nullptr) {
        board_.adBreakView->SetActive(true);
    }
    co_await engine::WaitForSecondsRealtime{kAdBreakShown};
    co_await engine::WaitForSecondsRealtime{kAdBreakShown};
    // Runs on its own, so this routine ends after about 1.5 seconds while the card is still up.
    // DisableAdBreak is what frees input again.
    hide_ = board_.StartRoutine(DisableAdBreak(kAdBreakHide));
    board_.lastAdSeenTime = engine::Time::Now();
    board_.UpdateGameProgressData();
}

engine::Routine GameOverSequence::DisableAdBreak(float time) {
    co_await engine::WaitForSecondsRealtime{time};
    if (board_.adBreakView != nullptr) {
        board_.adBreakView->SetActive(false);
    }
    board_.SetIsEventPause(false);
}

engine::Routine GameOverSequence::GameOver() {
    board_.isRewarded = false;
    // No move comes while the game-over sequence runs: the move's sheets may go while the
    // second-chance view shows, and come back if a second chance is granted.
    RestingArt::SetMoveArtResting(true);
    Vibration::Vibrate(FeedbackType::ImpactLight, PreferenceManager::IsVibrationOn());
    Play(board_.audioManager, SoundName::GameoverRechance);
    // Copies of both lists are walked, because the loop is suspended between cells and the
    // originals could change meanwhile.
    for (Pattern* piece : std::vector<Pattern*>(board_.SpawnPatterns())) {
        for (Cell* cell : std::vector<Cell*>(piece->Cells())) {
            cell->ShowSprite(cell->disabledSprite);
            // Two frames per cell set the pace: nine waiting cells take 18 frames.
            co_await engine::NextFrame{};
            co_await engine::NextFrame{};
        }
    }
    co_await engine::WaitForSecondsRealtime{kBeforeRechance};

    // Offered once per game: a second stuck board ends the game at once.
    if (!isRechanceUsed_) {
        // Kept in inner_ as well as awaited, so that Stop can end the nested routine too.
        inner_ = board_.StartRoutine(WaitForRechance());
        co_await inner_;
    }
    // Set by OnContinue during the wait. When the wait was skipped it is still false from the top
    // of this routine, and the game ends.
    if (board_.isRewarded) {
        isRechanceUsed_ = true;
        RestingArt::SetMoveArtResting(false);
        inner_ = board_.StartRoutine(ClearUntilAPieceFits());
        co_await inner_;
        co_return;
    }

    board_.SetIsGameEnd(true);
    Play(board_.audioManager, SoundName::Gameover);
    std::vector<GridCell*> filled = FilledCells(board_);
    const float start = engine::Time::Now();
    while (!filled.empty()) {
        GridCell* cell = TakeRandom(filled);
        cell->Cell->ShowSprite(cell->Cell->disabledSprite);
        co_await engine::NextFrame{};
    }
    // Greying takes a frame per cell, so its length depends on the board; this pads it to 1.3
    // seconds. If it took 0.8, another 0.5 is waited; past 1.3 nothing is added.
    const float rest = kGameOverLength - (engine::Time::Now() - start);
    if (rest > 0.0F) {
        co_await engine::WaitForSeconds{rest};
    }
    if (board_.UIManager != nullptr) {
        board_.UIManager->OnGameOver();
    }
    board_.EraseSavedGame();
    // Ending the pause does not free the pieces: they also refuse input while the board reports
    // the game as ended.
    board_.SetIsEventPause(false);
    isFinished_ = true;
}

// One random filled cell at a time, each removed with its effects, until a waiting piece
// fits again; then the pieces show their own faces, play goes on and the game is saved.
engine::Routine GameOverSequence::ClearUntilAPieceFits() {
    // No hint is asked for while cells are still going; the test after the loop draws it on the
    // final board.
    while (board_.IsGameOver(false)) {
        std::vector<GridCell*> filled = FilledCells(board_);
        if (filled.empty()) {
            break;
        }
        GridCell* cell = TakeRandom(filled);
        // Registered before the removal starts, so the wait below cannot pass before the effects
        // have run. It lasts until processIds is empty again.
        board_.processIds.push_back(cell->gameObject().name());
        board_.StartRoutine(board_.RemoveCells(cell->Cell->Pattern, {cell}, 0.0F));
        while (!board_.processIds.empty()) {
            co_await engine::NextFrame{};
        }
        board_.RemoveSpentPieces(nullptr, false);
    }
    // Undoes the disabled faces that GameOver gave these cells one by one.
    for (Pattern* piece : board_.SpawnPatterns()) {
        for (Cell* cell : piece->Cells()) {
            cell->ResetDefaultSprite();
        }
    }
    // IsGameOver sets this flag but does not clear it, so an old hint has to be dropped before the
    // last test.
    board_.isSingleMatchFound = false;
    board_.IsGameOver(true);
    board_.SetIsEventPause(false);
    board_.UpdateGameProgressData();
}

engine::Routine GameOverSequence::WaitForRechance() {
    board_.isWaitForCloseAd = false;
    if (board_.rechance != nullptr) {
        board_.rechance->SetActive(true);
    }
    if (board_.currentScoreRechanceText != nullptr) {
        board_.currentScoreRechanceText->text = std::to_string(PreferenceManager::CurrentScore());
    }
    const float start = engine::Time::Now();
    Play(board_.audioManager, SoundName::Countdown);
    while (true) {
        const float elapsed = engine::Time::Now() - start;
        // The view being hidden, by OnContinue or otherwise, ends the wait. The time limit counts
        // just while isWaitForCloseAd is false. With no view at all the wait ends on its first
        // pass, unrewarded.
        if (!IsRechanceShowing() || (!board_.isWaitForCloseAd && elapsed > kRechanceSeconds)) {
            OnDismissPlayAdForRechance();
            co_return;
        }
        ShowCountdown(kRechanceSeconds - elapsed);
        co_await engine::NextFrame{};
    }
}

// Rounds up and stops at 1, so 0 is not shown: 4.9 seconds left reads 5, 2.9 reads 3, and 0 or
// less reads 1.
void GameOverSequence::ShowCountdown(float secondsLeft) const {
    if (board_.rechanceCountdownText != nullptr) {
        board_.rechanceCountdownText->text = std::to_string(std::max(1, static_cast<int>(std::ceil(secondsLeft))));
    }
}

bool GameOverSequence::IsRechanceShowing() const { return board_.rechance != nullptr && board_.rechance->activeSelf(); }

void GameOverSequence::OnDismissPlayAdForRechance() {
    board_.isWaitForCloseAd = false;
    if (board_.rechance != nullptr) {
        board_.rechance->SetActive(false);
    }
    if (board_.audioManager != nullptr) {
        board_.audioManager->Stop(SoundName::Countdown);
    }
}

// Ignored once the view is hidden or the second chance is used, so a late or repeated press grants
// nothing. The reward is set before the view is hidden, because the hidden view is what lets
// GameOver go on and read it.
void GameOverSequence::OnContinue() {
    if (!IsRechanceShowing() || isRechanceUsed_) {
        return;
    }
    board_.isRewarded = true;
    OnDismissPlayAdForRechance();
}

void GameOverSequence::Reset() {
    isRechanceUsed_ = false;
    isFinished_ = false;
}

}  // namespace game
