#include "engine/HeapTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

bool HeapTuning::ReturnBigBuffersToTheSystem() {
#if defined(__GLIBC__)
    return mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes) == 1 && mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes) == 1;
#else
    return false;
#endif
}

}  // namespace engine
