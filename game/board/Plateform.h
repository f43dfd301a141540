// The six slots under the board: three for ordinary pieces, three for the key, hammer and
// cross-laser pieces.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class SpawnPoint;

class Plateform : public engine::Component {
public:
    engine::GameObject* scrollContent = nullptr;
    engine::GameObject* chestBox = nullptr;
    engine::GameObject* bottomPoint = nullptr;
    std::vector<SpawnPoint*> PowerPatternSpawnPoints;  // 0 key, 1 hammer, 2 cross laser
    std::vector<SpawnPoint*> PatternSpawnPoints;       // ordinary slots 0, 1, 2

    void ActivatePowerUpSpanPoint();
    void DisableMagicCellBadge();
};

}  // namespace game
