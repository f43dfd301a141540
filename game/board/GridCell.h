// One board cell. Its visible square sits on the object's first child; `Cell` is the piece
// cell placed on it, or previewed on it while a piece is dragged (IsPlaced false).
#pragma once

#include "engine/Component.h"
#include "engine/SpriteRenderer.h"

namespace game {

class Cell;

class GridCell : public engine::Component {
public:
    int Index = 0;
    int X = 0;
    int Y = 0;
    bool IsBaseGridCell = false;
    bool IsPlaced = false;
    ::game::Cell* Cell = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;

    // The face renderer on the first child, looked up once.
    engine::SpriteRenderer* SpriteRenderer();
    bool IsFilled() const { return Cell != nullptr && IsPlaced; }
    bool IsEmpty() const { return !IsFilled(); }

    // Empties the cell: no piece cell, the empty face at alpha 1.
    void Clear();
    // The empty face at alpha 1; the piece cell and flags stay.
    void SetDefaultSprite();
    // Shows a face (a hint, a preview, a shadow) without touching the piece cell.
    void ShowFace(const engine::SpritePtr& sprite);
    void SetFaceAlpha(float alpha);
};

}  // namespace game
