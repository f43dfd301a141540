// The pooled effects of a cleared cell: a bloom in the piece's colour, a burst of block
// shards and a dust puff. Each is a one-shot particle burst that plays when its object is
// activated and deactivates the object when its last particle is gone, which frees it for
// the next cleared cell.
#pragma once

#include <vector>

#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Prefab.h"

namespace game {

class EffectTemplates {
public:
    static constexpr int kColourCount = 8;

    // The gem colours, in the order of the colour sprite sheets.
    static engine::Color GemColour(int colourIndex);
    static engine::Prefab Bloom(int colourIndex);
    static std::vector<engine::Prefab> Blooms();
    static engine::GameObject* BuildShards(engine::Scene& scene, engine::Transform* parent);
    static engine::GameObject* BuildDust(engine::Scene& scene, engine::Transform* parent);
    // One shard material per gem colour; a burst takes one at random.
    static std::vector<engine::Material> ShardMaterials();
};

}  // namespace game
