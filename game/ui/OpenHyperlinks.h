// Opens the link under the player's tap in the text label on its own object: a press and a
// release both on the label, with the label on top there, open the link drawn under the
// release in the system browser. A tap on words that are no link opens nothing.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class UIText;
}

namespace game {

class OpenHyperlinks : public engine::Component {
public:
    void Start() override;
    void Update() override;

    // What a tap at this screen point does (the pointer click).
    void OnPointerClick(engine::Vector2 screen);

private:
    bool IsOnTop(engine::Vector2 screen) const;

    engine::UIText* textLabel_ = nullptr;
    bool pressedOnLabel_ = false;
};

}  // namespace game
