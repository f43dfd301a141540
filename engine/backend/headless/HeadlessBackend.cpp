#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/backend/headless/HeadlessAudio.h"

namespace engine {

HeadlessBackend::HeadlessBackend(int width, int height)
    : width_(width), height_(height), audio_(std::make_unique<HeadlessAudio>()) {}

HeadlessBackend::~HeadlessBackend() = default;

AudioDevice& HeadlessBackend::Audio() { return *audio_; }

void HeadlessBackend::SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void HeadlessBackend::PollEvents(Input& input, AppEvents& appEvents) {
    // Pointer edges need a frame each: a press and a release queued together are handed
    // out one per frame, as a real finger would produce them.
    bool pointerEdgeDelivered = false;
    while (!events_.empty()) {
        const Event e = events_.front();
        const bool isEdge = e.kind == Event::Kind::MouseDown || e.kind == Event::Kind::MouseUp ||
                            e.kind == Event::Kind::TouchDown || e.kind == Event::Kind::TouchUp ||
                            e.kind == Event::Kind::TouchCancel;
        if (isEdge && pointerEdgeDelivered) {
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
            case Event::Kind::Pause: appEvents.pauseChanges.push_back(e.flag); break;
            case Event::Kind::Quit: appEvents.quit = true; break;
        }
        pointerEdgeDelivered = pointerEdgeDelivered || isEdge;
    }
    capturesThisFrame_.swap(pendingCaptures_);
    pendingCaptures_.clear();
}

void HeadlessBackend::Render(Scene& /*scene*/) {
    if (capturesThisFrame_.empty()) {
        return;  // nothing will look at this frame
    }
    Debug::LogWarning("headless screenshots are not drawn yet");
}

void HeadlessBackend::EndFrame(Scene& /*scene*/) { capturesThisFrame_.clear(); }

void HeadlessBackend::RequestCapture(const std::filesystem::path& path) { pendingCaptures_.push_back(path); }

void HeadlessBackend::InjectMouseDown(Vector2 screen) { events_.push_back({Event::Kind::MouseDown, 0, screen, false}); }
void HeadlessBackend::InjectMouseMove(Vector2 screen) { events_.push_back({Event::Kind::MouseMove, 0, screen, false}); }
void HeadlessBackend::InjectMouseUp(Vector2 screen) { events_.push_back({Event::Kind::MouseUp, 0, screen, false}); }
void HeadlessBackend::InjectTouchDown(int fingerId, Vector2 screen) {
    events_.push_back({Event::Kind::TouchDown, fingerId, screen, false});
}
void HeadlessBackend::InjectTouchMove(int fingerId, Vector2 screen) {
    events_.push_back({Event::Kind::TouchMove, fingerId, screen, false});
}
void HeadlessBackend::InjectTouchUp(int fingerId, Vector2 screen, bool canceled) {
    events_.push_back({canceled ? Event::Kind::TouchCancel : Event::Kind::TouchUp, fingerId, screen, false});
}
void HeadlessBackend::InjectPause(bool paused) { events_.push_back({Event::Kind::Pause, 0, {}, paused}); }
void HeadlessBackend::InjectQuit() { events_.push_back({Event::Kind::Quit, 0, {}, false}); }

}  // namespace engine
