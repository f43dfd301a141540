/*
 * Checks the static random generator: reseeding it replays the same sequence, integer ranges leave
 * out their upper end, and float ranges stay within both ends. The generator is shared state, so
 * each test seeds it first and its outcome does not depend on which tests ran before.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/Random.h"

namespace {

using engine::Random;

std::vector<int> Draw(std::uint32_t seed) {
    Random::Seed(seed);
    std::vector<int> out;
    for (int i = 0; i < 32; ++i) {
        out.push_back(Random::Range(0, 1000));
    }
    return out;
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    EXPECT_EQ(Draw(42), Draw(42));
    EXPECT_NE(Draw(42), Draw(43));
}

TEST(RandomTest, IntegerRangeExcludesItsUpperEndAndReachesEveryOtherValue) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // The seven values are -3 to 3, and 2000 draws leave an even generator practically no chance
    // of missing one.
    EXPECT_EQ(seen.size(), 7U);
    EXPECT_EQ(Random::Range(5, 6), 5);
    EXPECT_EQ(Random::Range(5, 5), 5);  // empty range
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    Random::Seed(7);
    float low = 10.0F;
    float high = -10.0F;
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::Range(-1.5F, 2.5F);
        ASSERT_GE(v, -1.5F);
        ASSERT_LE(v, 2.5F);
        low = std::min(low, v);
        high = std::max(high, v);
        const float unit = Random::Value();
        ASSERT_GE(unit, 0.0F);
        ASSERT_LE(unit, 1.0F);
    }
    EXPECT_LT(low, -1.4F);  // spread over the whole range
    EXPECT_GT(high, 2.4F);
    EXPECT_EQ(Random::Range(3.0F, 3.0F), 3.0F);
}

}  // namespace
