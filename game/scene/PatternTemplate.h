// The piece template: a Pattern whose cell container holds the 25 cells of the 5 x 5
// layout (child k at X = k mod 5 - 2, Y = k div 5 - 2, one cell apart, Y upwards) and the
// collider that picks the piece up from its slot. It pops in with an appear animation whose
// end makes the piece draggable.
#pragma once

#include "engine/AnimationClip.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace game {

class PatternTemplate {
public:
    static constexpr float kAppearSeconds = 0.25F;

    static engine::GameObject* Build(engine::Scene& scene, engine::Transform* parent);
    // The 25 cell objects under container, laid out as a piece lays out its cells; used by
    // the slot outlines too.
    static void BuildCellGrid(engine::Scene& scene, engine::GameObject& container, bool withColliders,
                              int sortingOrder);
    static engine::AnimationClip AppearClip();
};

}  // namespace game
