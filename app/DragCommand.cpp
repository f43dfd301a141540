/*
 * Turns a drag line into a step that the script calls frame after frame until it returns true.
 * Parse checks the numbers when the script is read and returns a DragRun, which meets the board
 * only when it runs. The run waits for the piece, plans and presses in one frame, sends one
 * planned move a frame, then the release, and last watches the board until it is quiet. A drag
 * that cannot be made is logged and ends the step, so the script carries on.
 */
#include "app/DragCommand.h"

#include <optional>
#include <utility>

#include "app/PieceDrag.h"
#include "engine/Debug.h"
#include "game/board/GameBoard.h"
#include "game/board/Pattern.h"

namespace app {

namespace {

// A landed piece waits 0.06 s before drop resolution starts; this many quiet frames in a
// row mean the move is over.
constexpr int kQuietFrames = 8;

bool BoardTakesInput(const game::GameBoard& board) {
    return !board.IsEventPause() && !board.IsMagicBoxOpen() && !board.IsGameEnd();
}

bool BoardIsBusy(game::GameBoard& board) {
    bool busy = board.IsEventPause();
    for (const game::Pattern* piece : board.AllPatterns()) {
        busy = busy || piece->isMovingToPosition;
    }
    return busy;
}

// One run of a drag line, a step before each frame.
class DragRun {
public:
    DragRun(int slot, int x, int y) : slot_(slot), x_(x), y_(y) {}

    bool operator()(Script& script) {
        game::GameBoard* board = game::GameBoard::Instance();
        if (board == nullptr) {
            return Skip(script, "there is no board to drag on");
        }
        switch (phase_) {
            case Phase::WaitForPiece: return WaitForPiece(script, *board);
            case Phase::Move: return Move(script);
            case Phase::Release:
                script.Release(plan_->release);
                phase_ = Phase::Settle;
                frames_ = 0;
                return false;
            case Phase::Settle: return Settled(*board);
        }
        return true;
    }

private:
    enum class Phase { WaitForPiece, Move, Release, Settle };

    bool WaitForPiece(Script& script, game::GameBoard& board) {
        const game::Pattern* piece = PieceDrag::WaitingPiece(board, slot_);
        const bool ready =
            piece != nullptr && piece->IsEnablePattern() && !piece->isMovingToPosition && BoardTakesInput(board);
        // Tested before the wait below, since a finished game takes no input and the run would
        // otherwise count out all its waiting frames.
        if (board.IsGameEnd()) {
            return Skip(script, "the game is over");
        }
        // An empty slot on a quiet board stays empty until the other two are used.
        if (piece == nullptr && !BoardIsBusy(board) && BoardTakesInput(board)) {
            return Skip(script, "slot " + std::to_string(slot_) + " has no piece waiting");
        }
        if (!ready) {
            return ++frames_ > DragCommand::kMaxWaitFrames ? Skip(script, "the piece never became ready") : false;
        }
        std::string error;
        // Plan and press fall in the same frame: the path starts from where the piece stands now,
        // so the piece must not move in between.
        plan_ = PieceDrag::PlanDrag(board, slot_, x_, y_, &error);
        if (!plan_) {
            return Skip(script, error);
        }
        script.Press(plan_->press);
        phase_ = Phase::Move;
        return false;
    }

    bool Move(Script& script) {
        script.Move(plan_->moves[nextMove_++]);
        if (nextMove_ == plan_->moves.size()) {
            phase_ = Phase::Release;
        }
        return false;
    }

    bool Settled(game::GameBoard& board) {
        // One busy frame starts the quiet count again. At 60 frames a second eight quiet frames
        // last about 0.13 s, longer than the 0.06 s wait. frames_ was reset at the release, so
        // settling has a limit of its own, and reaching it ends the step without a warning.
        quiet_ = BoardIsBusy(board) ? 0 : quiet_ + 1;
        return quiet_ >= kQuietFrames || ++frames_ > DragCommand::kMaxWaitFrames;
    }

    bool Skip(const Script& script, const std::string& reason) const {
        engine::Debug::LogWarning(script.Where() + ": drag skipped: " + reason);
        return true;
    }

    int slot_;
    int x_;
    int y_;
    Phase phase_ = Phase::WaitForPiece;
    std::optional<PieceDrag::Plan> plan_;
    std::size_t nextMove_ = 0;
    int frames_ = 0;
    int quiet_ = 0;
};

}  // namespace

void DragCommand::Register(Script& script) { script.AddCommand("drag", &DragCommand::Parse); }

Script::Action DragCommand::Parse(const Script::Arguments& arguments, std::string* error) {
    if (!Script::ExpectArgumentCount(arguments, 3, "drag SLOT X Y", error)) {
        return {};
    }
    const std::optional<int> slot = Script::ReadWholeNumber(arguments[0], "drag: SLOT", error);
    const std::optional<int> x = slot ? Script::ReadWholeNumber(arguments[1], "drag: X", error) : std::nullopt;
    const std::optional<int> y = x ? Script::ReadWholeNumber(arguments[2], "drag: Y", error) : std::nullopt;
    // Each number is read only if the one before it was good, so y stands for all three and the
    // first error is the one reported.
    if (!y) {
        return {};
    }
    if (*slot < 0 || *slot > 2) {
        if (error != nullptr) {
            *error = "drag: SLOT must be 0, 1 or 2, not " + arguments[0];
        }
        return {};
    }
    // X and Y are not checked against the board here; PlanDrag refuses a cell that does not exist
    // when the step runs.
    return DragRun(*slot, *x, *y);
}

}  // namespace app
