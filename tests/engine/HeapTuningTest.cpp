// The allocator settings the game relies on to give big pictures back to the system.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "engine/HeapTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The address sanitizer replaces glibc's allocator, which then takes no settings.
#if defined(__SANITIZE_ADDRESS__)
#define BP_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BP_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {

#if defined(__GLIBC__)
TEST(HeapTuningTest, BigBuffersKeepMappingsOfTheirOwnEvenAfterABigOneWasFreed) {
#if defined(BP_SANITIZER_ALLOCATOR)
    GTEST_SKIP() << "the sanitizer's allocator is in use";
#endif
    ASSERT_TRUE(engine::HeapTuning::ReturnBigBuffersToTheSystem());
    // Left alone, glibc raises its threshold after this free, and the next buffers of this
    // size would come from the heap, which keeps their pages after they are freed.
    constexpr std::size_t kSheet = 720U * 1280U * 4U;  // a full-screen picture
    void* first = std::malloc(kSheet);
    ASSERT_NE(first, nullptr);
    std::free(first);
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    std::size_t mapped = mappedBefore;
    std::vector<void*> pictures;
    // Over the threshold, yet bigger than any free stretch the tests before may have left in
    // the heap, which glibc would hand out first.
    constexpr std::size_t kBigPicture = 8U * engine::HeapTuning::kMmapThresholdBytes;
    for (const std::size_t bytes : {kSheet, kBigPicture}) {
        pictures.push_back(std::malloc(bytes));
        ASSERT_NE(pictures.back(), nullptr);
        mapped += bytes;
        EXPECT_GE(mallinfo2().hblkhd, mapped) << bytes << " bytes in a mapping of their own";
    }
    for (void* picture : pictures) {
        std::free(picture);
    }
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore) << "given back with the free";
}
#endif

}  // namespace
