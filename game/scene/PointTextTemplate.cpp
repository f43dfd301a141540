/*
 * Creates a holder with a label below it and the clip that lifts, pops and fades that label. The
 * animator sits on the label, so the clip moves the label relative to the holder and the holder
 * itself can be placed freely.
 */
#include "game/scene/PointTextTemplate.h"

#include "engine/Animator.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "game/scene/SceneLayout.h"

namespace game {

engine::GameObject* PointTextTemplate::Build(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject("PointText", parent);
    engine::GameObject* labelObject = scene.CreateGameObject("Label", &root->transform());
    auto* label = labelObject->AddComponent<engine::TextLabel>();
    // World units, not pixels: at 128 pixels to the unit, 0.36 is about 46 pixels.
    label->fontSize = 0.36F;
    label->color = engine::Color::FromHex(0xFFE27A);
    label->outlineColor = engine::Color::FromHex(0x3A1E05, 0.9F);
    label->sortingOrder = SceneLayout::kPointTextOrder;
    auto* animator = labelObject->AddComponent<engine::Animator>();
    animator->AddState("Rise", RiseClip());
    return root;
}

engine::AnimationClip PointTextTemplate::RiseClip() {
    engine::AnimationClip clip;
    clip.name = "Rise";
    clip.length = 1.1F;
    // Rises a little just under the piece: the praise sprite takes the space above it.
    clip.curves.push_back({"", engine::AnimatedProperty::PositionY, {{0.0F, -0.6F}, {0.25F, -0.32F}, {1.1F, -0.18F}}});
    clip.curves.push_back({"", engine::AnimatedProperty::ScaleX, {{0.0F, 0.6F}, {0.15F, 1.15F}, {0.3F, 1.0F}}});
    clip.curves.push_back({"", engine::AnimatedProperty::ScaleY, {{0.0F, 0.6F}, {0.15F, 1.15F}, {0.3F, 1.0F}}});
    // Fully opaque until 0.7 s, then gone at 1.1 s, which is also the clip's length; change the
    // two together.
    clip.curves.push_back({"", engine::AnimatedProperty::Alpha, {{0.0F, 1.0F}, {0.7F, 1.0F}, {1.1F, 0.0F}}});
    return clip;
}

}  // namespace game
