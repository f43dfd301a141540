// A screen-space image: a sprite stretched to the element's size, tinted by its colour.
#pragma once

#include "engine/Sprite.h"
#include "engine/UIElement.h"

namespace engine {

class UIImage : public UIElement {
public:
    SpritePtr sprite;
    bool preserveAspect = false;
    // 0..1 of the width drawn from the left (horizontal fill, for bars).
    float fillAmount = 1.0F;
};

}  // namespace engine
