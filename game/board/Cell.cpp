/*
 * Links a cell to its entry in the piece's data and to the components that draw it. The entry is
 * searched for on every call, while the components are cached once found. Faces all reach the
 * renderer through ShowSprite; only SetDefaultSprite changes which one counts as the resting face.
 */
#include "game/board/Cell.h"

#include <algorithm>
#include <utility>

#include "engine/GameObject.h"
#include "game/board/Pattern.h"
#include "game/model/Model.h"

namespace game {

::game::CellData* Cell::CellData() const {
    if (Pattern == nullptr || !Pattern->HasPatternDatum()) {
        return nullptr;
    }
    // Taken by reference, so the pointer returned leads into the piece's own list; it must not be
    // kept across changes to that list.
    std::vector<::game::CellData>& entries = Pattern->PatternDatum().cellData;
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [this](const ::game::CellData& c) { return c.x == X && c.y == Y; });
    return entry != entries.end() ? &*entry : nullptr;
}

int Cell::Type() const {
    const ::game::CellData* entry = CellData();
    return entry != nullptr ? entry->type : -1;
}

engine::BoxCollider2D* Cell::BoxCollider2D() {
    // A missing component is not remembered: the next call searches again.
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

// Makes normalSprite the resting face again, whereas ResetDefaultSprite only redraws the current
// one.
void Cell::ResetOrigionalSprite() { SetDefaultSprite(normalSprite); }

void Cell::ResetDefaultSprite() {
    // Without a default the face on show stays, instead of being blanked.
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
