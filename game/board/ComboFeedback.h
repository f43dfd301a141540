// What a move that clears cells earns and shows: the line bonus for the move's line count,
// the clapping sound, the praise sprite placed over the dropped piece (kept readable near
// the screen edges) and the floating "+" text of the bonus.
#pragma once

#include "engine/Math.h"

namespace game {

class GameBoard;

class ComboFeedback {
public:
    explicit ComboFeedback(GameBoard& board) : board_(board) {}

    // The line bonus for a move counting this many lines (0 outside the table).
    static int BreakPoint(int totalRowColumn);

    // Plays the clap, shows the praise and the point text; answers the line bonus.
    int Show(int totalRowColumn, engine::Vector3 piecePosition);

private:
    void ShowPraise(engine::Vector3 piecePosition);
    void ShowPointText(int points, engine::Vector3 piecePosition);

    GameBoard& board_;
};

}  // namespace game
