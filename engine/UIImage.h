// A screen-space image: a sprite stretched to the element's size, tinted by its colour. A
// sliced image keeps its sprite's border unstretched, at one reference unit a sprite pixel
// (scaled with the element), and stretches only what lies between: a card's rounded ends
// stay round at any width, and its sheet need hold only the ends and a sliver between them.
#pragma once

#include <cstdint>

#include "engine/Sprite.h"
#include "engine/UIElement.h"

namespace engine {

class UIImage : public UIElement {
public:
    enum class Type : std::uint8_t { Simple, Sliced };

    SpritePtr sprite;
    Type type = Type::Simple;  // a sprite without a border is drawn simple either way
    bool preserveAspect = false;
    // 0..1 of the width drawn from the left (horizontal fill, for bars).
    float fillAmount = 1.0F;
};

}  // namespace engine
