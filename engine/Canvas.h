// Root of screen-space UI. Its elements are laid out in reference pixels of the 720 x 1280
// portrait screen and scaled to the letterboxed game view; they are drawn after the world,
// in hierarchy order (later siblings on top). The canvas also routes pointer presses to
// buttons (topmost first) in its Update.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class Scene;
class UIButton;
class UIElement;

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 720.0F;
    static constexpr float kReferenceHeight = 1280.0F;

    int sortingOrder = 0;  // canvases draw in this order, after the world

    // Reference pixels (origin bottom-left of the canvas) <-> screen pixels (bottom-left).
    Vector2 ReferenceToScreen(Vector2 reference) const;
    Vector2 ScreenToReference(Vector2 screen) const;
    float ScaleFactor() const;  // screen pixels per reference pixel

    // The topmost raycast target under a screen point over every canvas (null if none).
    static UIElement* RaycastTarget(Vector2 screen);
    // The nearest Canvas above this one; null for a root canvas.
    Canvas* parentCanvas() const;
    // The active root canvases of a scene in drawing order (sortingOrder, then creation).
    static void CollectRootCanvases(const Scene& scene, std::vector<Canvas*>& out);

    void Update() override;

private:
    void Press(Vector2 screen);
    void Release(Vector2 screen);
    void CancelPress();
    // The button that takes a pointer at this point, when it lies on this canvas.
    UIButton* ButtonUnder(Vector2 screen) const;

    Ref<UIButton> pressedButton_;
};

}  // namespace engine
