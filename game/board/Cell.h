// One of the 25 cells of a piece template (5 x 5, offsets -2..2). Holds the four colour
// faces of its piece and the face it shows at rest.
#pragma once

#include "engine/BoxCollider2D.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"

namespace game {

class GridCell;
class Pattern;
struct CellData;

class Cell : public engine::Component {
public:
    int Id = 0;
    int X = 0;
    int Y = 0;
    ::game::GridCell* GridCell = nullptr;
    ::game::Pattern* Pattern = nullptr;
    engine::BoxCollider2D* boxCollider2d = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::SpritePtr normalSprite;
    engine::SpritePtr highlightSprite;
    engine::SpritePtr disabledSprite;
    engine::SpritePtr crossHighlightSprite;

    // The cell's entry in its piece's own PatternDatum, found by the cell's slot each time:
    // entries leave that list as cells are cleared, so nothing keeps a pointer into it.
    // Null once the entry is gone (or the cell belongs to no piece).
    ::game::CellData* CellData() const;
    // The entry's type, or -1 without one.
    int Type() const;

    engine::BoxCollider2D* BoxCollider2D();
    engine::SpriteRenderer* SpriteRenderer();
    const engine::SpritePtr& DefaultSprite() const { return defaultSprite_; }

    void SetDefaultSprite(engine::SpritePtr sprite);
    void ResetOrigionalSprite();
    void ResetDefaultSprite();
    // Shows a face without making it the default.
    void ShowSprite(const engine::SpritePtr& sprite);

private:
    engine::SpritePtr defaultSprite_;
};

}  // namespace game
