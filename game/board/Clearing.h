// The clearing rule of one move, apart from any scene: which board cells a landed piece
// clears, where the clearing starts (the origins) and the four directions it runs in from
// there, and how many lines the move counts for its bonus. A line (a row or a column) is
// complete when its filled cells, less its filled LOCK cells, number noOfRow.
#pragma once

#include <vector>

namespace game {

class GridCell;

class Clearing {
public:
    // board: every board cell in Index order (Index = Y * noOfRow + X).
    Clearing(const std::vector<GridCell*>& board, int noOfRow);

    static bool IsLineComplete(const std::vector<GridCell*>& line, int noOfRow);

    // A hammered cell clears from where it stands.
    void AddOrigin(GridCell* cell);
    // For every placed cell, in order: each of its completed lines (every line of a cross
    // laser, complete or not) gives its NORMAL cells to clear and makes the placed cell an
    // origin.
    void AddLinesThrough(const std::vector<GridCell*>& placed, bool isCrossLaser);
    // Sorts every cell to clear that is not an origin into one direction list.
    void SortIntoDirections();
    // Each direction list then runs from the dropped piece outwards.
    void SortOutwards();
    // Rows reached sideways plus columns reached up or down.
    int LineCount() const;

    const std::vector<GridCell*>& Removable() const { return removable_; }
    const std::vector<GridCell*>& Origins() const { return origins_; }
    const std::vector<GridCell*>& Left() const { return left_; }
    const std::vector<GridCell*>& Right() const { return right_; }
    const std::vector<GridCell*>& Top() const { return top_; }
    const std::vector<GridCell*>& Bottom() const { return bottom_; }
    // Origins, then left, right, top and bottom: the order the removals are listed in.
    std::vector<GridCell*> InRemovalOrder() const;

private:
    std::vector<GridCell*> FilledWhere(bool sameX, int value) const;
    bool InAnyDirection(const GridCell* cell) const;

    const std::vector<GridCell*>& board_;
    int noOfRow_;
    std::vector<GridCell*> removable_;
    std::vector<GridCell*> origins_;
    std::vector<GridCell*> left_;
    std::vector<GridCell*> right_;
    std::vector<GridCell*> top_;
    std::vector<GridCell*> bottom_;
};

}  // namespace game
