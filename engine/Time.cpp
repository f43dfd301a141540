/*
 * Turns wall time into scene time and counts the fixed steps owed. Advance moves one clock on by a
 * frame; the static accessors look up the active scene's clock at each call and fall back to a
 * default without one.
 */
#include "engine/Time.h"

#include <algorithm>

#include "engine/Scene.h"

namespace engine {

int Time::Advance(double wallDelta) {
    const double dt = std::clamp(wallDelta, 0.0, kMaxFrameTime);
    ++frameCount;
    unscaledDeltaTime = dt;
    realtimeSinceStartup += dt;
    deltaTime = dt * timeScale;
    time += deltaTime;
    // With time at 0.05 and fixedTime at 0, two steps reach 0.04; the 0.01 left over stays for
    // later frames.
    int steps = 0;
    // A tiny tolerance keeps 0.02 steps from drifting a step late through float rounding.
    while (fixedTime + kFixedDeltaTime <= time + 1e-9) {
        fixedTime += kFixedDeltaTime;
        ++steps;
    }
    return steps;
}

namespace {
Time* Clock() {
    Scene* scene = Scene::Active();
    return scene != nullptr ? &scene->time() : nullptr;
}
}  // namespace

float Time::Now() { return Clock() != nullptr ? static_cast<float>(Clock()->time) : 0.0F; }
float Time::DeltaTime() { return Clock() != nullptr ? static_cast<float>(Clock()->deltaTime) : 0.0F; }
float Time::RealTime() { return Clock() != nullptr ? static_cast<float>(Clock()->realtimeSinceStartup) : 0.0F; }
float Time::UnscaledDeltaTime() { return Clock() != nullptr ? static_cast<float>(Clock()->unscaledDeltaTime) : 0.0F; }
float Time::TimeScale() { return Clock() != nullptr ? static_cast<float>(Clock()->timeScale) : 1.0F; }
void Time::SetTimeScale(float scale) {
    if (Clock() != nullptr) {
        // A negative scale becomes 0: game time stops but does not run backwards.
        Clock()->timeScale = std::max(0.0F, scale);
    }
}
std::int64_t Time::FrameCount() { return Clock() != nullptr ? Clock()->frameCount : 0; }

}  // namespace engine
