/*
 * Looks after the visible square of a board cell. Changes of face go through SpriteRenderer() and
 * do nothing when it finds no renderer.
 */
#include "game/board/GridCell.h"

#include "engine/GameObject.h"
#include "game/board/GameBoard.h"

namespace game {

// A failed lookup is not remembered but tried again at the next call, so a child added later is
// still found.
engine::SpriteRenderer* GridCell::SpriteRenderer() {
    if (spriteRenderer == nullptr && transform().childCount() > 0) {
        spriteRenderer = transform().GetChild(0)->gameObject().GetComponent<engine::SpriteRenderer>();
    }
    return spriteRenderer;
}

void GridCell::Clear() {
    Cell = nullptr;
    IsBaseGridCell = false;
    IsPlaced = false;
    SetDefaultSprite();
}

void GridCell::SetDefaultSprite() {
    engine::SpriteRenderer* face = SpriteRenderer();
    if (face == nullptr) {
        return;
    }
    const GameBoard* board = GameBoard::Instance();
    face->sprite = board != nullptr ? board->normalGridCellSprite : nullptr;
    // Undoes an earlier SetFaceAlpha.
    face->color.a = 1.0F;
}

void GridCell::ShowFace(const engine::SpritePtr& sprite) {
    if (engine::SpriteRenderer* face = SpriteRenderer(); face != nullptr) {
        face->sprite = sprite;
    }
}

void GridCell::SetFaceAlpha(float alpha) {
    if (engine::SpriteRenderer* face = SpriteRenderer(); face != nullptr) {
        face->color.a = alpha;
    }
}

}  // namespace game
