// The orthographic camera: 10 world units tall on the 9:16 game view, centred on its
// object's position. On a window of another aspect ratio the game view is the largest 9:16
// rectangle centred in it (letterboxing); screen conversions account for that.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct ViewRect {
    float x = 0;  // screen pixels, origin bottom-left
    float y = 0;
    float w = 0;
    float h = 0;
};

class Camera : public Component {
public:
    static constexpr float kAspect = 9.0F / 16.0F;

    float orthographicSize = 5.0F;  // half the view height in world units
    Color backgroundColor = Color::FromHex(0x10142A);

    // The active camera created first (null without one).
    static Camera* main();

    // Screen pixels (origin bottom-left) <-> world units; z is passed through.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The letterboxed game view for a screen of this size.
    static ViewRect GameView(int screenWidth, int screenHeight);
    ViewRect GameView() const;
    float PixelsPerUnit() const;
};

}  // namespace engine
