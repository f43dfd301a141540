// Runs frames of a scene until something has happened, bounded by wall time: network
// replies come from another thread on their own schedule, so the frame count cannot be
// known in advance. Nothing sleeps; the frames simply keep coming.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/Scene.h"

namespace testsupport {

inline bool FramesUntil(engine::Scene& scene, const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        scene.Frame();
        std::this_thread::yield();
    }
    return true;
}

}  // namespace testsupport
