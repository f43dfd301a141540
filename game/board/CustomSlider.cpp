#include "game/board/CustomSlider.h"

#include <algorithm>

namespace game {

void CustomSlider::SetValue(float fraction) {
    value = std::clamp(fraction, 0.0F, 1.0F);
    if (fillImage != nullptr) {
        fillImage->fillAmount = value;
    }
}

}  // namespace game
