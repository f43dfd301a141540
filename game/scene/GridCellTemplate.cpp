/*
 * Builds one board cell as a root carrying GridCell and a child carrying the sprite renderer, and
 * hands the renderer to the component; the face gets its drawing order here but no sprite.
 */
#include "game/scene/GridCellTemplate.h"

#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "game/board/GridCell.h"
#include "game/scene/SceneLayout.h"

namespace game {

engine::GameObject* GridCellTemplate::Build(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject("GridCell", parent);
    auto* gridCell = root->AddComponent<GridCell>();
    engine::GameObject* face = scene.CreateGameObject("Face", &root->transform());
    auto* renderer = face->AddComponent<engine::SpriteRenderer>();
    renderer->sortingOrder = SceneLayout::kGridCellOrder;
    gridCell->spriteRenderer = renderer;
    return root;
}

}  // namespace game
