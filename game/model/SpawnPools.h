// The lists the three ordinary slots draw their pieces from at a given score, shared by
// the draw and by the level check that makes sure a draw can always finish. An entry is
// eligible once the score reaches its minBestScore; eligible entries with frequency 0 feed
// slots 0 and 1, the others slot 2. A slot whose pool is empty draws from the whole
// catalogue instead.
#pragma once

#include <vector>

#include "game/model/Model.h"

namespace game {

class SpawnPools {
public:
    static constexpr int kSlotCount = 3;

    SpawnPools(const std::vector<PatternData>& catalogue, int score);

    // What slot 0, 1 or 2 draws from, in catalogue order.
    const std::vector<const PatternData*>& For(int slot) const;

private:
    std::vector<const PatternData*> catalogue_;
    std::vector<const PatternData*> mainPool_;
    std::vector<const PatternData*> thirdSlotPool_;
};

}  // namespace game
