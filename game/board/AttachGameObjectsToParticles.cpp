/*
 * Pairs the i-th clone with the i-th particle, afresh on each LateUpdate. The clones form a pool
 * that grows when particles outnumber it and never shrinks; spare ones are only hidden.
 */
#include "game/board/AttachGameObjectsToParticles.h"

#include <algorithm>

#include "engine/Scene.h"

namespace game {

void AttachGameObjectsToParticles::Start() {
    m_ParticleSystem = GetComponent<engine::ParticleSystem>();
    if (m_ParticleSystem != nullptr) {
        // A negative maximum is raised to 0, since the cast would turn it into a huge size.
        m_Particles.resize(static_cast<std::size_t>(std::max(m_ParticleSystem->maxParticles, 0)));
    }
}

void AttachGameObjectsToParticles::LateUpdate() {
    if (m_ParticleSystem == nullptr) {
        return;
    }
    const int count = m_ParticleSystem->GetParticles(m_Particles);
    engine::Transform& emitter = m_ParticleSystem->transform();
    // With 3 clones and 5 particles two are added; if 2 particles remain later, the last three
    // clones are hidden.
    while (static_cast<int>(m_Instances.size()) < count) {
        engine::GameObject* clone = gameObject().scene().Instantiate(m_Prefab, &emitter);
        if (clone == nullptr) {
            return;
        }
        m_Instances.push_back(clone);
    }
    for (int i = 0; i < static_cast<int>(m_Instances.size()); ++i) {
        engine::GameObject* follower = m_Instances[static_cast<std::size_t>(i)];
        if (i >= count) {
            follower->SetActive(false);
            continue;
        }
        const engine::Vector3 position = m_Particles[static_cast<std::size_t>(i)].position;
        // Clones are children of the emitter, so positions relative to it can be set as local
        // ones.
        if (m_ParticleSystem->worldSpace) {
            follower->transform().SetPosition(position);
        } else {
            follower->transform().SetLocalPosition(position);
        }
        // Shown only after the move, so a reused clone does not appear at its old place.
        follower->SetActive(true);
    }
}

}  // namespace game
