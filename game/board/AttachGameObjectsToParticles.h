// Keeps one clone of a template on each live particle of the effect on its own object
// (hidden clones for the particles that have died). Runs after every per-frame update.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"

namespace game {

class AttachGameObjectsToParticles : public engine::Component {
public:
    engine::Prefab m_Prefab;
    engine::ParticleSystem* m_ParticleSystem = nullptr;
    std::vector<engine::GameObject*> m_Instances;
    std::vector<engine::Particle> m_Particles;

    void Start() override;
    void LateUpdate() override;
};

}  // namespace game
