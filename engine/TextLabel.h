// Text drawn in world space at its object's position (DejaVu Sans), sorted with sprites.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

class TextLabel : public Component {
public:
    std::string text;
    float fontSize = 0.5F;  // cap height in world units at scale 1
    Color color;
    Color outlineColor = Color::Clear();  // drawn when alpha > 0
    bool bold = true;
    TextAlign alignment = TextAlign::Center;
    int sortingOrder = 0;
};

}  // namespace engine
