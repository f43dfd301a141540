/*
 * The constructor starts one thread that makes a single madvise call over the pixel range, and the
 * destructor joins it; where that call is not compiled in, no thread starts.
 */
#include "engine/backend/sdl/SdlFramebufferPrefault.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

namespace {
void MapPagesAhead([[maybe_unused]] void* pixels, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // madvise wants a page-aligned start, so the address is rounded down: with 4096-byte pages
    // 0x12345 becomes 0x12000. The length is measured from there, which keeps the tail covered.
    const auto first = reinterpret_cast<std::uintptr_t>(pixels) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(pixels) + bytes;
    // A failure (an older kernel, the surface gone already) only leaves the pages to the clear.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}
}  // namespace

bool SdlFramebufferPrefault::Supported() {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    return true;
#else
    return false;
#endif
}

SdlFramebufferPrefault::SdlFramebufferPrefault(void* pixels, std::size_t bytes) {
    if (Supported() && pixels != nullptr && bytes > 0) {
        thread_ = std::thread(MapPagesAhead, pixels, bytes);
    }
}

SdlFramebufferPrefault::~SdlFramebufferPrefault() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace engine
