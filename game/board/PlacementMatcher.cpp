/*
 * Finds the board cells a piece would take and draws the preview of that placement. FindPattern
 * wipes the last preview, looks for the base cell nearest to the piece's anchor, and then either
 * matches each piece cell around that base or, for key and hammer, checks the one cell underneath.
 * The result always sits in the board's matchedGridCells, returned by reference, so the next
 * search overwrites it and a caller that needs it longer must copy it. Matching also points board
 * cells at the piece's cells, which the previews then read.
 */
#include "game/board/PlacementMatcher.h"

#include <algorithm>
#include <iterator>

#include "engine/SpriteRenderer.h"
#include "game/board/Cell.h"
#include "game/board/Clearing.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"

namespace game {

namespace {

// Starting value of the nearest-cell search, and so also an upper limit: a cell farther away than
// this is not chosen, however large distBwTwoCell is.
constexpr float kNoBaseDistance = 100.0F;
constexpr float kShadowAlpha = 0.5F;
constexpr float kLinePreviewAlpha = 0.5F;

template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Key and hammer act on a filled board cell; every other piece lands on empty ones.
bool IsKeyOrHammer(const Pattern& pattern) {
    const int type = pattern.FirstCellType();
    return pattern.IsMagicPattern() && (type == CellData::KEY || type == CellData::HAMMER);
}

engine::SpritePtr ShownSprite(Cell* cell) {
    engine::SpriteRenderer* renderer = cell->SpriteRenderer();
    return renderer != nullptr ? renderer->sprite : nullptr;
}

std::vector<GridCell*> Concat(std::vector<GridCell*> first, const std::vector<GridCell*>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Picks the cells of one column (sameX) or one row; filledOnly drops those that are not filled.
std::vector<GridCell*> Where(const std::vector<GridCell*>& cells, bool sameX, int value, bool filledOnly) {
    std::vector<GridCell*> out;
    std::copy_if(cells.begin(), cells.end(), std::back_inserter(out),
                 [=](const GridCell* g) { return (sameX ? g->X : g->Y) == value && (!filledOnly || g->IsFilled()); });
    return out;
}

}  // namespace

// Undoes the previous match's previews; the single-fit hint stays lit through a drag.
void PlacementMatcher::UndoPreviews() {
    for (GridCell* gridCell : board_.GridCells()) {
        gridCell->IsBaseGridCell = false;
        // Placed cells keep their face; only their gem's sprite is reset, further down.
        if (!gridCell->IsPlaced) {
            if (!board_.isSingleMatchFound) {
                gridCell->Clear();
            } else if (Contains(board_.singleMatchPatternCells, gridCell)) {
                gridCell->ShowFace(board_.highlightEmptyGridCellSprite);
                gridCell->SetFaceAlpha(1.0F);
            }
        }
        if (gridCell->Cell != nullptr) {
            gridCell->Cell->ResetDefaultSprite();
        }
    }
}

std::vector<GridCell*>& PlacementMatcher::FindPattern(Pattern* pattern) {
    pattern->Scale(pattern->IsMagicPattern() ? 1.0F : 0.95F, pattern->IsMagicPattern() ? 1.0F : 0.95F);
    // Every piece, the cross laser too, shows its own faces again before a new preview.
    for (Cell* cell : pattern->Cells()) {
        cell->ResetDefaultSprite();
    }
    // Has to come before the new match: it resets the sprites of cells linked to the board, and
    // run afterwards it would wipe the fresh preview.
    UndoPreviews();

    GridCell* base = GetMatchedBaseGridCell(pattern);
    // The cross laser lands on an empty cell like an ordinary piece, so it shares their matching;
    // key and hammer go on to the single-cell check.
    if (!pattern->IsMagicPattern() || pattern->FirstCellType() == CellData::CROSS_LASER) {
        return GetMatchedGridCells(base, pattern, true);
    }

    board_.matchedGridCells.clear();
    if (base == nullptr || !base->IsFilled()) {
        return board_.matchedGridCells;
    }
    const int targetType = base->Cell->Type();
    // A hammer is accepted on a NORMAL cell and a key on a LOCK, so a hammer held over a lock
    // gives an empty list.
    const int accepted = targetType == CellData::NORMAL ? CellData::HAMMER
                         : targetType == CellData::LOCK ? CellData::KEY
                                                        : -1;
    if (pattern->FirstCellType() != accepted) {
        return board_.matchedGridCells;
    }
    base->IsBaseGridCell = true;
    board_.matchedGridCells.push_back(base);
    base->Cell->ShowSprite(base->Cell->highlightSprite);
    return board_.matchedGridCells;
}

GridCell* PlacementMatcher::GetMatchedBaseGridCell(Pattern* pattern) {
    const Cell* baseCell = pattern->BaseCell();
    if (baseCell == nullptr) {
        return nullptr;
    }
    // Key and hammer take the nearest cell whatever it holds, and FindPattern then turns it down
    // if it is not filled. Other pieces pass over occupied cells, so their base may be a slightly
    // farther empty one.
    const bool anyCell = IsKeyOrHammer(*pattern);
    const engine::Vector2 anchor = baseCell->transform().position().xy();
    GridCell* best = nullptr;
    // The limit shrinks with each closer cell. If no cell lies within distBwTwoCell of the anchor,
    // the result stays null and the piece has nowhere to land.
    float bestDistance = kNoBaseDistance;
    for (GridCell* gridCell : board_.GridCells()) {
        if (!anyCell && !gridCell->IsEmpty()) {
            continue;
        }
        const float distance = engine::Vector2::Distance(anchor, gridCell->transform().position().xy());
        // Ties go to the later board cell.
        if (distance <= bestDistance && distance <= board_.distBwTwoCell) {
            best = gridCell;
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<GridCell*>& PlacementMatcher::GetMatchedGridCells(GridCell* baseGridCell, Pattern* pattern,
                                                              bool isManualMatching) {
    board_.matchedGridCells.clear();
    if (baseGridCell != nullptr) {
        for (Cell* cell : pattern->Cells()) {
            // Cell offsets count from the centre: with the base at (4, 5), a piece cell at (-1, 2)
            // asks for board cell (3, 7). Off the board this is null and the cell goes unmatched.
            GridCell* target = CellAt(baseGridCell->X + cell->X, baseGridCell->Y + cell->Y);
            if (target != nullptr && target->IsEmpty()) {
                target->IsBaseGridCell = target == baseGridCell;
                // The previews below reach the piece's sprite through this link.
                target->Cell = cell;
                board_.matchedGridCells.push_back(target);
            }
        }
    }
    // All or nothing: a three-cell piece with one cell over the edge or on an occupied cell
    // matches two, and two against three empties the list.
    if (board_.matchedGridCells.size() != pattern->PatternDatum().cellData.size()) {
        board_.matchedGridCells.clear();
        return board_.matchedGridCells;
    }

    if (!isManualMatching) {
        return board_.matchedGridCells;  // the fit test: nothing to preview
    }
    const bool isMagic = pattern->IsMagicPattern();
    const std::vector<GridCell*> matched = board_.matchedGridCells;
    // Each line is judged as it would stand after the drop, the piece's cells in it joined with
    // the board's filled ones. On a board ten wide, two matched cells and eight filled ones make a
    // row of ten.
    for (GridCell* m : matched) {
        const std::vector<GridCell*> column =
            Concat(Where(matched, true, m->X, false), Where(board_.GridCells(), true, m->X, true));
        const std::vector<GridCell*> row =
            Concat(Where(matched, false, m->Y, false), Where(board_.GridCells(), false, m->Y, true));
        const bool columnComplete = IsLineComplete(column);
        const bool rowComplete = IsLineComplete(row);
        // A cross laser previews its column and row whether or not they are complete.
        if (columnComplete || isMagic) {
            for (GridCell* b : column) {
                ShowLinePreview(b, pattern);
            }
        }
        if (rowComplete || isMagic) {
            for (GridCell* b : row) {
                ShowLinePreview(b, pattern);
            }
        }
        // The plain shadow appears only where neither line completes, as it would otherwise cover
        // the line preview just drawn on the same cell.
        if (!columnComplete && !rowComplete && !isMagic && m->Cell != nullptr) {
            m->ShowFace(ShownSprite(m->Cell));
            m->SetFaceAlpha(kShadowAlpha);
        }
    }
    return board_.matchedGridCells;
}

// Board cells are kept in Index order, Index = Y * noOfRow + X, so the cell at (x, y) is
// found directly rather than by a scan of the board.
GridCell* PlacementMatcher::CellAt(int x, int y) const {
    // The bounds must be checked on x and y, not on the index: with noOfRow 10, (10, 2) would give
    // 30, which is the cell at (0, 3). Inside the board, (3, 2) gives 23.
    if (!board_.gridData || x < 0 || y < 0 || x >= board_.gridData->noOfRow || y >= board_.gridData->noOfColumn) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(y * board_.gridData->noOfRow + x);
    return index < board_.GridCells().size() ? board_.GridCells()[index] : nullptr;
}

bool PlacementMatcher::IsLineComplete(const std::vector<GridCell*>& line) const {
    return board_.gridData && Clearing::IsLineComplete(line, board_.gridData->noOfRow);
}

void PlacementMatcher::ShowLinePreview(GridCell* boardCell, Pattern* pattern) {
    const bool isMagic = pattern->IsMagicPattern();
    Cell* cell = boardCell->Cell;
    if (cell == nullptr) {
        return;
    }
    // On a filled cell only a NORMAL gem changes its look; a lock in the line keeps its own.
    if (boardCell->IsFilled()) {
        if (cell->Type() == CellData::NORMAL) {
            cell->ShowSprite(isMagic ? cell->crossHighlightSprite : pattern->HighlightCellSprite());
        }
        return;
    }
    // From here on the cell is one the piece would take: the board cell shows a faded face while
    // the piece's own cell, linked to it, gets the highlight.
    boardCell->ShowFace(isMagic ? board_.highlightCrossLaserSprite : cell->DefaultSprite());
    cell->ShowSprite(isMagic ? board_.highlightCrossLaserSprite : pattern->HighlightCellSprite());
    pattern->ScaleCell(cell, isMagic ? engine::Vector2{1.2F, 1.2F} : engine::Vector2{1.0F, 1.0F},
                       engine::Vector2{1.0F, 1.0F});
    boardCell->SetFaceAlpha(kLinePreviewAlpha);
}

GridCell* PlacementMatcher::GetCorrespondingGridCell(const std::vector<GridCell*>& gridCells, GridCell* baseGridCell,
                                                     engine::Vector2 cellPattern) {
    if (baseGridCell == nullptr) {
        return nullptr;
    }
    // The cast drops fractions toward zero, so 0.9 and -0.9 both become 0; offsets should be whole
    // numbers. The given list is scanned, so it may be in any order or only part of the board.
    const int x = baseGridCell->X + static_cast<int>(cellPattern.x);
    const int y = baseGridCell->Y + static_cast<int>(cellPattern.y);
    const auto found =
        std::find_if(gridCells.begin(), gridCells.end(), [x, y](const GridCell* g) { return g->X == x && g->Y == y; });
    return found != gridCells.end() ? *found : nullptr;
}

}  // namespace game
