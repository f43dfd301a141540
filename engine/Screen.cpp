/*
 * Asks the active scene's back end afresh on each call, so the size and density can change when
 * another scene becomes active; the sleep timeout is process-wide and outlives scenes.
 */
#include "engine/Screen.h"

#include "engine/Canvas.h"
#include "engine/Scene.h"

namespace engine {

namespace {
// Null means either no active scene or one without a back end, so callers need one check.
const Backend* CurrentBackend() {
    const Scene* scene = Scene::Active();
    return scene != nullptr ? scene->backend() : nullptr;
}
int gSleepTimeout = Screen::kSystemSetting;
}  // namespace

int Screen::sleepTimeout() { return gSleepTimeout; }
void Screen::SetSleepTimeout(int value) { gSleepTimeout = value; }

int Screen::width() {
    const Backend* backend = CurrentBackend();
    return backend != nullptr ? backend->ScreenWidth() : static_cast<int>(Canvas::kReferenceWidth);
}

int Screen::height() {
    const Backend* backend = CurrentBackend();
    return backend != nullptr ? backend->ScreenHeight() : static_cast<int>(Canvas::kReferenceHeight);
}

float Screen::dpi() {
    const Backend* backend = CurrentBackend();
    return backend != nullptr ? backend->ScreenDpi() : 160.0F;
}

}  // namespace engine
