/*
 * Holds the live particles in one vector: Emit appends to it, AdvanceFrame ages, moves and
 * recolours them, then erases the expired. Enabling only raises burstPending_, which the next
 * advance turns into Play. played_ tells a burst that has run out from an emitter that has not
 * emitted yet, so only the former can deactivate the object.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Random.h"

namespace engine {

namespace {
Vector3 Direction(float degrees) {
    const float rad = degrees * std::numbers::pi_v<float> / 180.0F;
    return {std::cos(rad), std::sin(rad), 0.0F};
}

// Uniform over the disc, not bunched at its centre.
Vector3 PointInCircle(float radius) {
    if (radius <= 0.0F) {
        return {};
    }
    // Area grows with the square of the radius, hence the root: a draw of 0.25 gives half the
    // radius, and the inner half-radius disc is a quarter of the area.
    const float r = radius * std::sqrt(Random::Value());
    return Direction(Random::Range(0.0F, 360.0F)) * r;
}
}  // namespace

void ParticleSystem::Play() {
    // played_ is set even if Emit adds nothing, so an empty burst still reaches the end-of-burst
    // branch of AdvanceFrame.
    Emit(burstCount);
    played_ = true;
}

void ParticleSystem::Emit(int count) {
    // With maxParticles 64 and 60 alive, a burst of 12 yields 4. The floor of 0 covers a
    // maxParticles lowered below the live count, since std::clamp needs its bounds in order.
    const int room = std::max(0, maxParticles - particleCount());
    count = std::clamp(count, 0, room);
    particles_.reserve(particles_.size() + static_cast<std::size_t>(count));
    // In local space both stay zero, because ParticleWorldPosition applies the transform when a
    // particle is read; adding it here would count it twice.
    const Vector3 origin = worldSpace ? transform().position() : Vector3{};
    const float turn = worldSpace ? transform().rotationZ() : 0.0F;
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = origin + PointInCircle(emitRadius);
        p.velocity = Direction(Random::Range(angleMin, angleMax) + turn) * Random::Range(speedMin, speedMax);
        p.lifetime = Random::Range(lifetimeMin, lifetimeMax);
        p.startSize = Random::Range(sizeMin, sizeMax);
        p.size = p.startSize;
        const float spin = Random::Range(0.0F, angularSpeedMax);
        p.angularVelocity = Random::Value() < 0.5F ? -spin : spin;
        p.color = startColor;
        particles_.push_back(p);
    }
    played_ = played_ || count > 0;
}

void ParticleSystem::Clear() {
    particles_.clear();
    played_ = false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    const std::size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

Vector3 ParticleSystem::ParticleWorldPosition(const Particle& particle) const {
    return worldSpace ? particle.position : transform().TransformPoint(particle.position);
}

void ParticleSystem::OnEnable() {
    // A pooled effect that comes back starts over with a fresh burst. The burst waits for
    // the frame's advance: pools activate an effect first and move it into place after.
    Clear();
    burstPending_ = playOnEnable;
}

void ParticleSystem::AdvanceFrame(float deltaTime) {
    if (burstPending_) {
        burstPending_ = false;
        Play();
    }
    if (!played_) {
        return;
    }
    for (Particle& p : particles_) {
        p.age += deltaTime;
        p.velocity.y -= gravity * deltaTime;
        p.position += p.velocity * deltaTime;
        p.rotation += p.angularVelocity * deltaTime;
        // A lifetime of zero or less counts as fully lived, which avoids the division.
        const float life = p.lifetime > 0.0F ? std::clamp(p.age / p.lifetime, 0.0F, 1.0F) : 1.0F;
        // With endSizeFactor 0.5, a particle halfway through its life has 0.75 of its start size.
        p.size = p.startSize * (1.0F + (endSizeFactor - 1.0F) * life);
        p.color = Color::Lerp(startColor, endColor, life);
    }
    // Keeps emission order, which followers of the particles go by.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (particles_.empty()) {
        played_ = false;
        if (deactivateWhenDone) {
            gameObject().SetActive(false);
        }
    }
}

}  // namespace engine
