/*
 * Samples a curve by scanning its time-ordered keys for the first one later than the given time.
 */
#include "engine/AnimationClip.h"

namespace engine {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) {
        return 0.0F;
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        // Strict, so past the first key the later of two keys sharing a time wins: times 0, 1, 1,
        // 2 sampled at 1 give the third key's value.
        if (time < b.time) {
            const float span = b.time - a.time;
            return span > 0.0F ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
        }
    }
    return keys.back().value;
}

}  // namespace engine
