#include "engine/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& Source() {
    static std::mt19937 source{std::random_device{}()};
    return source;
}
}  // namespace

void Random::Seed(std::uint32_t seed) { Source().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Source());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) {
        return minInclusive;
    }
    // uniform_real_distribution is half-open; the closed end is out of reach by one ulp,
    // which no caller can tell apart.
    std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
    return dist(Source());
}

float Random::Value() { return Range(0.0F, 1.0F); }

}  // namespace engine
