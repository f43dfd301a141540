// Shrinks its object on screens narrower than 9:16, once, when created: the scale is
// multiplied by (width / height) / (9 / 16). A 9:16 or wider screen keeps the scene's scale.
#pragma once

#include "engine/Component.h"

namespace game {

class FixedRatio : public engine::Component {
public:
    static constexpr float kReferenceAspect = 0.5625F;  // 9 / 16

    void Awake() override;

    // The factor for a screen of this size: below 1 only on narrower screens.
    static float RatioFor(int screenWidth, int screenHeight);
};

}  // namespace game
