/*
 * Drives a particle effect through a scene stepped in fixed frames and checks what its particles
 * do from burst to end. The fixture builds an effect with short lifetimes, and a test then changes
 * the fields it cares about before the first frame, because an effect that plays by itself bursts
 * during that frame and not inside SetActive. Some tests switch that off and call Emit or Play
 * themselves. The random generator is seeded before each test, so the drawn values repeat from run
 * to run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Scene.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Particle;
using engine::ParticleSystem;
using engine::Scene;
using engine::Vector3;

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Random::Seed(7); }

    // The active flag is set before the component is added, so with false the effect starts out on
    // an inactive object. Lifetimes of 0.2 to 0.4 s are 12 to 24 frames, well inside the frame
    // limits used below.
    ParticleSystem* MakeEffect(bool active = true) {
        GameObject* object = scene.CreateGameObject("BlockBreakEffect");
        object->SetActive(active);
        auto* effect = object->AddComponent<ParticleSystem>();
        effect->burstCount = 10;
        effect->lifetimeMin = 0.2F;
        effect->lifetimeMax = 0.4F;
        return effect;
    }

    Scene scene;  // 1/60 s a frame
};

TEST_F(ParticleSystemTest, PooledEffectBurstsWhereItIsMovedAfterActivation) {
    ParticleSystem* effect = MakeEffect(false);
    effect->emitRadius = 0.0F;
    GameObject& object = effect->gameObject();

    // What a pool does: activate, then move into place in the same frame.
    object.SetActive(true);
    // Had the burst been emitted inside SetActive, the particles would have started at the old
    // position, more than 3 units away.
    object.transform().SetPosition({3, -2, 0});
    scene.Frame();
    ASSERT_EQ(effect->particleCount(), 10);
    for (const Particle& p : effect->particles()) {
        EXPECT_LE(Vector3::Distance(p.position, {3, -2, 0}), 3.0F / 60.0F + 1e-4F);  // one frame of flight
    }
}

TEST_F(ParticleSystemTest, DeactivatesItsObjectWhenTheLastParticleDies) {
    ParticleSystem* effect = MakeEffect();
    scene.Frame();
    float longest = 0.0F;
    for (const Particle& p : effect->particles()) {
        longest = std::max(longest, p.lifetime);
    }
    // Starts at 1 for the frame already run above.
    int frames = 1;
    while (effect->gameObject().activeSelf() && frames < 100) {
        EXPECT_GT(effect->particleCount(), 0);  // never idle while still shown
        scene.Frame();
        ++frames;
    }
    EXPECT_FALSE(effect->gameObject().activeSelf());
    EXPECT_EQ(effect->particleCount(), 0);
    // A particle can die only on a whole frame, so a lifetime of 0.33 s (19.8 frames) ends at
    // frame 20; the half frame on top of that one absorbs rounding.
    EXPECT_NEAR(static_cast<float>(frames) / 60.0F, longest, 1.5F / 60.0F);

    // Staying on when asked to.
    ParticleSystem* kept = MakeEffect();
    kept->deactivateWhenDone = false;
    scene.RunFrames(40);
    EXPECT_TRUE(kept->gameObject().activeSelf());
    EXPECT_FALSE(kept->isPlaying());
}

TEST_F(ParticleSystemTest, ReactivationPlaysAFreshBurst) {
    ParticleSystem* effect = MakeEffect();
    scene.RunFrames(5);
    effect->gameObject().SetActive(false);  // taken back mid-burst
    effect->gameObject().SetActive(true);
    scene.Frame();
    ASSERT_EQ(effect->particleCount(), 10);
    for (const Particle& p : effect->particles()) {
        // A particle left over from the first burst would be at least five frames old here.
        EXPECT_NEAR(p.age, 1.0F / 60.0F, 1e-5F);
    }

    effect->playOnEnable = false;
    effect->gameObject().SetActive(false);
    effect->gameObject().SetActive(true);
    scene.Frame();
    EXPECT_EQ(effect->particleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesFallFadeAndShrinkOverTheirLife) {
    ParticleSystem* effect = MakeEffect();
    effect->playOnEnable = false;
    effect->lifetimeMin = effect->lifetimeMax = 1.0F;
    effect->speedMin = effect->speedMax = 0.0F;
    effect->sizeMin = effect->sizeMax = 0.4F;
    effect->endSizeFactor = 0.5F;
    effect->gravity = 6.0F;
    effect->startColor = Color(1, 0, 0, 1);
    effect->endColor = Color(0, 0, 1, 0);
    effect->Emit(1);
    scene.RunFrames(30);  // half its life

    const Particle& p = effect->particles().at(0);
    EXPECT_NEAR(p.velocity.y, -3.0F, 1e-3F);
    // The exact fall is -0.75; thirty steps that update the velocity first add up to -0.775, hence
    // the wide tolerance.
    EXPECT_NEAR(p.position.y, -6.0F * 0.5F * 0.5F / 2.0F, 0.05F);  // -g t^2 / 2, stepped
    EXPECT_NEAR(p.size, 0.3F, 1e-3F);
    EXPECT_NEAR(p.color.r, 0.5F, 1e-3F);
    EXPECT_NEAR(p.color.b, 0.5F, 1e-3F);
    EXPECT_NEAR(p.color.a, 0.5F, 1e-3F);
}

TEST_F(ParticleSystemTest, LocalSpaceParticlesMoveWithTheEmitter) {
    for (const bool world : {true, false}) {
        ParticleSystem* effect = MakeEffect();
        effect->worldSpace = world;
        effect->speedMin = effect->speedMax = 0.0F;
        scene.Frame();
        // Moved after the burst and read without another frame, so the difference comes from the
        // conversion to world space alone.
        effect->gameObject().transform().SetPosition({2, 0, 0});
        const Vector3 at = effect->ParticleWorldPosition(effect->particles().at(0));
        EXPECT_FLOAT_EQ(at.x, world ? 0.0F : 2.0F) << (world ? "world" : "local");
    }
}

TEST_F(ParticleSystemTest, EmitKeepsToMaxParticlesAndGetParticlesToTheBuffer) {
    ParticleSystem* effect = MakeEffect();
    effect->playOnEnable = false;
    effect->maxParticles = 12;
    effect->Emit(8);
    // Room is left for 4 of these 8.
    effect->Emit(8);
    EXPECT_EQ(effect->particleCount(), 12);

    std::vector<Particle> buffer(5);
    EXPECT_EQ(effect->GetParticles(buffer), 5);
    EXPECT_EQ(buffer[4].lifetime, effect->particles()[4].lifetime);
    std::vector<Particle> roomy(20);
    EXPECT_EQ(effect->GetParticles(roomy), 12);
}

TEST_F(ParticleSystemTest, SameSeedSameBurst) {
    auto burst = [this] {
        // Seeded again for each burst, since the first one has used up random numbers. The lambda
        // returns the particles by value, so the first list is unaffected by the second effect.
        engine::Random::Seed(42);
        ParticleSystem* effect = MakeEffect();
        effect->playOnEnable = false;
        effect->emitRadius = 0.3F;
        effect->Play();
        return effect->particles();
    };
    const std::vector<Particle> a = burst();
    const std::vector<Particle> b = burst();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
    }
}

}  // namespace
