// How a settled move ends, once the game-over test has run: an ad break when one is due
// (timed by the configuration record; a calm card and its sound, nothing else), the plain
// end of the move, or the game-over sequence: the waiting pieces grey out cell by cell, the
// second-chance view counts down with the score, the filled cells grey out in random order
// and the saved game is erased. The second chance is ours to grant: the view's "Continue"
// control gives it once per game, free; a granted second chance clears random filled cells
// with the removal effects until a waiting piece fits, and play goes on.
#pragma once

#include "engine/Routine.h"

namespace game {

class GameBoard;

class GameOverSequence {
public:
    explicit GameOverSequence(GameBoard& board) : board_(board) {}

    // The last part of the settle step when it is more than freeing input: the game-over
    // sequence, or an ad break when one is due. An empty handle when neither runs.
    engine::RoutineHandle StartSettleBranch(bool over);
    // A rebuild of the board ends whatever of the sequence still runs.
    void Stop();
    bool IsAdBreakDue() const;

    engine::Routine WaitForRechance();
    engine::Routine DisableAdBreak(float time);
    void OnDismissPlayAdForRechance();
    // The second-chance view's "Continue" control.
    void OnContinue();
    // A new game: the second chance can be granted again.
    void Reset();

    bool IsRechanceShowing() const;
    // The sequence has run to its end; the game waits for a restart.
    bool IsFinished() const { return isFinished_; }

private:
    engine::Routine AdBreak();
    engine::Routine GameOver();
    engine::Routine ClearUntilAPieceFits();
    void GreyOutWaitingPieces();
    void ShowCountdown(float secondsLeft) const;

    GameBoard& board_;
    engine::RoutineHandle branch_;
    engine::RoutineHandle inner_;  // the second-chance wait or the clearing, while it runs
    engine::RoutineHandle hide_;   // the ad-break card's hiding
    bool isRechanceUsed_ = false;
    bool isFinished_ = false;
};

}  // namespace game
