/*
 * Puts together the object tree of a draggable piece and the clip that makes it pop in. The root
 * carries Pattern and the animator, and the container below it carries the pick collider and the
 * cells. The clip ends with an event that is bound to the Pattern on the same root, so finishing
 * the animation reports back to the piece. BuildCellGrid also works alone, for a grid without
 * colliders.
 */
#include "game/scene/PatternTemplate.h"

#include <string>

#include "engine/Animator.h"
#include "engine/BoxCollider2D.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "game/board/Cell.h"
#include "game/board/Pattern.h"
#include "game/scene/SceneLayout.h"

namespace game {

namespace {
// The centring in BuildCellGrid subtracts Pattern::PatternMaxRow, so this side has to stay 2 *
// PatternMaxRow + 1, or the grid moves off its container's origin.
constexpr int kSide = 5;
constexpr int kCellCount = kSide * kSide;
}  // namespace

engine::GameObject* PatternTemplate::Build(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject("Pattern", parent);
    auto* pattern = root->AddComponent<Pattern>();

    engine::GameObject* container = scene.CreateGameObject("CellContainer", &root->transform());
    // With the present layout values this comes to 1.72 / 0.5 = 3.44 by 1.6 / 0.5 = 3.2 local
    // units.
    auto* pickArea = container->AddComponent<engine::BoxCollider2D>();
    // Sized in the container's own units, so that at slot scale it covers the slot.
    pickArea->size = SceneLayout::kSlotPickArea / SceneLayout::kSlotContainerScale;
    pattern->cellContainer = container;
    BuildCellGrid(scene, *container, true, SceneLayout::kPieceOrder);

    auto* animator = root->AddComponent<engine::Animator>();
    animator->AddState("Appear", AppearClip());
    animator->BindEvent("OnScaledCompleted", [pattern] { pattern->OnScaledCompleted(); });
    return root;
}

void PatternTemplate::BuildCellGrid(engine::Scene& scene, engine::GameObject& container, bool withColliders,
                                    int sortingOrder) {
    for (int k = 0; k < kCellCount; ++k) {
        // For k = 7, x is 7 % 5 - 2 = 0 and y is 7 / 5 - 2 = -1, which puts the cell at (0,
        // -0.625). Creation order gives the child index, so the loop must run upwards.
        const int x = k % kSide - Pattern::PatternMaxRow;
        const int y = k / kSide - Pattern::PatternMaxRow;
        engine::GameObject* object = scene.CreateGameObject("Cell" + std::to_string(k), &container.transform());
        object->transform().SetLocalPosition(
            {static_cast<float>(x) * SceneLayout::kCellSize, static_cast<float>(y) * SceneLayout::kCellSize, 0.0F});
        auto* renderer = object->AddComponent<engine::SpriteRenderer>();
        renderer->sortingOrder = sortingOrder;
        auto* cell = object->AddComponent<Cell>();
        cell->spriteRenderer = renderer;
        // Without colliders, boxCollider2d keeps its default, so code that reads it must allow for
        // such cells.
        if (withColliders) {
            auto* collider = object->AddComponent<engine::BoxCollider2D>();
            collider->size = {SceneLayout::kCellSize, SceneLayout::kCellSize};
            cell->boxCollider2d = collider;
        }
    }
}

engine::AnimationClip PatternTemplate::AppearClip() {
    engine::AnimationClip clip;
    clip.name = "Appear";
    clip.length = kAppearSeconds;
    // A small overshoot reads as a pop rather than a plain grow.
    const std::vector<engine::Keyframe> keys{{0.0F, 0.0F}, {0.18F, 1.08F}, {kAppearSeconds, 1.0F}};
    clip.curves.push_back({"", engine::AnimatedProperty::ScaleX, keys});
    clip.curves.push_back({"", engine::AnimatedProperty::ScaleY, keys});
    // The name must match the one bound in Build, or the piece is not told that it has finished
    // growing.
    clip.events.push_back({kAppearSeconds, "OnScaledCompleted"});
    return clip;
}

}  // namespace game
