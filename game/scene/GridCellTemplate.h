// The board cell template: a GridCell whose face is drawn by its first child. Sized for a
// board of 8 rows; the board scales it for other sizes.
#pragma once

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace game {

class GridCellTemplate {
public:
    static engine::GameObject* Build(engine::Scene& scene, engine::Transform* parent);
};

}  // namespace game
