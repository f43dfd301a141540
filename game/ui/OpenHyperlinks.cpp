/*
 * Update turns raw touch or mouse input into clicks: a press records whether the label was on top,
 * and a release completes the click only if it still is. OnPointerClick then finds the link at
 * that point and opens it. Only the first touch is followed.
 */
#include "game/ui/OpenHyperlinks.h"

#include <cstddef>

#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UIText.h"

namespace game {

void OpenHyperlinks::Start() { textLabel_ = GetComponent<engine::UIText>(); }

void OpenHyperlinks::OnPointerClick(engine::Vector2 screen) {
    if (textLabel_ == nullptr) {
        return;
    }
    const int index = textLabel_->FindIntersectingLink(screen);
    if (index == -1) {
        return;
    }
    // The link's id is itself the address to open, as AppUpdate fills it in.
    engine::Application::OpenURL(textLabel_->links[static_cast<std::size_t>(index)].id);
}

bool OpenHyperlinks::IsOnTop(engine::Vector2 screen) const {
    // A dialog over the label takes the tap itself.
    const engine::UIElement* hit = engine::Canvas::RaycastTarget(screen);
    // Compares object identity, so a hit on any other object, even a child of this one, does not
    // count.
    return hit != nullptr && &hit->gameObject() == &gameObject();
}

void OpenHyperlinks::Update() {
    if (textLabel_ == nullptr) {
        return;
    }
    bool down = false;
    bool up = false;
    engine::Vector2 position;
    if (engine::Input::UsesTouch()) {
        if (engine::Input::touchCount() == 0) {
            return;
        }
        const engine::Touch touch = engine::Input::GetTouch(0);
        down = touch.phase == engine::TouchPhase::Began;
        up = touch.phase == engine::TouchPhase::Ended;
        position = touch.position;
        if (touch.phase == engine::TouchPhase::Canceled) {
            // A canceled touch has no release, so the press is forgotten here.
            pressedOnLabel_ = false;
        }
    } else {
        down = engine::Input::GetMouseButtonDown(0);
        up = engine::Input::GetMouseButtonUp(0);
        position = engine::Input::mousePosition();
    }
    if (down) {
        // A press elsewhere stores false, so sliding onto the label before releasing opens
        // nothing.
        pressedOnLabel_ = IsOnTop(position);
    }
    if (up) {
        const bool click = pressedOnLabel_ && IsOnTop(position);
        pressedOnLabel_ = false;
        if (click) {
            OnPointerClick(position);
        }
    }
}

}  // namespace game
