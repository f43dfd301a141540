// Keeps a label's text inside its box: whenever the text changes, the font goes back to its
// full size and shrinks just enough for the widest line and all the lines to fit (a long
// score, a long message from the server). Runs after the frame's updates, before drawing.
#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class UIText;
}

namespace game {

class ShrinkToFit : public engine::Component {
public:
    float minFontSize = 12.0F;

    void Awake() override;
    void LateUpdate() override;
    // Fits the label now (the screens call it when they set a text and draw at once).
    void Fit();

private:
    engine::UIText* label_ = nullptr;
    float fullFontSize_ = 0.0F;
    std::string fittedText_;
    bool fitted_ = false;
};

}  // namespace game
