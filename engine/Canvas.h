// Root of screen-space UI. Its elements are laid out in reference pixels of the 720 x 1280
// portrait screen and scaled to the letterboxed game view; they are drawn after the world,
// in hierarchy order (later siblings on top). The canvas also routes pointer presses to
// buttons (topmost first) in its Update.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 720.0F;
    static constexpr float kReferenceHeight = 1280.0F;

    int sortingOrder = 0;  // canvases draw in this order, after the world

    // Reference pixels (origin bottom-left of the canvas) <-> screen pixels (bottom-left).
    Vector2 ReferenceToScreen(Vector2 reference) const;
    Vector2 ScreenToReference(Vector2 screen) const;
    float ScaleFactor() const;  // screen pixels per reference pixel

    void Update() override;
};

}  // namespace engine
