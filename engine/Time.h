// The clock of a scene. Game time advances by the frame time times the time scale; real
// time follows the wall clock (the headless back end's stepped clock) and runs on while game
// time is slowed or stopped. A frame time is capped at 1/3 s so a return from the
// background does not fire every timer at once. Static accessors read the active scene.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr double kMaxFrameTime = 1.0 / 3.0;
    static constexpr double kFixedDeltaTime = 0.02;

    double time = 0.0;                  // game time, seconds
    double deltaTime = 0.0;             // game time of the last frame
    double unscaledDeltaTime = 0.0;     // real time of the last frame (capped)
    double realtimeSinceStartup = 0.0;  // real time, seconds
    double fixedTime = 0.0;             // game time covered by FixedUpdate steps
    double timeScale = 1.0;
    std::int64_t frameCount = 0;  // frames begun so far; the first frame is 1

    // Begins a frame of the given wall time; answers how many fixed steps are due.
    int Advance(double wallDelta);

    // Shortcuts to the active scene's clock (0 without a scene).
    static float Now();  // game time
    static float DeltaTime();
    static float RealTime();  // realtimeSinceStartup
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static std::int64_t FrameCount();
};

}  // namespace engine
