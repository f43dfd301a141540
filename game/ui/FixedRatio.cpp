/*
 * Measures the screen once in Awake and multiplies the object's local scale by RatioFor's result
 * when that is below 1.
 */
#include "game/ui/FixedRatio.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Transform.h"

namespace game {

float FixedRatio::RatioFor(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) {
        return 1.0F;  // no screen to measure yet: leave the scene's scale
    }
    // A 1080 by 2400 screen gives 0.45 / 0.5625 = 0.8. Without the casts, integer division would
    // give 0.
    return static_cast<float>(screenWidth) / static_cast<float>(screenHeight) / kReferenceAspect;
}

void FixedRatio::Awake() {
    const float r = RatioFor(engine::Screen::width(), engine::Screen::height());
    if (r < 1.0F) {
        transform().SetLocalScale(transform().localScale() * r);
    }
}

}  // namespace game
