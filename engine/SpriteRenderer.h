// Draws a sprite at its object's transform, tinted by an RGBA colour. World objects are
// drawn by drawing order (sortingOrder, lower first; equal orders in creation order).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    SpritePtr sprite;
    Color color;
    int sortingOrder = 0;

    // World box of the drawn sprite (position, pivot, lossy scale); zero size without one.
    Bounds bounds() const;
};

}  // namespace engine
