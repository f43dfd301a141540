/*
 * Collects the events of a frame into a list of touches and a few mouse and key flags, which the
 * game then reads through static accessors. BeginFrame has to run before the frame's events,
 * because it drops what lasted one frame only. The static accessors look up the active scene on
 * each call and give idle values when there is none.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Scene.h"

namespace engine {

void Input::BeginFrame() {
    // Ended touches are dropped here and not in TouchUp, so the game can see the Ended or Canceled
    // phase for one frame. They must go before the loop below, which would turn them stationary.
    touches_.erase(
        std::remove_if(touches_.begin(), touches_.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
        touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
    }
    // mouseHeld_ is left alone, since a hold lasts until MouseUp. A press and release within one
    // frame leaves both edges set and the hold false.
    mouseDown_ = false;
    mouseUp_ = false;
    backDown_ = false;
}

void Input::MouseDown(Vector2 screen) {
    mousePosition_ = screen;
    mouseDown_ = true;
    mouseHeld_ = true;
}

void Input::MouseMove(Vector2 screen) { mousePosition_ = screen; }

void Input::MouseUp(Vector2 screen) {
    mousePosition_ = screen;
    mouseHeld_ = false;
    mouseUp_ = true;
}

// The pointer is good only until touches_ next changes.
Touch* Input::FindTouch(int fingerId) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    return it != touches_.end() ? &*it : nullptr;
}

void Input::TouchDown(int fingerId, Vector2 screen) {
    // A finger id already in the list restarts its entry, so no id is stored twice.
    if (Touch* t = FindTouch(fingerId); t != nullptr) {
        t->position = screen;
        t->phase = TouchPhase::Began;
        return;
    }
    touches_.push_back({fingerId, screen, TouchPhase::Began});
}

void Input::TouchMove(int fingerId, Vector2 screen) {
    if (Touch* t = FindTouch(fingerId); t != nullptr) {
        t->position = screen;
        // A touch that began in this frame stays Began, so the game does not miss its start; only
        // the position is updated.
        if (t->phase != TouchPhase::Began) {
            t->phase = TouchPhase::Moved;
        }
    }
}

void Input::TouchUp(int fingerId, Vector2 screen, bool canceled) {
    if (Touch* t = FindTouch(fingerId); t != nullptr) {
        t->position = screen;
        t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    }
}

namespace {
const Input* Current() {
    Scene* scene = Scene::Active();
    return scene != nullptr ? &scene->input() : nullptr;
}
}  // namespace

int Input::touchCount() { return Current() != nullptr ? Current()->TouchCount() : 0; }
Touch Input::GetTouch(int index) {
    const Input* in = Current();
    // Out of range gives a default Touch, whose phase is Began, so callers should check touchCount
    // first.
    if (in == nullptr || index < 0 || index >= in->TouchCount()) {
        return {};
    }
    return in->TouchAt(index);
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && Current() != nullptr && Current()->MouseButtonDown();
}
bool Input::GetMouseButton(int button) { return button == 0 && Current() != nullptr && Current()->MouseButton(); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && Current() != nullptr && Current()->MouseButtonUp(); }
Vector2 Input::mousePosition() { return Current() != nullptr ? Current()->MousePosition() : Vector2{}; }
bool Input::GetBackKeyDown() { return Current() != nullptr && Current()->BackKeyDown(); }
bool Input::UsesTouch() { return Application::IsMobilePlatform(); }

}  // namespace engine
