/*
 * Sets up the particle systems for a cleared cell and offers them as builders that make a new
 * object under a given parent. The blooms need a prefab per colour because each looks up its own
 * sprite, whereas the shards share one white builder and get their colour from the list of tinted
 * materials. Both lists run in the order of kGemColours.
 */
#include "game/scene/EffectTemplates.h"

#include <array>
#include <string>

#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SheetSprites.h"

namespace game {

namespace {

// Matches the gem sheets: red, orange, yellow, green, cyan, blue, purple, pink.
constexpr std::array<unsigned, EffectTemplates::kColourCount> kGemColours{0xDC404E, 0xE68124, 0xE6BE31, 0x4BC157,
                                                                          0x27BCD4, 0x3B6DDD, 0x8F54DB, 0xE659A8};

engine::SpritePtr EffectSprite(const std::string& name) { return SheetSprites::Find("Effects", name); }

engine::GameObject* BuildBloom(engine::Scene& scene, engine::Transform* parent, int colourIndex) {
    engine::GameObject* root = scene.CreateGameObject("BloomEffect" + std::to_string(colourIndex), parent);
    auto* bloom = root->AddComponent<engine::ParticleSystem>();
    bloom->sprite = EffectSprite("Bloom_" + std::to_string(colourIndex));
    // A colour without a bloom sprite of its own still gets a picture.
    if (!bloom->sprite) {
        bloom->sprite = EffectSprite("Glow");
    }
    // One particle at rest, with equal minimum and maximum for life and size, makes each bloom
    // play alike.
    bloom->burstCount = 1;
    bloom->maxParticles = 1;
    // A quick flash: it swells at the same pace as ever but is gone before it grows large and
    // faint, when it would cost the most to blend for the least to see.
    bloom->lifetimeMin = 0.24F;
    bloom->lifetimeMax = 0.24F;
    bloom->speedMin = 0.0F;
    bloom->speedMax = 0.0F;
    bloom->sizeMin = 0.85F;
    bloom->sizeMax = 0.85F;
    // Swells from 0.85 to 0.85 * 1.5 = 1.275 while the alpha falls to 0.
    bloom->endSizeFactor = 1.5F;
    bloom->startColor = engine::Color::White();
    bloom->endColor = engine::Color(1.0F, 1.0F, 1.0F, 0.0F);
    bloom->sortingOrder = SceneLayout::kBloomOrder;
    return root;
}

}  // namespace

engine::Color EffectTemplates::GemColour(int colourIndex) {
    // Must come before the cast below, which would turn a negative index into a huge one. White
    // leaves a tinted sprite as drawn.
    if (colourIndex < 0 || colourIndex >= kColourCount) {
        return engine::Color::White();
    }
    return engine::Color::FromHex(kGemColours[static_cast<std::size_t>(colourIndex)]);
}

engine::Prefab EffectTemplates::Bloom(int colourIndex) {
    // The index is captured by value, so the prefab stays usable after this call returns.
    return [colourIndex](engine::Scene& scene, engine::Transform* parent) {
        return BuildBloom(scene, parent, colourIndex);
    };
}

std::vector<engine::Prefab> EffectTemplates::Blooms() {
    std::vector<engine::Prefab> blooms;
    // Entry k holds colour k, so a colour index picks its bloom directly.
    for (int k = 0; k < kColourCount; ++k) {
        blooms.push_back(Bloom(k));
    }
    return blooms;
}

engine::GameObject* EffectTemplates::BuildShards(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject("BlockBreakEffect", parent);
    auto* shards = root->AddComponent<engine::ParticleSystem>();
    shards->sprite = EffectSprite("Shard");
    shards->burstCount = 6;
    shards->maxParticles = 10;
    shards->lifetimeMin = 0.45F;
    shards->lifetimeMax = 0.75F;
    shards->speedMin = 1.6F;
    shards->speedMax = 3.4F;
    shards->angleMin = 15.0F;  // mostly upwards, then gravity pulls them down
    shards->angleMax = 165.0F;
    shards->emitRadius = 0.16F;
    shards->gravity = 9.0F;
    // Shards shrink as they fly: the largest goes from 0.22 to 0.22 * 0.55 = 0.121.
    shards->sizeMin = 0.13F;
    shards->sizeMax = 0.22F;
    shards->endSizeFactor = 0.55F;
    shards->angularSpeedMax = 540.0F;
    // White, so that the material's tint shows unchanged.
    shards->startColor = engine::Color::White();
    shards->endColor = engine::Color(1.0F, 1.0F, 1.0F, 0.15F);
    shards->sortingOrder = SceneLayout::kShardOrder;
    return root;
}

engine::GameObject* EffectTemplates::BuildDust(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject("DustEffect", parent);
    auto* dust = root->AddComponent<engine::ParticleSystem>();
    dust->sprite = EffectSprite("Dust");
    dust->burstCount = 2;
    dust->maxParticles = 3;
    dust->lifetimeMin = 0.4F;
    dust->lifetimeMax = 0.6F;
    dust->speedMin = 0.2F;
    dust->speedMax = 0.7F;
    dust->emitRadius = 0.12F;
    dust->sizeMin = 0.26F;
    dust->sizeMax = 0.4F;
    // The puff grows while it fades, the largest from 0.4 to 0.4 * 1.45 = 0.58.
    dust->endSizeFactor = 1.45F;
    dust->startColor = engine::Color(1.0F, 1.0F, 1.0F, 0.22F);
    dust->endColor = engine::Color(1.0F, 1.0F, 1.0F, 0.0F);
    dust->sortingOrder = SceneLayout::kDustOrder;
    return root;
}

std::vector<engine::Material> EffectTemplates::ShardMaterials() {
    // Looked up once and shared: the materials differ in name and tint alone.
    const engine::SpritePtr shard = EffectSprite("Shard");
    std::vector<engine::Material> materials;
    for (int k = 0; k < kColourCount; ++k) {
        materials.push_back({"Shard" + std::to_string(k), shard, GemColour(k)});
    }
    return materials;
}

}  // namespace game
