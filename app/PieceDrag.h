// Plans a drag of the piece waiting in an ordinary slot onto a board cell, as a player's
// finger would make it: a press on the piece, a few moves, a release. The path allows for
// the lift above the finger and for the piece running ahead of it, so that the piece's
// anchor cell ends over the chosen board cell. Used by the script's "drag" command and by
// the scenario tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace game {
class GameBoard;
class Pattern;
}  // namespace game

namespace app {

class PieceDrag {
public:
    static constexpr int kMoveSteps = 6;

    struct Plan {
        engine::Vector2 press;               // world units
        std::vector<engine::Vector2> moves;  // one a frame; the last one is where the release is
        engine::Vector2 release;
    };

    // The ordinary piece still waiting in slot 0..2, or null.
    static game::Pattern* WaitingPiece(game::GameBoard& board, int slot);

    // Null, with the reason in *error, for a slot outside 0..2, a slot with no waiting
    // piece or a board cell that does not exist.
    static std::optional<Plan> PlanDrag(game::GameBoard& board, int slot, int cellX, int cellY, std::string* error);
};

}  // namespace app
