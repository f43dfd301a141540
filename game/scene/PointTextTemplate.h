// The floating "+points" text: a holder the board moves to the dropped piece, whose first
// child carries the label and a short rise-and-fade animation that replays each time the
// label is shown again.
#pragma once

#include "engine/AnimationClip.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace game {

class PointTextTemplate {
public:
    static engine::GameObject* Build(engine::Scene& scene, engine::Transform* parent);
    static engine::AnimationClip RiseClip();
};

}  // namespace game
