// Where a dragged piece would land: the board cell closest to its anchor that may receive
// it, the board cells its cells would take, and the previews of that placement (the
// piece's shadow, or every line it would complete in its highlight colour; a cross
// laser's whole row and column). The same search without previews is the fit test of the
// game-over test. Works on the board controller's cells and its one working list.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace game {

class GameBoard;
class GridCell;
class Pattern;

class PlacementMatcher {
public:
    explicit PlacementMatcher(GameBoard& board) : board_(board) {}

    void UndoPreviews();
    std::vector<GridCell*>& FindPattern(Pattern* pattern);
    GridCell* GetMatchedBaseGridCell(Pattern* pattern);
    std::vector<GridCell*>& GetMatchedGridCells(GridCell* baseGridCell, Pattern* pattern, bool isManualMatching);
    static GridCell* GetCorrespondingGridCell(const std::vector<GridCell*>& gridCells, GridCell* baseGridCell,
                                              engine::Vector2 cellPattern);

private:
    GridCell* CellAt(int x, int y) const;
    bool IsLineComplete(const std::vector<GridCell*>& line) const;
    void ShowLinePreview(GridCell* boardCell, Pattern* pattern);

    GameBoard& board_;
};

}  // namespace game
