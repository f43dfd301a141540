#include "game/board/Clearing.h"

#include <algorithm>
#include <set>

#include "game/board/Cell.h"
#include "game/board/GridCell.h"
#include "game/model/Model.h"

namespace game {

namespace {

template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

int TypeOn(const GridCell* gridCell) { return gridCell->Cell != nullptr ? gridCell->Cell->Type() : -1; }

}  // namespace

Clearing::Clearing(const std::vector<GridCell*>& board, int noOfRow) : board_(board), noOfRow_(noOfRow) {}

bool Clearing::IsLineComplete(const std::vector<GridCell*>& line, int noOfRow) {
    const auto locks =
        std::count_if(line.begin(), line.end(), [](const GridCell* g) { return TypeOn(g) == CellData::LOCK; });
    return static_cast<int>(line.size()) - static_cast<int>(locks) == noOfRow;
}

void Clearing::AddOrigin(GridCell* cell) {
    if (!Contains(origins_, cell)) {
        origins_.push_back(cell);
    }
}

std::vector<GridCell*> Clearing::FilledWhere(bool sameX, int value) const {
    std::vector<GridCell*> line;
    for (GridCell* cell : board_) {
        if ((sameX ? cell->X : cell->Y) == value && cell->IsFilled()) {
            line.push_back(cell);
        }
    }
    return line;
}

void Clearing::AddLinesThrough(const std::vector<GridCell*>& placed, bool isCrossLaser) {
    for (GridCell* m : placed) {
        for (const std::vector<GridCell*>& line : {FilledWhere(true, m->X), FilledWhere(false, m->Y)}) {
            if (!isCrossLaser && !IsLineComplete(line, noOfRow_)) {
                continue;
            }
            for (GridCell* cell : line) {
                if (!Contains(removable_, cell) && TypeOn(cell) == CellData::NORMAL) {
                    removable_.push_back(cell);
                }
            }
            AddOrigin(m);
        }
    }
}

bool Clearing::InAnyDirection(const GridCell* cell) const {
    return Contains(left_, cell) || Contains(right_, cell) || Contains(top_, cell) || Contains(bottom_, cell);
}

// A cell that shares a row with an origin runs sideways from the first such origin; any
// other runs up or down from the first origin in its column. Rows go first so that a column
// cell level with another origin is reached sideways from it: cells at (3, 5) and (5, 6)
// completing columns 3 and 5 send (5, 5) right of (3, 5) and (3, 6) left of (5, 6), and the
// move counts four lines. Each cell lands in exactly one list, so none is cleared twice.
void Clearing::SortIntoDirections() {
    for (GridCell* origin : origins_) {
        for (GridCell* cell : removable_) {
            if (cell->Y == origin->Y && !Contains(origins_, cell) && !InAnyDirection(cell)) {
                (origin->X < cell->X ? right_ : left_).push_back(cell);
            }
        }
    }
    for (GridCell* origin : origins_) {
        for (GridCell* cell : removable_) {
            if (cell->X == origin->X && !Contains(origins_, cell) && !InAnyDirection(cell)) {
                (origin->Y < cell->Y ? top_ : bottom_).push_back(cell);
            }
        }
    }
}

void Clearing::SortOutwards() {
    std::stable_sort(left_.begin(), left_.end(), [](const GridCell* a, const GridCell* b) { return a->X > b->X; });
    std::stable_sort(right_.begin(), right_.end(), [](const GridCell* a, const GridCell* b) { return a->X < b->X; });
    std::stable_sort(top_.begin(), top_.end(), [](const GridCell* a, const GridCell* b) { return a->Y < b->Y; });
    std::stable_sort(bottom_.begin(), bottom_.end(), [](const GridCell* a, const GridCell* b) { return a->Y > b->Y; });
}

int Clearing::LineCount() const {
    std::set<int> rows;
    std::set<int> columns;
    for (const auto* list : {&left_, &right_}) {
        for (const GridCell* cell : *list) {
            rows.insert(cell->Y);
        }
    }
    for (const auto* list : {&top_, &bottom_}) {
        for (const GridCell* cell : *list) {
            columns.insert(cell->X);
        }
    }
    return static_cast<int>(rows.size() + columns.size());
}

std::vector<GridCell*> Clearing::InRemovalOrder() const {
    std::vector<GridCell*> all;
    for (const auto* list : {&origins_, &left_, &right_, &top_, &bottom_}) {
        all.insert(all.end(), list->begin(), list->end());
    }
    return all;
}

}  // namespace game
