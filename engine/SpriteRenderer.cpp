#include "engine/SpriteRenderer.h"

#include "engine/GameObject.h"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    const Vector3 position = transform().position();
    if (!sprite) {
        return {position, {}};
    }
    // The sprite's box around its pivot, scaled (a negative scale mirrors it about the
    // pivot), turned, then boxed again along the axes.
    const Vector3 scale = transform().lossyScale();
    const Vector2 size = sprite->size();
    const Vector2 pivot = sprite->pivot();
    const Box2 box =
        TurnedBox({-pivot.x * size.x * scale.x, -pivot.y * size.y * scale.y},
                  {(1.0F - pivot.x) * size.x * scale.x, (1.0F - pivot.y) * size.y * scale.y}, transform().rotationZ());
    const Vector3 center{position.x + (box.min.x + box.max.x) * 0.5F, position.y + (box.min.y + box.max.y) * 0.5F,
                         position.z};
    return {center, {(box.max.x - box.min.x) * 0.5F, (box.max.y - box.min.y) * 0.5F, 0.0F}};
}

}  // namespace engine
