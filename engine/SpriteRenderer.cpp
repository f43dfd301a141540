#include "engine/SpriteRenderer.h"

#include <algorithm>
#include <numbers>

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
    const float left = -pivot.x * size.x * scale.x;
    const float right = (1.0F - pivot.x) * size.x * scale.x;
    const float bottom = -pivot.y * size.y * scale.y;
    const float top = (1.0F - pivot.y) * size.y * scale.y;
    const float radians = transform().rotationZ() * std::numbers::pi_v<float> / 180.0F;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    float minX = 0;
    float maxX = 0;
    float minY = 0;
    float maxY = 0;
    bool first = true;
    for (const Vector2 corner : {Vector2{left, bottom}, Vector2{right, bottom}, Vector2{left, top}, Vector2{right, top}}) {
        const float x = corner.x * c - corner.y * s;
        const float y = corner.x * s + corner.y * c;
        minX = first ? x : std::min(minX, x);
        maxX = first ? x : std::max(maxX, x);
        minY = first ? y : std::min(minY, y);
        maxY = first ? y : std::max(maxY, y);
        first = false;
    }
    const Vector3 center{position.x + (minX + maxX) * 0.5F, position.y + (minY + maxY) * 0.5F, position.z};
    return {center, {(maxX - minX) * 0.5F, (maxY - minY) * 0.5F, 0.0F}};
}

}  // namespace engine
