/*
 * Sorts catalogue entries into per-slot lists of pointers into the caller's vector, which must
 * outlive this object and not reallocate.
 */
#include "game/model/SpawnPools.h"

namespace game {

SpawnPools::SpawnPools(const std::vector<PatternData>& catalogue, int score) {
    for (const PatternData& entry : catalogue) {
        catalogue_.push_back(&entry);
        if (score >= entry.minBestScore) {
            (entry.frequency == 0 ? mainPool_ : thirdSlotPool_).push_back(&entry);
        }
    }
}

const std::vector<const PatternData*>& SpawnPools::For(int slot) const {
    const std::vector<const PatternData*>& pool = slot < 2 ? mainPool_ : thirdSlotPool_;
    // An empty catalogue still yields an empty list.
    return pool.empty() ? catalogue_ : pool;
}

}  // namespace game
