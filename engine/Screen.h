// Size of the drawable screen in pixels, from the active scene's back end (the 720 x 1280
// reference when there is none).
#pragma once

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
};

}  // namespace engine
