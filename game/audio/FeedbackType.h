// The kinds of haptic feedback the game asks for; Vibration turns each into a pulse length.
#pragma once

#include <cstdint>

namespace game {

enum class FeedbackType : std::int32_t {
    SelectionChange = 0,
    ImpactLight = 1,
    ImpactMedium = 2,
    ImpactHeavy = 3,
    Success = 4,
    Warning = 5,
    Failure = 6,
    None = 7,
};

}  // namespace game
