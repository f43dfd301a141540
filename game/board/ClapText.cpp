/*
 * Shows and hides the praise by switching its whole game object, and looks its sprite renderer up
 * on first use, keeping it afterwards.
 */
#include "game/board/ClapText.h"

#include "engine/GameObject.h"

namespace game {

engine::SpriteRenderer* ClapText::SpriteRenderer() {
    if (spriteRenderer == nullptr) {
        spriteRenderer = GetComponent<engine::SpriteRenderer>();
    }
    return spriteRenderer;
}

void ClapText::Show() { gameObject().SetActive(true); }

void ClapText::Hide() { gameObject().SetActive(false); }

void ClapText::OnAnimationEnd() { Hide(); }

}  // namespace game
