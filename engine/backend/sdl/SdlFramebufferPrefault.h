// Readies the window's pixels for the software renderer's first frame on a thread of its own.
// The window's framebuffer is shared memory whose pages the system hands out only when
// first written, a few milliseconds' worth for a phone-sized window; the first clear would
// pay for them on the main thread. This asks the system for them while the scene is built.
// It only maps pages and writes nothing, so it cannot disturb what the renderer draws, even
// if the window's surface is replaced meanwhile.
#pragma once

#include <cstddef>
#include <thread>

namespace engine {

class SdlFramebufferPrefault {
public:
    SdlFramebufferPrefault(void* pixels, std::size_t bytes);
    // Waits for the thread.
    ~SdlFramebufferPrefault();
    SdlFramebufferPrefault(const SdlFramebufferPrefault&) = delete;
    SdlFramebufferPrefault& operator=(const SdlFramebufferPrefault&) = delete;

    // Whether this system can map pages ahead (Linux 5.14 and later).
    static bool Supported();

private:
    std::thread thread_;
};

}  // namespace engine
