// The chest progress bar under the score.
#pragma once

#include "engine/Component.h"
#include "engine/UIImage.h"

namespace game {

class CustomSlider : public engine::Component {
public:
    engine::UIImage* fillImage = nullptr;
    float value = 0.0F;  // 0..1

    void SetValue(float fraction);
};

}  // namespace game
