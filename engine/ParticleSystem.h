// A burst emitter: on Play it emits `burstCount` particles at once from a small circle,
// each with a lifetime, speed, direction, size and colour over life, pulled by gravity,
// simulated in world or local space. It advances in frame step 6; when the last particle
// of a burst has died it deactivates its object (deactivateWhenDone), so pooled effects
// free themselves. It plays on enable (playOnEnable): the burst leaves at the next advance,
// from wherever the object stands by then.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

struct Particle {
    Vector3 position;  // world, or local to the emitter in local space
    Vector3 velocity;
    float lifetime = 1.0F;  // total
    float age = 0.0F;
    float startSize = 0.1F;  // world units
    float size = 0.1F;       // current
    float rotation = 0.0F;   // degrees
    float angularVelocity = 0.0F;
    Color color;  // current
};

class ParticleSystem : public Component {
public:
    int burstCount = 12;
    int maxParticles = 64;
    float lifetimeMin = 0.4F, lifetimeMax = 0.8F;
    float speedMin = 1.0F, speedMax = 3.0F;
    float sizeMin = 0.1F, sizeMax = 0.2F;
    float endSizeFactor = 1.0F;                // size at death relative to start size
    float angleMin = 0.0F, angleMax = 360.0F;  // emission directions, degrees
    float emitRadius = 0.0F;
    float gravity = 0.0F;          // world units / s^2, downwards
    float angularSpeedMax = 0.0F;  // degrees / s, random sign
    Color startColor;
    Color endColor = Color(1, 1, 1, 0);  // colour over life: start -> end
    bool worldSpace = true;
    bool playOnEnable = true;
    bool deactivateWhenDone = true;
    SpritePtr sprite;
    const Material* material = nullptr;  // overrides sprite and tints when set
    int sortingOrder = 30;

    void Play();  // emits one burst
    void Emit(int count);
    void Clear();
    bool isPlaying() const { return !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Copies the live particles into out (up to its size); answers how many were copied.
    int GetParticles(std::vector<Particle>& out) const;
    // World position of a particle.
    Vector3 ParticleWorldPosition(const Particle& particle) const;

    void OnEnable() override;

protected:
    void AdvanceFrame(float deltaTime) override;

private:
    std::vector<Particle> particles_;
    bool played_ = false;
    bool burstPending_ = false;  // playOnEnable's burst, emitted at the next advance
};

}  // namespace engine
