// The praise sprite above the board ("Good", "Great", ...). Its animation hides it again
// through OnAnimationEnd.
#pragma once

#include "engine/Component.h"
#include "engine/SpriteRenderer.h"

namespace game {

class ClapText : public engine::Component {
public:
    engine::SpriteRenderer* spriteRenderer = nullptr;

    engine::SpriteRenderer* SpriteRenderer();
    void Show();
    void Hide();
    void OnAnimationEnd();
};

}  // namespace game
