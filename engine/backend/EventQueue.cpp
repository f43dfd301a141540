/*
 * Queues injected events and hands them to the input and the app events in the order they arrived.
 * A delivery stops before its second pointer edge and leaves the rest queued, so several calls may
 * be needed to empty the queue.
 */
#include "engine/backend/EventQueue.h"

#include "engine/Backend.h"
#include "engine/Input.h"

namespace engine {

bool EventQueue::IsPointerEdge(Event::Kind kind) {
    switch (kind) {
        case Event::Kind::MouseDown:
        case Event::Kind::MouseUp:
        case Event::Kind::TouchDown:
        case Event::Kind::TouchUp:
        // A cancelled touch ends a press like a release does, so it takes the frame's one edge
        // too.
        case Event::Kind::TouchCancel: return true;
        case Event::Kind::MouseMove:
        case Event::Kind::TouchMove:
        case Event::Kind::Pause:
        case Event::Kind::Quit:
        case Event::Kind::Back: break;
    }
    return false;
}

void EventQueue::DeliverQueued(Input& input, AppEvents& appEvents) {
    bool pointerEdgeDelivered = false;
    while (!events_.empty()) {
        // A copy, since pop_front destroys the queued element before the switch reads it.
        const Event e = events_.front();
        const bool isEdge = IsPointerEdge(e.kind);
        if (isEdge && pointerEdgeDelivered) {
            // Stopping, not skipping ahead, keeps the order: a move or pause queued behind this
            // edge waits with it. With down, move, up queued, one call delivers down and move, and
            // the next delivers up.
            break;
        }
        events_.pop_front();
        switch (e.kind) {
            case Event::Kind::MouseDown: input.MouseDown(e.position); break;
            case Event::Kind::MouseMove: input.MouseMove(e.position); break;
            case Event::Kind::MouseUp: input.MouseUp(e.position); break;
            case Event::Kind::TouchDown: input.TouchDown(e.finger, e.position); break;
            case Event::Kind::TouchMove: input.TouchMove(e.finger, e.position); break;
            case Event::Kind::TouchUp: input.TouchUp(e.finger, e.position, false); break;
            case Event::Kind::TouchCancel: input.TouchUp(e.finger, e.position, true); break;
            // Changes are appended, so a pause and a resume within one frame both arrive; repeated
            // quits merge into one flag.
            case Event::Kind::Pause: appEvents.pauseChanges.push_back(e.flag); break;
            case Event::Kind::Quit: appEvents.quit = true; break;
            case Event::Kind::Back: input.BackKey(); break;
        }
        pointerEdgeDelivered = pointerEdgeDelivered || isEdge;
    }
}

// Mouse events carry finger 0, which delivery does not pass on.
void EventQueue::InjectMouseDown(Vector2 screen) { events_.push_back({Event::Kind::MouseDown, 0, screen, false}); }
void EventQueue::InjectMouseMove(Vector2 screen) { events_.push_back({Event::Kind::MouseMove, 0, screen, false}); }
void EventQueue::InjectMouseUp(Vector2 screen) { events_.push_back({Event::Kind::MouseUp, 0, screen, false}); }
void EventQueue::InjectTouchDown(int fingerId, Vector2 screen) {
    events_.push_back({Event::Kind::TouchDown, fingerId, screen, false});
}
void EventQueue::InjectTouchMove(int fingerId, Vector2 screen) {
    events_.push_back({Event::Kind::TouchMove, fingerId, screen, false});
}
void EventQueue::InjectTouchUp(int fingerId, Vector2 screen, bool canceled) {
    // Cancellation is kept in the kind; delivery turns it back into the last argument of TouchUp.
    events_.push_back({canceled ? Event::Kind::TouchCancel : Event::Kind::TouchUp, fingerId, screen, false});
}
// The flag is used by pause events alone and holds the new paused state.
void EventQueue::InjectPause(bool paused) { events_.push_back({Event::Kind::Pause, 0, {}, paused}); }
void EventQueue::InjectQuit() { events_.push_back({Event::Kind::Quit, 0, {}, false}); }
void EventQueue::InjectBackKey() { events_.push_back({Event::Kind::Back, 0, {}, false}); }

}  // namespace engine
