// How the C library's allocator hands memory back. The game frees whole decoded sheets and
// renderer textures of megabytes at a time; glibc by default raises its mmap threshold after
// such a free, so that the next big buffers land in the heap, which seldom shrinks. Fixing
// the threshold keeps every big buffer in a mapping of its own that a free returns to the
// system at once, and a lower trim threshold gives back the top of the heap sooner. Big means
// picture-sized, a quarter of a megabyte (a full-screen picture is 3.5 MB, the praise sheet
// 1.2): pictures of that size freed in the heap leave holes that the next ones, of other
// sizes, seldom fit, and the heap then holds megabytes of free pages. The small pictures a
// move makes and drops every few frames (scaled effects, text) stay under it and keep
// reusing heap pages, as a mapping of their own would cost fresh zeroed pages each time.
// Elsewhere than glibc this does nothing. Call once, at the start of the program.
#pragma once

#include <cstdint>

namespace engine {

class HeapTuning {
public:
    static constexpr int kMmapThresholdBytes = 256 * 1024;
    static constexpr int kTrimThresholdBytes = 1024 * 1024;

    // False when the allocator is not glibc's or refused a setting.
    static bool ReturnBigBuffersToTheSystem();
    // Hands the free pages inside the heap back to the system (after big pictures went).
    static void GiveBackFreePages();
    // How often GiveBackFreePages was called, for tests.
    static std::uint64_t giveBacks();
};

}  // namespace engine
