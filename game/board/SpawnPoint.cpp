/*
 * Gathers a slot's outline cells on first request and scales them separately from the container
 * that holds them.
 */
#include "game/board/SpawnPoint.h"

#include "game/board/Cell.h"

namespace game {

std::vector<Cell*>& SpawnPoint::AllCells() {
    // An empty list counts as not yet built; once it holds a cell, children added to the container
    // later are not picked up.
    if (allCells.empty() && cellContainer != nullptr) {
        for (engine::Transform* child : cellContainer->transform().children()) {
            if (Cell* cell = child->gameObject().GetComponent<Cell>(); cell != nullptr) {
                allCells.push_back(cell);
            }
        }
    }
    return allCells;
}

engine::Vector3 SpawnPoint::Position() const { return transform().position(); }

void SpawnPoint::Scale(float scaleContainer, float scaleCell) {
    for (Cell* cell : AllCells()) {
        cell->transform().SetLocalScale({scaleCell, scaleCell, 0.0F});
    }
    if (cellContainer != nullptr) {
        cellContainer->transform().SetLocalScale({scaleContainer, scaleContainer, 0.0F});
    }
}

}  // namespace game
