// A slot under the board. Ordinary slots carry a 5 x 5 outline (cellContainer, same child
// order as the piece template) shown while their piece is away; power-up slots carry a
// count badge.
#pragma once

#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/TextLabel.h"

namespace game {

class Cell;
class Pattern;

class SpawnPoint : public engine::Component {
public:
    int id = 0;                          // index in its list; saved games store it
    ::game::Pattern* Pattern = nullptr;  // declared, not used
    engine::GameObject* badge = nullptr;
    engine::Animator* badgeAnimator = nullptr;
    engine::TextLabel* badgeText = nullptr;
    engine::GameObject* cellContainer = nullptr;
    std::vector<Cell*> allCells;

    // Outline cells in child order, built on first use (empty without a container).
    std::vector<Cell*>& AllCells();
    engine::Vector3 Position() const;
    void Scale(float scaleContainer, float scaleCell);
};

}  // namespace game
