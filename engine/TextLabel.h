// Text drawn in world space at its object's position (DejaVu Sans), sorted with sprites.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

// Where a line sits against its anchor: the share of its width left of the anchor.
constexpr float AlignFactor(TextAlign align) {
    switch (align) {
        case TextAlign::Left: return 0.0F;
        case TextAlign::Right: return 1.0F;
        case TextAlign::Center: break;
    }
    return 0.5F;
}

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
