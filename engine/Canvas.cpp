/*
 * Finds the UI element under a screen point and turns touches or mouse presses into button clicks.
 * Update feeds Press, Release and CancelPress; the first two ask ButtonUnder, which takes the
 * topmost element over all root canvases and climbs from it to a button. A click needs press and
 * release to resolve to the same button, remembered in between in pressedButton_. Hit tests run in
 * reference units, kReferenceHeight of them to the height of the game view.
 */
#include "engine/Canvas.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/UIButton.h"
#include "engine/UIElement.h"

namespace engine {

namespace {
ViewRect CurrentGameView() { return Camera::GameView(Screen::width(), Screen::height()); }

// Elements are drawn depth first, own components before children; the topmost one is
// therefore found by walking that order backwards.
UIElement* TopmostUnder(const GameObject& object, Vector2 reference) {
    if (!object.activeInHierarchy()) {
        return nullptr;
    }
    const auto& children = object.transform().children();
    // This object's own area is not tested first, so a child reaching outside its parent can still
    // be hit.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (UIElement* hit = TopmostUnder((*it)->gameObject(), reference); hit != nullptr) {
            return hit;
        }
    }
    const auto& components = object.components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        if (!(*it)->Is(ComponentKind::UIElement)) {
            continue;
        }
        // The kind check above is what makes this unchecked cast valid.
        auto* element = static_cast<UIElement*>(it->get());
        if (element->raycastTarget && element->isActiveAndEnabled() && element->ContainsReferencePoint(reference)) {
            return element;
        }
    }
    return nullptr;
}

// A press on a button's label or icon belongs to the button: look up from the hit.
UIButton* ButtonOf(const UIElement& hit) {
    for (const Transform* t = &hit.transform(); t != nullptr; t = t->parent()) {
        if (auto* button = t->gameObject().GetComponent<UIButton>(); button != nullptr && button->isActiveAndEnabled()) {
            return button;
        }
        // Looked at after the button, so a button on the canvas's own object still counts, but a
        // press inside a nested canvas never reaches a button outside it.
        if (t->gameObject().GetComponent<Canvas>() != nullptr) {
            break;
        }
    }
    return nullptr;
}

// Null when the element has no canvas, which then matches no canvas in ButtonUnder.
Canvas* RootOf(const UIElement& element) {
    Canvas* canvas = element.canvas();
    while (canvas != nullptr && canvas->parentCanvas() != nullptr) {
        canvas = canvas->parentCanvas();
    }
    return canvas;
}
}  // namespace

float Canvas::ScaleFactor() const { return CurrentGameView().h / kReferenceHeight; }

Vector2 Canvas::ReferenceToScreen(Vector2 reference) const {
    const ViewRect view = CurrentGameView();
    const float scale = view.h / kReferenceHeight;
    return {view.x + reference.x * scale, view.y + reference.y * scale};
}

Vector2 Canvas::ScreenToReference(Vector2 screen) const {
    const ViewRect view = CurrentGameView();
    const float scale = view.h / kReferenceHeight;
    // An empty view has no scale to divide by; the point becomes the origin.
    if (scale <= 0.0F) {
        return {};
    }
    // The bars come off first, so a point in the left bar gets a negative x.
    return {(screen.x - view.x) / scale, (screen.y - view.y) / scale};
}

Canvas* Canvas::parentCanvas() const {
    for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (auto* found = t->gameObject().GetComponent<Canvas>(); found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

void Canvas::CollectRootCanvases(const Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    scene.ForEachOf<Canvas>([&out](Canvas& canvas) {
        if (canvas.isActiveAndEnabled() && canvas.parentCanvas() == nullptr) {
            out.push_back(&canvas);
        }
    });
    // Collected in creation order; an insertion sort keeps that order between equals and,
    // unlike std::stable_sort, needs no buffer every frame. There are only a few canvases.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* moving = out[i];
        std::size_t j = i;
        // Strictly greater, so equals never swap: orders 1, 0, 1 become 0, 1, 1 with the earlier 1
        // still ahead.
        for (; j > 0 && out[j - 1]->sortingOrder > moving->sortingOrder; --j) {
            out[j] = out[j - 1];
        }
        out[j] = moving;
    }
}

UIElement* Canvas::RaycastTarget(Vector2 screen) {
    const Scene* scene = Scene::Active();
    if (scene == nullptr) {
        return nullptr;
    }
    std::vector<Canvas*> canvases;
    CollectRootCanvases(*scene, canvases);
    // Backwards from the highest sortingOrder; between equals the canvas created later wins.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (UIElement* hit = TopmostUnder((*it)->gameObject(), (*it)->ScreenToReference(screen)); hit != nullptr) {
            return hit;
        }
    }
    return nullptr;
}

UIButton* Canvas::ButtonUnder(Vector2 screen) const {
    const UIElement* hit = RaycastTarget(screen);
    if (hit == nullptr || RootOf(*hit) != this) {
        return nullptr;  // nothing here, or another canvas lies on top and handles it
    }
    return ButtonOf(*hit);
}

void Canvas::Press(Vector2 screen) {
    // Drops a press whose release never arrived, so its button does not stay marked as pressed.
    CancelPress();
    UIButton* button = ButtonUnder(screen);
    // A button that is not interactable still swallows the press: nothing behind it is tried.
    if (button != nullptr && button->interactable) {
        button->pressed_ = true;
        pressedButton_ = button;
    }
}

void Canvas::Release(Vector2 screen) {
    UIButton* button = pressedButton_.get();
    // The button is read before this forgets it, and the press is cleared before Click, so
    // whatever the click sets off finds no press held.
    CancelPress();
    if (button != nullptr && button == ButtonUnder(screen)) {
        button->Click();
    }
}

void Canvas::CancelPress() {
    if (UIButton* button = pressedButton_.get(); button != nullptr) {
        button->pressed_ = false;
    }
    pressedButton_ = Ref<UIButton>();
}

void Canvas::Update() {
    if (parentCanvas() != nullptr) {
        return;  // the root canvas routes presses for everything below it
    }
    // A button disabled while held loses the press for good; enabling it again before the release
    // brings no click.
    if (UIButton* held = pressedButton_.get(); held != nullptr && (!held->isActiveAndEnabled() || !held->interactable)) {
        CancelPress();
    }
    if (Input::UsesTouch()) {
        if (Input::touchCount() == 0) {
            return;
        }
        // Only the first touch counts; further fingers are ignored.
        const Touch touch = Input::GetTouch(0);
        switch (touch.phase) {
            case TouchPhase::Began: Press(touch.position); break;
            case TouchPhase::Ended: Release(touch.position); break;
            case TouchPhase::Canceled: CancelPress(); break;
            // Sliding off the button does not cancel the press; only the place of the release
            // decides.
            case TouchPhase::Moved:
            case TouchPhase::Stationary: break;
        }
        return;
    }
    const bool down = Input::GetMouseButtonDown(0);
    const bool up = Input::GetMouseButtonUp(0);
    const Vector2 position = Input::mousePosition();
    // Both edges in one frame: the button still held means the release came first.
    if (down && up && Input::GetMouseButton(0)) {
        // This ends the earlier press, and the new one then stays held for a later frame. In the
        // opposite order the release would end the new press at once.
        Release(position);
        Press(position);
        return;
    }
    // When both edges came but the button is up now, the press was first; running the two checks
    // in this order lets a tap within one frame still click.
    if (down) {
        Press(position);
    }
    if (up) {
        Release(position);
    }
}

}  // namespace engine
