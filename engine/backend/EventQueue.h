// Pointer and app events waiting for the next frame, shared by both back ends: the SDL one
// queues what the window reports, and tests or scripts inject their own on either. Pointer
// edges go out one per frame, so a press and a release queued together (a quick tap
// between two frames) still reach the game as a press first.
#pragma once

#include <deque>

#include "engine/Math.h"

namespace engine {

class Input;
struct AppEvents;

class EventQueue {
public:
    // Screen pixels, origin at the bottom-left.
    void InjectMouseDown(Vector2 screen);
    void InjectMouseMove(Vector2 screen);
    void InjectMouseUp(Vector2 screen);
    void InjectTouchDown(int fingerId, Vector2 screen);
    void InjectTouchMove(int fingerId, Vector2 screen);
    void InjectTouchUp(int fingerId, Vector2 screen, bool canceled = false);
    void InjectPause(bool paused);
    void InjectQuit();
    void InjectBackKey();  // Android's back key, Escape on the desktop

protected:
    // Hands this frame's share of the queue to the input and the app events.
    void DeliverQueued(Input& input, AppEvents& appEvents);

private:
    struct Event {
        enum class Kind {
            MouseDown,
            MouseMove,
            MouseUp,
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            Pause,
            Quit,
            Back
        };
        Kind kind;
        int finger = 0;
        Vector2 position;
        bool flag = false;
    };

    static bool IsPointerEdge(Event::Kind kind);

    std::deque<Event> events_;
};

}  // namespace engine
