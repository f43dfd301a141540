// An axis-aligned box for the 2D point test, in the object's local units (scaled by its
// lossy scale). Its drawing order, which decides who wins where colliders overlap, is that
// of the SpriteRenderer on its object, else the highest among its children's, else 0.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class BoxCollider2D : public Component {
public:
    Vector2 size{1.0F, 1.0F};
    Vector2 offset;

    Bounds bounds() const;
    bool OverlapPoint(Vector2 world) const;
    int DrawingOrder() const;
};

}  // namespace engine
