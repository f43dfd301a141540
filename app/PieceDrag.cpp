/*
 * Works out a pointer path from the board as it stands at the call. PlanDrag finds the piece and
 * the target cell, predicts where the lift puts the piece, and solves for the pointer position
 * that carries it from there to the target. It does not ask whether the piece fits on that cell.
 */
#include "app/PieceDrag.h"

#include <utility>

#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/board/Plateform.h"

namespace app {

namespace {

// Mirrors the piece's lift: up 1.5, and a wide piece near a screen edge pulled 0.8 inwards.
engine::Vector2 LiftedPosition(game::Pattern& piece) {
    // The side is judged from the position before the lift. A piece at (2, -4) whose MaxX equals
    // PatternMaxRow goes to (1.2, -2.5); at x = 1.5 exactly it is not pulled.
    engine::Vector2 p = piece.transform().position().xy();
    const game::PatternData& data = piece.PatternDatum();
    if (p.x > 1.5F && data.MaxX() == game::Pattern::PatternMaxRow) {
        p.x -= 0.8F;
    } else if (p.x < -1.5F && data.MinX() == -game::Pattern::PatternMaxRow) {
        p.x += 0.8F;
    }
    p.y += 1.5F;
    return p;
}

game::GridCell* BoardCell(game::GameBoard& board, int x, int y) {
    for (game::GridCell* cell : board.GridCells()) {
        if (cell->X == x && cell->Y == y) {
            return cell;
        }
    }
    return nullptr;
}

std::optional<PieceDrag::Plan> Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return std::nullopt;
}

}  // namespace

game::Pattern* PieceDrag::WaitingPiece(game::GameBoard& board, int slot) {
    const game::Plateform* plateform = board.plateform;
    if (plateform == nullptr || slot < 0 || slot >= static_cast<int>(plateform->PatternSpawnPoints.size())) {
        return nullptr;
    }
    const game::SpawnPoint* spawnPoint = plateform->PatternSpawnPoints[static_cast<std::size_t>(slot)];
    for (game::Pattern* piece : board.SpawnPatterns()) {
        // Pieces are matched to the slot by their spawn point's address, not by their order in the
        // list.
        if (piece != nullptr && piece->SpawnPoint() == spawnPoint && !piece->IsPlaced()) {
            return piece;
        }
    }
    return nullptr;
}

std::optional<PieceDrag::Plan> PieceDrag::PlanDrag(game::GameBoard& board, int slot, int cellX, int cellY,
                                                   std::string* error) {
    if (slot < 0 || slot > 2) {
        return Fail(error, "there is no slot " + std::to_string(slot) + " (the slots are 0, 1 and 2)");
    }
    game::Pattern* piece = WaitingPiece(board, slot);
    if (piece == nullptr) {
        return Fail(error, "slot " + std::to_string(slot) + " has no waiting piece");
    }
    const game::GridCell* target = BoardCell(board, cellX, cellY);
    if (target == nullptr) {
        return Fail(error, "the board has no cell " + std::to_string(cellX) + " " + std::to_string(cellY));
    }

    Plan plan;
    plan.press = piece->transform().position().xy();
    // The piece stands at pointer + (lifted - press) + (pointer - press) / (7, 5); solve for
    // the pointer that puts it on the target.
    const engine::Vector2 away = target->transform().position().xy() - LiftedPosition(*piece);
    // With d = pointer - press, the piece moves d + d / 7 across and d + d / 5 up, that is 8/7 and
    // 6/5 of d, so away is multiplied by the inverse. For away (4, 3), d is (3.5, 2.5): 3.5 + 0.5
    // = 4 and 2.5 + 0.5 = 3.
    const engine::Vector2 end = plan.press + engine::Vector2{away.x * 7.0F / 8.0F, away.y * 5.0F / 6.0F};
    for (int step = 1; step <= kMoveSteps; ++step) {
        // The cast keeps the division in floats; in whole numbers the first five steps would all
        // give 0 and stay on the press.
        plan.moves.push_back(plan.press + (end - plan.press) * (static_cast<float>(step) / kMoveSteps));
    }
    plan.release = end;
    return plan;
}

}  // namespace app
