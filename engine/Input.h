// Input of one frame: touches (touch 0 is the one the game reads), mouse button 0 and the
// back key (Android's back, Escape on the desktop). Positions are screen pixels, origin at the bottom-left, y upwards.
// The back end feeds events in frame step 1; static accessors read the active scene's input.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Called at the start of every frame, before the back end's events: ended touches go,
    // the rest become stationary, mouse edges are cleared.
    void BeginFrame();

    void MouseDown(Vector2 screen);
    void MouseMove(Vector2 screen);
    void MouseUp(Vector2 screen);
    void TouchDown(int fingerId, Vector2 screen);
    void TouchMove(int fingerId, Vector2 screen);
    void TouchUp(int fingerId, Vector2 screen, bool canceled = false);
    void BackKey() { backDown_ = true; }

    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& TouchAt(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    bool MouseButtonDown() const { return mouseDown_; }
    bool MouseButton() const { return mouseHeld_; }
    bool MouseButtonUp() const { return mouseUp_; }
    Vector2 MousePosition() const { return mousePosition_; }
    bool BackKeyDown() const { return backDown_; }

    // Active scene's input (an idle input without a scene).
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    // The back key went down this frame.
    static bool GetBackKeyDown();
    // Phones read touches; every other platform reads mouse button 0.
    static bool UsesTouch();

private:
    Touch* FindTouch(int fingerId);

    std::vector<Touch> touches_;
    Vector2 mousePosition_;
    bool mouseDown_ = false;
    bool mouseHeld_ = false;
    bool mouseUp_ = false;
    bool backDown_ = false;
};

}  // namespace engine
