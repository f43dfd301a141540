#include "game/board/Cell.h"

#include <utility>

#include "engine/GameObject.h"

namespace game {

engine::BoxCollider2D* Cell::BoxCollider2D() {
    if (boxCollider2d == nullptr) {
        boxCollider2d = GetComponent<engine::BoxCollider2D>();
    }
    return boxCollider2d;
}

engine::SpriteRenderer* Cell::SpriteRenderer() {
    if (spriteRenderer == nullptr) {
        spriteRenderer = GetComponent<engine::SpriteRenderer>();
    }
    return spriteRenderer;
}

void Cell::SetDefaultSprite(engine::SpritePtr sprite) {
    defaultSprite_ = std::move(sprite);
    ShowSprite(defaultSprite_);
}

void Cell::ResetOrigionalSprite() { SetDefaultSprite(normalSprite); }

void Cell::ResetDefaultSprite() {
    if (defaultSprite_) {
        ShowSprite(defaultSprite_);
    }
}

void Cell::ShowSprite(const engine::SpritePtr& sprite) {
    if (engine::SpriteRenderer* renderer = SpriteRenderer(); renderer != nullptr) {
        renderer->sprite = sprite;
    }
}

}  // namespace game
