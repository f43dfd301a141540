// Screen-space text, laid out in the element's box.
#pragma once

#include <string>

#include "engine/TextLabel.h"
#include "engine/UIElement.h"

namespace engine {

class UIText : public UIElement {
public:
    std::string text;
    float fontSize = 40.0F;  // reference pixels
    bool bold = true;
    TextAlign alignment = TextAlign::Center;
    Color outlineColor = Color::Clear();
};

}  // namespace engine
