// A piece on screen: a clone of the piece template with 25 Cell children on a 5 x 5 layout
// (offsets -2..2), its own working copy of its definition, the cells it shows, its slot
// and its drag state. Each piece reads the pointer itself once a frame (Update): a press
// on it picks it up, it lifts above the finger and runs a little ahead of it with a live
// preview, and on release it flies onto the board or back to its slot.
#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "game/model/Model.h"

namespace engine {
class BoxCollider2D;
}

namespace game {

class Cell;
class GridCell;
class SpawnPoint;

class Pattern : public engine::Component {
public:
    static constexpr int PatternMaxRow = 2;

    engine::GameObject* cellContainer = nullptr;

    // Construction state (set when the piece is built).
    engine::Vector3 posDiffBwParent;
    std::vector<Cell*> allCells;
    bool isEnableCellSprite = true;
    static int lastIndex;  // the colour drawn at random last time, shared by all pieces

    // Drag state.
    engine::Vector2 startInputPosition;
    engine::Vector2 currentInputPosition;
    engine::Vector2 previousInputPosition;
    bool isMouseMove = false;
    bool isMouseUp = false;
    bool isDragStarted = false;
    bool isFirstDragProcessed = false;
    bool isMovingToPosition = false;
    float differenceOffsetY = 0.0F;
    engine::Vector2 startDifferenceOffset;
    engine::RoutineHandle movePositionCoroutine;
    GridCell* baseGridCell = nullptr;

    // Properties.
    PatternData& PatternDatum() { return *patternDatum_; }
    const PatternData& PatternDatum() const { return *patternDatum_; }
    void SetPatternDatum(std::unique_ptr<PatternData> datum) { patternDatum_ = std::move(datum); }
    bool HasPatternDatum() const { return patternDatum_ != nullptr; }
    std::vector<Cell*>& Cells() { return cells_; }
    void SetCells(std::vector<Cell*> cells) { cells_ = std::move(cells); }
    Cell* BaseCell() const { return baseCell_; }
    void SetBaseCell(Cell* cell) { baseCell_ = cell; }
    ::game::SpawnPoint* SpawnPoint() const { return spawnPoint_; }
    bool IsPlaced() const { return isPlaced_; }
    bool IsEnablePattern() const { return isEnablePattern_; }
    const engine::SpritePtr& HighlightCellSprite() const { return highlightCellSprite_; }
    const engine::SpritePtr& DisabledCellSprite() const { return disabledCellSprite_; }
    const engine::SpritePtr& CrossHighlightSprite() const { return crossHighlightSprite_; }
    int HighlightSpriteIndex() const { return highlightSpriteIndex_; }
    std::vector<GridCell*>& MatchedGridCells() { return matchedGridCells_; }
    bool IsMagicPattern() const { return patternDatum_ && patternDatum_->isMagicPattern; }
    // The type of the first cell of the definition (a power-up's kind); NORMAL without cells.
    int FirstCellType() const;

    // Construction.
    std::vector<Cell*>& GetAllCells();
    void SetCellSprites(int currentSpriteIndex);
    void SetSpawnObject(::game::SpawnPoint* spawnPoint);
    void EnablePattern();
    // Stands the piece so that its own cells, not its 5 x 5 template, are centred on its slot.
    void CentreOnSlot();
    void OnScaledCompleted();  // the appear animation's end event
    void Scale(float scaleContainer, float scaleCell);
    void Scale(engine::Vector2 cellContainerTargetScale, engine::Vector2 cellTargetScale);
    void ScaleCell(Cell* cell, engine::Vector2 cellContainerTargetScale, engine::Vector2 cellTargetScale);

    // Input and movement.
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool pause) override;
    void Drop();
    engine::Routine MoveToPosition(engine::Vector2 newPosition, engine::Vector2 cellContainerScale,
                                   engine::Vector2 cellScale, float speed);
    // Arrival on baseGridCell: an ordinary piece or a cross laser puts each of its cells on
    // the board cell under it.
    void SettleOnBoard();
    void EnableCellSprite();
    void DisableCellSprite();

private:
    static bool BoardBlocksInput();
    bool IgnoresInput() const;
    void LetGo();
    engine::Vector2 BelowCeiling(engine::Vector2 target) const;
    void ReadPointer();
    void Press(engine::Vector2 point);
    bool IsHitBy(const engine::BoxCollider2D* collider) const;
    void FollowPointer();
    void LiftStep();
    void FlyOntoBoard();
    void FlyBackToSlot();
    void StartFlight(engine::Vector2 target, engine::Vector2 containerScale, engine::Vector2 cellScale, float speed);
    void ShrinkContainerTowards(engine::Vector2 target, float speed);
    void LinkCellsToBoard();
    void SetCellsSortingOrder(int order);
    void SetCellsAlpha(float alpha);
    void ShowSlotOutline(bool show);
    void CopyMatched(const std::vector<GridCell*>& cells);
    int RestingSortingOrder() const { return IsMagicPattern() ? 18 : 10; }

    std::unique_ptr<PatternData> patternDatum_;
    std::vector<Cell*> cells_;
    Cell* baseCell_ = nullptr;
    ::game::SpawnPoint* spawnPoint_ = nullptr;
    bool isPlaced_ = false;
    bool isEnablePattern_ = false;
    engine::SpritePtr highlightCellSprite_;
    engine::SpritePtr disabledCellSprite_;
    engine::SpritePtr crossHighlightSprite_;
    int highlightSpriteIndex_ = 0;
    std::vector<GridCell*> matchedGridCells_;

    friend class GameBoard;
};

}  // namespace game
