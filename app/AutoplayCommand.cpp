/*
 * Turns an "autoplay N" line into an action that is called again and again until it answers true.
 * A call either carries on the drag in progress or, when none is left, looks for the next fitting
 * move and prepares a drag for it. The count of moves left drops when a drag finishes, and a
 * separate count of waiting calls keeps a stuck board from holding up the script forever.
 */
#include "app/AutoplayCommand.h"

#include <optional>
#include <vector>

#include "app/DragCommand.h"
#include "app/PieceDrag.h"
#include "engine/Debug.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/ui/GameOver.h"
#include "game/ui/UIManager.h"

namespace app {

namespace {

// A slot from 0 to 2 and the X and Y of the target cell, in the order the drag command takes them.
struct Move {
    int slot;
    int x;
    int y;
};

// The first place where a waiting piece fits, if any piece is waiting and fits.
std::optional<Move> FirstFit(game::GameBoard& board) {
    for (int slot = 0; slot < 3; ++slot) {
        game::Pattern* piece = PieceDrag::WaitingPiece(board, slot);
        if (piece == nullptr || !piece->IsEnablePattern()) {
            continue;
        }
        for (game::GridCell* cell : board.GridCells()) {
            const std::size_t matched = board.GetMatchedGridCells(cell, piece, false).size();
            // The whole piece must match: a piece of 4 cells with 3 matched is passed over. The
            // test for more than 0 keeps a piece without cells from counting as a fit through 0 ==
            // 0.
            if (matched > 0 && matched == piece->PatternDatum().cellData.size()) {
                return Move{slot, cell->X, cell->Y};
            }
        }
    }
    return std::nullopt;
}

// Without a UIManager no screen can come, so the answer is true and the run does not wait for one.
bool GameOverShown(const game::GameBoard& board) {
    return board.UIManager == nullptr || (board.UIManager->gameOver != nullptr && board.UIManager->gameOver->IsShow());
}

class AutoplayRun {
public:
    explicit AutoplayRun(int moves) : movesLeft_(moves) {}

    bool operator()(Script& script) {
        game::GameBoard* board = game::GameBoard::Instance();
        if (board == nullptr) {
            engine::Debug::LogWarning(script.Where() + ": autoplay skipped: there is no board");
            return true;
        }
        if (drag_) {
            if (!drag_(script)) {
                return false;
            }
            drag_ = nullptr;
            --movesLeft_;
        }
        // Tested before the moves left, so a last move that ends the game still waits for the
        // screen. The wait gives up on the call that brings waited_ to 1201.
        if (board->IsGameEnd()) {
            // The sequence runs on; the line ends with its screen.
            return GameOverShown(*board) || ++waited_ > AutoplayCommand::kMaxGameOverFrames;
        }
        if (movesLeft_ <= 0) {
            return true;
        }
        const std::optional<Move> move = FirstFit(*board);
        if (!move) {
            // Between moves (pieces flying, new ones appearing) nothing may be ready yet.
            return ++waited_ > AutoplayCommand::kMaxGameOverFrames;
        }
        // Both waits share this counter; finding a move starts it afresh.
        waited_ = 0;
        std::string error;
        drag_ =
            DragCommand::Parse({std::to_string(move->slot), std::to_string(move->x), std::to_string(move->y)}, &error);
        return false;
    }

private:
    int movesLeft_;
    int waited_ = 0;
    Script::Action drag_;
};

}  // namespace

void AutoplayCommand::Register(Script& script) { script.AddCommand("autoplay", &AutoplayCommand::Parse); }

// An empty action means failure, with the reason in *error when error is not null. The argument
// count is checked first because the later lines read arguments[0]; "autoplay 0" reads as a number
// but is refused.
Script::Action AutoplayCommand::Parse(const Script::Arguments& arguments, std::string* error) {
    if (!Script::ExpectArgumentCount(arguments, 1, "autoplay N", error)) {
        return {};
    }
    const std::optional<int> moves = Script::ReadWholeNumber(arguments[0], "autoplay: N", error);
    if (!moves) {
        return {};
    }
    if (*moves < 1) {
        if (error != nullptr) {
            *error = "autoplay: N must be 1 or more, not " + arguments[0];
        }
        return {};
    }
    return AutoplayRun(*moves);
}

}  // namespace app
