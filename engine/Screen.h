// Size of the drawable screen in pixels, from the active scene's back end (the 720 x 1280
// reference when there is none), and whether it may dim while the game runs.
#pragma once

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float dpi();

    // How long the screen may stay idle before it dims, in seconds, or kNeverSleep. SDL keeps
    // the screen awake while its window is open; the phones read this value.
    static constexpr int kNeverSleep = -2;
    static constexpr int kSystemSetting = -1;
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
};

}  // namespace engine
