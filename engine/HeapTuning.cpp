#include "engine/HeapTuning.h"

// Any C library header defines __GLIBC__ (through features.h) when the library is glibc; the
// check below means nothing before one is included.
#include <atomic>
#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {
std::atomic<std::uint64_t> gGiveBacks{0};
}  // namespace

bool HeapTuning::ReturnBigBuffersToTheSystem() {
#if defined(__GLIBC__)
    return mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes) == 1 && mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes) == 1;
#else
    return false;
#endif
}

void HeapTuning::GiveBackFreePages() {
    ++gGiveBacks;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::uint64_t HeapTuning::giveBacks() { return gGiveBacks.load(); }

}  // namespace engine
