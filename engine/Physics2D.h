// The 2D point test over every active, enabled BoxCollider2D of the active scene.
#pragma once

#include "engine/Math.h"

namespace engine {

class BoxCollider2D;

class Physics2D {
public:
    // The collider under the point: highest drawing order first, then the latest created.
    static BoxCollider2D* OverlapPoint(Vector2 world);
};

}  // namespace engine
