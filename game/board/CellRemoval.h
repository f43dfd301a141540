// Clearing board cells one per frame with effects: each cleared cell bursts (a bloom in
// the dropped piece's colour, shards and dust from the board's effect pools) while its
// piece cell shrinks away; then the board cell is empty, the cell has left its piece and
// the cell's name has left the board's list of running removals.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Prefab.h"
#include "engine/Routine.h"

namespace game {

class GameBoard;
class GridCell;
class Pattern;

class CellRemoval {
public:
    explicit CellRemoval(GameBoard& board) : board_(board) {}

    // Routines the board runs as its own; a delay of 0 (or less) waits one frame between
    // cells.
    engine::Routine RemoveCells(engine::Ref<Pattern> dropedPattern, std::vector<engine::Ref<GridCell>> gridCells,
                                float delay);
    engine::Routine ResizeCell(engine::Vector2 targetScale, engine::Ref<GridCell> gridCell);

    // Makes one of each removal effect ahead, inactive, so the first clear of a game makes
    // none and the renderer can ready their pictures while the board waits for a move.
    void PrepareEffects();

private:
    void PlayRemovalEffects(int colourIndex, engine::Vector3 position);
    // An idle effect from its pool, or a new one made from its prefab.
    engine::GameObject* TakeBloom(int colourIndex);
    engine::GameObject* TakeShards();
    engine::GameObject* TakeDust();
    engine::GameObject* CloneAtRoot(const engine::Prefab& prefab);

    GameBoard& board_;
};

}  // namespace game
