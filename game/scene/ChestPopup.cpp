/*
 * Builds the popup as one root with a child per picture, then gives the root an Animator whose
 * clips move those children by name. Open plays first and ends by calling ChestOpened on the
 * UnlockChest component; a trigger named after a power-up then leads to that power-up's clip,
 * whose events report the placing and the end. The kPrizes table drives the children, clips,
 * transitions and bindings alike, which keeps them in step. Curve paths are child names, so a
 * child renamed in Build must be renamed in the clips too.
 */
#include "game/scene/ChestPopup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "game/board/UnlockChest.h"
#include "game/scene/SheetSprites.h"

namespace game {

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::Keyframe;

constexpr int kPopupOrder = 60;  // over the board, the pieces and the praise
constexpr float kChestY = -0.2F;
constexpr float kPrizeRise = 2.2F;  // how far above the chest the power-up climbs

// One power-up kind: the sprite child that rises and the animation that lifts it.
struct Prize {
    // Build uses this one text as the trigger, the state and the clip name.
    const char* trigger;
    const char* child;
    const char* sprite;
    const char* placedEvent;
    // Called on the component when placedEvent fires, which lets one loop bind all the kinds.
    void (UnlockChest::*onPlaced)();
};

// A further kind takes a row here, its sprite and its handler; OpenClip and Build loop over the
// table for the rest. The order of the rows carries no meaning.
constexpr Prize kPrizes[] = {
    {"Hammer", "Hammer", "ChestHammer", "OnMagicHammerPlaced", &UnlockChest::OnMagicHammerPlaced},
    {"Key", "Key", "ChestKey", "OnMagicKeyPlaced", &UnlockChest::OnMagicKeyPlaced},
    {"Laser", "Laser", "ChestLaser", "OnMagicLaserPlaced", &UnlockChest::OnMagicLaserPlaced},
};

// The popup comes once in many moves: its sheets are kept in memory only while it shows.
engine::SpritePtr ChestSprite(const std::string& name) { return SheetSprites::FindShownRarely("Chest", name); }
// The soft light around the chest, kept at half size on a sheet of its own.
engine::SpritePtr ChestLightSprite(const std::string& name) {
    return SheetSprites::FindShownRarely("ChestLight", name);
}

// A white square as large as the screen, tinted to dim everything under the popup.
engine::SpritePtr ScreenSprite() {
    constexpr int kPixels = 2;
    // Made on the first call and shared by later ones.
    static const engine::SpritePtr sprite = [] {
        // Four bytes per pixel, all 255, give opaque white, so the renderer's colour alone sets
        // the tint and the alpha.
        auto texture =
            engine::Texture::FromPixels(kPixels, kPixels, std::vector<std::uint8_t>(kPixels * kPixels * 4, 255));
        // 2 pixels at 2 / 12 pixels per unit make a square of 12 units a side.
        return std::make_shared<const engine::Sprite>("ChestDim", texture, engine::PixelRect{0, 0, kPixels, kPixels},
                                                      engine::Vector2{0.5F, 0.5F}, static_cast<float>(kPixels) / 12.0F);
    }();
    return sprite;
}

engine::GameObject* AddPart(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                            engine::SpritePtr sprite, int order, engine::Vector3 position = {}) {
    engine::GameObject* object = scene.CreateGameObject(name, &parent.transform());
    object->transform().SetLocalPosition(position);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->sortingOrder = order;
    return object;
}

void Curve(AnimationClip& clip, const std::string& path, AnimatedProperty property, std::vector<Keyframe> keys) {
    clip.curves.push_back({path, property, std::move(keys)});
}

// The same keys on both axes keep the part's proportions.
void Scale(AnimationClip& clip, const std::string& path, const std::vector<Keyframe>& keys) {
    Curve(clip, path, AnimatedProperty::ScaleX, keys);
    Curve(clip, path, AnimatedProperty::ScaleY, keys);
}

// Fades the dim in, pops the chest up and shakes it harder and harder until it opens.
AnimationClip OpenClip() {
    AnimationClip clip;
    clip.name = "Open";
    clip.length = ChestPopup::kOpenLength;
    Curve(clip, "Dim", AnimatedProperty::Alpha, {{0.0F, 0.0F}, {0.25F, 0.72F}});
    // A single key at time 0 holds its value for the whole clip: the open chest, the light and the
    // power-ups stay hidden behind the closed chest's turn.
    Curve(clip, "ChestOpen", AnimatedProperty::Alpha, {{0.0F, 0.0F}});
    Curve(clip, "ChestClosed", AnimatedProperty::Alpha, {{0.0F, 1.0F}});
    Curve(clip, "Rays", AnimatedProperty::Alpha, {{0.0F, 0.0F}});
    Curve(clip, "Burst", AnimatedProperty::Alpha, {{0.0F, 0.0F}});
    for (const Prize& prize : kPrizes) {
        Curve(clip, prize.child, AnimatedProperty::Alpha, {{0.0F, 0.0F}});
    }
    // Overshoots to 1.15, dips to 0.95 and rests at 1 by 0.4 s, before the shake starts at 0.45 s.
    Scale(clip, "ChestClosed", {{0.0F, 0.0F}, {0.22F, 1.15F}, {0.32F, 0.95F}, {0.4F, 1.0F}});
    // The swings widen from 0.06 to 0.14 units, and the last key returns to 0, where the open
    // chest stands, so the change of picture shows no sideways jump.
    Curve(clip, "ChestClosed", AnimatedProperty::PositionX,
          {{0.45F, 0.0F},
           {0.5F, -0.06F},
           {0.55F, 0.06F},
           {0.62F, -0.1F},
           {0.69F, 0.1F},
           {0.76F, -0.14F},
           {0.83F, 0.14F},
           {0.9F, 0.0F}});
    // At 0.3 s the light is still at alpha 0, which leaves 0.6 s before the chest opens and the
    // light is first seen.
    clip.events.push_back({ChestPopup::kLateArtAt, "ReadyLateArt"});
    clip.events.push_back({ChestPopup::kOpenLength, "ChestOpened"});
    return clip;
}

// The lid flies open in a flash, rays turn behind the chest, the power-up rises out of it,
// waits a moment in the light, then everything fades and the piece is in its slot.
AnimationClip PrizeClip(const Prize& prize) {
    AnimationClip clip;
    clip.name = prize.trigger;
    clip.length = ChestPopup::kPrizeLength;
    const float end = ChestPopup::kPrizeLength;
    // The common fade takes the last 0.3 s, from 1.4 s to 1.7 s.
    const float fade = end - 0.3F;
    // The chests swap at time 0, while the burst, drawn one order higher, starts at full alpha.
    Curve(clip, "ChestClosed", AnimatedProperty::Alpha, {{0.0F, 0.0F}});
    Curve(clip, "ChestOpen", AnimatedProperty::Alpha, {{0.0F, 1.0F}, {fade, 1.0F}, {end, 0.0F}});
    Scale(clip, "ChestOpen", {{0.0F, 1.12F}, {0.12F, 0.96F}, {0.22F, 1.0F}});
    Curve(clip, "Burst", AnimatedProperty::Alpha, {{0.0F, 1.0F}, {0.45F, 0.0F}});
    Scale(clip, "Burst", {{0.0F, 0.3F}, {0.2F, 1.5F}, {0.45F, 2.0F}});
    Curve(clip, "Rays", AnimatedProperty::Alpha, {{0.0F, 0.0F}, {0.25F, 0.9F}, {fade, 0.9F}, {end, 0.0F}});
    Scale(clip, "Rays", {{0.0F, 0.4F}, {0.35F, 1.0F}, {0.9F, 1.08F}, {end, 0.96F}});
    // Starts at 0.72, the value Open ended on, so the dimming doesn't step when the clips change.
    Curve(clip, "Dim", AnimatedProperty::Alpha, {{0.0F, 0.72F}, {fade, 0.72F}, {end, 0.0F}});
    Curve(clip, prize.child, AnimatedProperty::Alpha, {{0.0F, 0.0F}, {0.1F, 1.0F}, {fade, 1.0F}, {end, 0.0F}});
    // Climbs 8% too far and settles: from -0.2 up to 2.176 at 0.5 s, then back to 2.0 at 0.7 s.
    Curve(clip, prize.child, AnimatedProperty::PositionY,
          {{0.0F, kChestY}, {0.5F, kChestY + kPrizeRise * 1.08F}, {0.7F, kChestY + kPrizeRise}});
    Scale(clip, prize.child, {{0.0F, 0.3F}, {0.5F, 1.25F}, {0.7F, 1.1F}, {1.0F, 1.2F}, {fade, 1.1F}, {end, 0.6F}});
    // At 1.25 s the popup is still fully shown, so the handler runs 0.15 s before the fade begins.
    clip.events.push_back({ChestPopup::kPlacedAt, prize.placedEvent});
    clip.events.push_back({end, "OnAnimationEnd"});
    return clip;
}

}  // namespace

UnlockChest* ChestPopup::Build(engine::Scene& scene) {
    engine::GameObject* root = scene.CreateGameObject("UnlockChest");
    AddPart(scene, *root, "Dim", ScreenSprite(), kPopupOrder)->GetComponent<engine::SpriteRenderer>()->color =
        engine::Color(0.02F, 0.03F, 0.1F, 0.0F);
    engine::GameObject* rays =
        AddPart(scene, *root, "Rays", ChestLightSprite("ChestRays"), kPopupOrder + 1, {0.0F, kChestY + 0.4F, 0.0F});
    // Both chests share a place and an order; the clips keep at most one of them visible at a
    // time.
    AddPart(scene, *root, "ChestOpen", ChestSprite("ChestOpen"), kPopupOrder + 2, {0.0F, kChestY, 0.0F});
    AddPart(scene, *root, "ChestClosed", ChestSprite("ChestClosed"), kPopupOrder + 2, {0.0F, kChestY, 0.0F});
    engine::GameObject* burst =
        AddPart(scene, *root, "Burst", ChestLightSprite("ChestBurst"), kPopupOrder + 3, {0.0F, kChestY + 0.3F, 0.0F});
    for (const Prize& prize : kPrizes) {
        AddPart(scene, *root, prize.child, ChestSprite(prize.sprite), kPopupOrder + 4, {0.0F, kChestY, 0.0F});
    }

    auto* unlockChest = root->AddComponent<UnlockChest>();
    // These two renderers show the sprites of the ChestLight sheet, the art that ReadyLateArt is
    // named for.
    unlockChest->lateArt = {rays->GetComponent<engine::SpriteRenderer>(),
                            burst->GetComponent<engine::SpriteRenderer>()};
    auto* animator = root->AddComponent<engine::Animator>();
    animator->AddState("Open", OpenClip());
    animator->SetDefaultState("Open");
    for (const Prize& prize : kPrizes) {
        animator->AddState(prize.trigger, PrizeClip(prize));
        animator->AddTransition("Open", prize.trigger, prize.trigger);
        // The member pointer is copied into the lambda because the lambda outlives the loop. The
        // component pointer is plain: it belongs to the same root as the animator.
        animator->BindEvent(prize.placedEvent,
                            [unlockChest, onPlaced = prize.onPlaced] { (unlockChest->*onPlaced)(); });
    }
    animator->BindEvent("ReadyLateArt", [unlockChest] { unlockChest->ReadyLateArt(); });
    animator->BindEvent("ChestOpened", [unlockChest] { unlockChest->ChestOpened(); });
    animator->BindEvent("OnAnimationEnd", [unlockChest] { unlockChest->OnAnimationEnd(); });
    unlockChest->animator = animator;
    // The parts are children of the root, so this one call hides the whole popup.
    root->SetActive(false);
    return unlockChest;
}

}  // namespace game
