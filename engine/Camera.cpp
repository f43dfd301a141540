/*
 * Converts between world units and screen pixels through the letterboxed view. GameView fits the
 * view into the screen, PixelsPerUnit divides its height by the world height shown, and both
 * conversions apply that scale around the view's centre, where the camera's position lands. All of
 * it is computed on each call, so nothing needs telling when the window or camera changes.
 */
#include "engine/Camera.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Screen.h"

namespace engine {

Camera* Camera::main() {
    const Scene* scene = Scene::Active();
    if (scene == nullptr) {
        return nullptr;
    }
    Camera* found = nullptr;
    scene->ForEachOf<Camera>([&found](Camera& camera) {
        if (found == nullptr && camera.isActiveAndEnabled()) {
            found = &camera;
        }
    });
    return found;
}

ViewRect Camera::GameView(int screenWidth, int screenHeight) {
    const auto w = static_cast<float>(screenWidth);
    const auto h = static_cast<float>(screenHeight);
    if (w <= 0.0F || h <= 0.0F) {
        return {};
    }
    // 1920x1080 is wider, so the view is 607.5 wide and starts at x 656.25; 1080x2400 is taller,
    // so it is 1920 high and starts at y 240.
    if (w / h > kAspect) {
        const float viewWidth = h * kAspect;  // wider than 9:16: bars left and right
        return {(w - viewWidth) * 0.5F, 0.0F, viewWidth, h};
    }
    const float viewHeight = w / kAspect;  // taller: bars above and below
    return {0.0F, (h - viewHeight) * 0.5F, w, viewHeight};
}

ViewRect Camera::GameView() const { return GameView(Screen::width(), Screen::height()); }

float Camera::PixelsPerUnit() const {
    const ViewRect view = GameView();
    // A view 1920 pixels high with size 5 gives 192 pixels per unit.
    return orthographicSize > 0.0F ? view.h / (2.0F * orthographicSize) : 0.0F;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const ViewRect view = GameView();
    const float ppu = PixelsPerUnit();
    const Vector3 eye = transform().position();
    return {view.x + view.w * 0.5F + (world.x - eye.x) * ppu, view.y + view.h * 0.5F + (world.y - eye.y) * ppu,
            world.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const ViewRect view = GameView();
    const float ppu = PixelsPerUnit();
    const Vector3 eye = transform().position();
    if (ppu <= 0.0F) {
        return {eye.x, eye.y, screen.z};
    }
    return {eye.x + (screen.x - view.x - view.w * 0.5F) / ppu, eye.y + (screen.y - view.y - view.h * 0.5F) / ppu,
            screen.z};
}

}  // namespace engine
