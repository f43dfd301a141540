// Base of screen-space UI elements on a Canvas. An element's place on the canvas is its
// anchor (0..1 of the canvas, default the centre) plus the position of its object relative
// to the canvas object, in reference pixels; size is in reference pixels at scale 1 and is
// multiplied by the lossy scale relative to the canvas.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Canvas;

class UIElement : public Component {
public:
    Vector2 anchor{0.5F, 0.5F};
    Vector2 size{100.0F, 100.0F};
    Vector2 pivot{0.5F, 0.5F};
    Color color;
    bool raycastTarget = true;

    Canvas* canvas() const;  // the nearest Canvas up the hierarchy
    // Centre and size in reference pixels (origin bottom-left of the canvas).
    Vector2 ReferenceCenter() const;
    Vector2 ReferenceSize() const;
    bool ContainsReferencePoint(Vector2 reference) const;
    // Multiplied into the colour when drawn; a button sets it on its target image.
    Color tint() const { return tint_; }

private:
    friend class UIButton;
    Color tint_ = Color::White();
};

}  // namespace engine
