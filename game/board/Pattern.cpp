/*
 * Runs a piece from its slot to the board: choosing its faces, centring it, dragging it, and
 * flying it to its place or back. Update reads the pointer into flags and positions, FollowPointer
 * moves the piece and asks the board which cells it matches, and Drop turns the last match into a
 * flight. MoveToPosition finishes both kinds of flight, with isPlaced_ telling them apart: a
 * returning piece shrinks into its slot, a placed one is linked to the grid and handed to the
 * board. From the drop until that move is resolved the board's event pause keeps the other pieces
 * still.
 */
#include "game/board/Pattern.h"

#include <algorithm>
#include <limits>

#include "engine/Animator.h"
#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "game/board/Cell.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/SpawnPoint.h"

namespace game {

namespace {

constexpr int kTemplateSide = 5;
// Above everything else drawn in the world, the score included.
constexpr int kHeldSortingOrder = 100;
// A squared distance, so two points closer than 0.00001 units count as the same.
constexpr float kSamePointSqr = 1e-10F;

// How far a lifted piece rises above the finger, so the finger does not hide it.
constexpr float kLiftOrdinary = 1.5F;
constexpr float kLiftPowerUp = 0.9F;
// A wide piece lifted near a screen edge is pulled this far towards the middle.
constexpr float kEdgeX = 1.5F;
constexpr float kEdgeShift = 0.8F;
// An ordinary piece runs ahead of the finger by 1/7 of the horizontal and 1/5 of the
// vertical distance dragged, so short finger moves cover the whole board.
constexpr engine::Vector2 kRunAheadDivisor{7.0F, 5.0F};

// Container and cell scales multiply: in the slot a cell has 0.5 * 1.1 = 0.55 of its full size, in
// the hand 0.95 * 0.95, about 0.9.
constexpr engine::Vector2 kSlotContainerScale{0.5F, 0.5F};
constexpr engine::Vector2 kSlotCellScale{1.1F, 1.1F};
constexpr engine::Vector2 kFullScale{1.0F, 1.0F};
constexpr engine::Vector2 kHeldScale{0.95F, 0.95F};

constexpr float kDimmedAlpha = 0.6F;

engine::Vector3 Flat(engine::Vector2 v) { return {v.x, v.y, 0.0F}; }

// The sprite at index, or none when a sheet is shorter than the normal one.
engine::SpritePtr SpriteAt(const std::vector<engine::SpritePtr>& sprites, int index) {
    return index >= 0 && index < static_cast<int>(sprites.size()) ? sprites[static_cast<std::size_t>(index)] : nullptr;
}

// Without a main camera the screen point is passed on unchanged.
engine::Vector2 PointerToWorld(engine::Vector2 screen) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return screen;
    }
    return camera->ScreenToWorldPoint(engine::Vector3(screen.x, screen.y, 0.0F)).xy();
}

}  // namespace

int Pattern::lastIndex = -1;

// --- Construction ----------------------------------------------------------------------

std::vector<Cell*>& Pattern::GetAllCells() {
    if (allCells.empty() && cellContainer != nullptr) {
        int k = 0;
        for (engine::Transform* child : cellContainer->transform().children()) {
            Cell* cell = child->gameObject().GetComponent<Cell>();
            if (cell == nullptr) {
                continue;
            }
            // Cells are numbered row by row in child order, and children without a Cell take no
            // number. Cell 7 is in column 2 of row 1, before PatternMaxRow is taken off to measure
            // from the middle of the template.
            cell->X = k % kTemplateSide - PatternMaxRow;
            cell->Y = k / kTemplateSide - PatternMaxRow;
            allCells.push_back(cell);
            ++k;
        }
    }
    return allCells;
}

// Gives the piece one face index, used across the normal, highlight, disabled and cross-highlight
// sheets so that its looks belong together. An index outside the normal sheet asks for a random
// one.
void Pattern::SetCellSprites(int currentSpriteIndex) {
    const GameBoard* board = GameBoard::Instance();
    if (board == nullptr) {
        return;
    }
    const int count = static_cast<int>(board->NormalCellSprites().size());
    int index = currentSpriteIndex;
    if (index < 0 || index >= count) {
        index = engine::Random::Range(0, count);
        // Drawn again once, which makes a repeat rarer but not impossible: with 7 faces it drops
        // from 1 in 7 to 1 in 49.
        if (index == lastIndex) {
            index = engine::Random::Range(0, count);
        }
        lastIndex = index;
    }

    highlightCellSprite_ = SpriteAt(board->HighlighCellSprites(), index);
    disabledCellSprite_ = SpriteAt(board->DisabledCellSprites(), index);
    crossHighlightSprite_ = SpriteAt(board->BombCellSprites(), index);
    highlightSpriteIndex_ = index;
    // Written back to the datum, so the piece's data names the face it really got.
    if (patternDatum_) {
        patternDatum_->spriteIndex = index;
    }

    const engine::SpritePtr normal = SpriteAt(board->NormalCellSprites(), index);
    for (Cell* cell : cells_) {
        cell->normalSprite = normal;
        cell->highlightSprite = highlightCellSprite_;
        cell->disabledSprite = disabledCellSprite_;
        cell->crossHighlightSprite = crossHighlightSprite_;
        // A cell without data counts as an ordinary one. The special types get their own face,
        // while the highlight and disabled faces set above still follow the index.
        switch (cell->CellData() != nullptr ? cell->Type() : CellData::NORMAL) {
            case CellData::NORMAL: cell->SetDefaultSprite(normal); break;
            case CellData::LOCK: cell->SetDefaultSprite(board->lockCellSprite); break;
            case CellData::KEY: cell->SetDefaultSprite(board->keyCellSprite); break;
            case CellData::HAMMER: cell->SetDefaultSprite(board->hammerCellSprite); break;
            case CellData::CROSS_LASER: cell->SetDefaultSprite(board->crossLaserCellSprite); break;
            default: break;
        }
        if (engine::SpriteRenderer* renderer = cell->SpriteRenderer(); renderer != nullptr) {
            renderer->sortingOrder = RestingSortingOrder();
        }
    }
}

void Pattern::SetSpawnObject(::game::SpawnPoint* spawnPoint) {
    spawnPoint_ = spawnPoint;
    if (spawnPoint_ == nullptr) {
        return;
    }
    transform().SetPosition(spawnPoint_->Position());
    // The piece's offset from its slot, which FlyBackToSlot adds to the slot's position. Whatever
    // moves the resting piece has to renew it.
    posDiffBwParent = transform().position() - spawnPoint_->Position();
}

// Moves the piece so that the middle of its cells, not its own origin, lies on the slot. With
// cells from x 1 to x 3 and the piece at 0, the offset is 2, so the piece goes 2 to the left of
// the slot.
void Pattern::CentreOnSlot() {
    if (spawnPoint_ == nullptr || cells_.empty()) {
        return;
    }
    engine::Vector2 low = cells_.front()->transform().position().xy();
    engine::Vector2 high = low;
    for (const Cell* cell : cells_) {
        const engine::Vector2 p = cell->transform().position().xy();
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    const engine::Vector3 position = transform().position();
    const engine::Vector3 offset{(low.x + high.x) * 0.5F - position.x, (low.y + high.y) * 0.5F - position.y, 0.0F};
    transform().SetPosition(spawnPoint_->Position() - offset);
    posDiffBwParent = transform().position() - spawnPoint_->Position();
    // The pick area centres on the cells too, and the outline stands where the piece stands.
    if (cellContainer != nullptr) {
        if (auto* pick = cellContainer->GetComponent<engine::BoxCollider2D>(); pick != nullptr) {
            const engine::Vector3 scale = cellContainer->transform().localScale();
            // The collider's offset is in the container's own units, so the world offset is
            // divided by the scale: 1 at scale 0.5 becomes 2. A zero scale gives 0 instead of a
            // division by zero.
            pick->offset = {scale.x != 0.0F ? offset.x / scale.x : 0.0F, scale.y != 0.0F ? offset.y / scale.y : 0.0F};
        }
    }
    if (spawnPoint_->cellContainer != nullptr) {
        spawnPoint_->cellContainer->transform().SetPosition(transform().position());
    }
}

void Pattern::EnablePattern() {
    if (spawnPoint_ != nullptr) {
        spawnPoint_->gameObject().SetActive(true);
    }
    // A power-up piece is picked up by its single cell, not by the whole slot area.
    if (IsMagicPattern() && cellContainer != nullptr) {
        gameObject().scene().Destroy(cellContainer->GetComponent<engine::BoxCollider2D>());
    }
}

// Until this runs, IgnoresInput turns the piece's input away. With the animator gone, no animation
// can write over the scales set later.
void Pattern::OnScaledCompleted() {
    isEnablePattern_ = true;
    gameObject().scene().Destroy(GetComponent<engine::Animator>());
}

void Pattern::Scale(float scaleContainer, float scaleCell) {
    Scale(engine::Vector2{scaleContainer, scaleContainer}, engine::Vector2{scaleCell, scaleCell});
}

// Goes through GetAllCells, the whole template, not just the cells in cells_, and so fills that
// list on first use.
void Pattern::Scale(engine::Vector2 cellContainerTargetScale, engine::Vector2 cellTargetScale) {
    for (Cell* cell : GetAllCells()) {
        cell->transform().SetLocalScale(Flat(cellTargetScale));
    }
    if (cellContainer != nullptr) {
        cellContainer->transform().SetLocalScale(Flat(cellContainerTargetScale));
    }
}

// The container's scale still acts on the whole piece; the one cell alone gets a new scale of its
// own.
void Pattern::ScaleCell(Cell* cell, engine::Vector2 cellContainerTargetScale, engine::Vector2 cellTargetScale) {
    if (cell != nullptr) {
        cell->transform().SetLocalScale(Flat(cellTargetScale));
    }
    if (cellContainer != nullptr) {
        cellContainer->transform().SetLocalScale(Flat(cellContainerTargetScale));
    }
}

// --- Input -----------------------------------------------------------------------------

void Pattern::Awake() { matchedGridCells_.clear(); }

// A missing board blocks input too. FollowPointer and LiftStep rely on this when they use the
// board's instance without a test of their own.
bool Pattern::BoardBlocksInput() {
    const GameBoard* board = GameBoard::Instance();
    return board == nullptr || board->IsEventPause() || board->IsMagicBoxOpen() || board->IsGameEnd();
}

bool Pattern::IgnoresInput() const {
    return isMovingToPosition || cells_.empty() || isPlaced_ || !isEnablePattern_ || BoardBlocksInput();
}

void Pattern::Update() {
    if (IgnoresInput()) {
        // Input stopped while this piece was held: it goes back to its slot at once, so it
        // neither hangs in the air nor lands at the next tap somewhere else.
        if (isMouseMove && !isMovingToPosition && !isPlaced_ && BoardBlocksInput()) {
            LetGo();
        }
        return;
    }
    // Reading comes first and the release last, so a press and its lift happen in the same frame,
    // and a release still follows the last known position before the drop.
    ReadPointer();
    if (isMouseMove) {
        FollowPointer();
    }
    if (isMouseUp) {
        if (isMouseMove) {
            isMouseMove = false;
            if (isDragStarted) {
                isDragStarted = false;
                Drop();
            }
        }
        isMouseUp = false;
    }
}

void Pattern::ReadPointer() {
    if (engine::Input::UsesTouch()) {
        // Only the first finger drags; a second one is ignored.
        if (engine::Input::touchCount() <= 0) {
            return;
        }
        const engine::Touch touch = engine::Input::GetTouch(0);
        switch (touch.phase) {
            case engine::TouchPhase::Began: Press(PointerToWorld(touch.position)); break;
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary: currentInputPosition = PointerToWorld(touch.position); break;
            case engine::TouchPhase::Ended:
            // The position is not read here, so the drop uses the last one from a moving or
            // resting finger.
            case engine::TouchPhase::Canceled: isMouseUp = true; break;
        }
        return;
    }
    if (engine::Input::GetMouseButtonDown(0)) {
        Press(PointerToWorld(engine::Input::mousePosition()));
    } else if (engine::Input::GetMouseButton(0)) {
        currentInputPosition = PointerToWorld(engine::Input::mousePosition());
    } else if (engine::Input::GetMouseButtonUp(0)) {
        isMouseUp = true;
    }
}

// Starts a drag if the point lies on this piece. The three positions begin equal, so the first
// FollowPointer lifts the piece without also moving it.
void Pattern::Press(engine::Vector2 point) {
    previousInputPosition = point;
    currentInputPosition = point;
    startInputPosition = point;
    if (!IsHitBy(engine::Physics2D::OverlapPoint(point))) {
        return;
    }
    isMouseMove = true;
    isMouseUp = false;
    isDragStarted = false;
    isFirstDragProcessed = false;
}

// Accepts the container's own collider or one on a direct child of it. The second case is what
// makes a power-up piece pickable, as EnablePattern takes its container's collider away.
bool Pattern::IsHitBy(const engine::BoxCollider2D* collider) const {
    if (collider == nullptr || cellContainer == nullptr) {
        return false;
    }
    const engine::GameObject& hit = collider->gameObject();
    const engine::Transform* hitParent = hit.transform().parent();
    return &hit == cellContainer || (hitParent != nullptr && &hitParent->gameObject() == cellContainer);
}

void Pattern::FollowPointer() {
    isDragStarted = true;
    if (!isFirstDragProcessed) {
        LiftStep();
    }
    if ((currentInputPosition - previousInputPosition).SqrMagnitude() >= kSamePointSqr) {
        // Worked out afresh from the pointer and not added up step by step, so errors do not
        // gather. A finger moved by (0.7, 1.0) moves an ordinary piece by (0.8, 1.2).
        engine::Vector2 target = currentInputPosition + startDifferenceOffset;
        if (!IsMagicPattern()) {
            const engine::Vector2 dragged = currentInputPosition - startInputPosition;
            target += engine::Vector2{dragged.x / kRunAheadDivisor.x, dragged.y / kRunAheadDivisor.y};
        }
        transform().SetPosition(Flat(BelowCeiling(target)));
        // The match is looked up again just when the pointer has moved; a finger at rest costs no
        // search.
        CopyMatched(GameBoard::Instance()->FindPattern(this));
    }
    previousInputPosition = currentInputPosition;
}

// Lowers the target so that the highest cell edge stays under heldPieceCeiling; x is left alone.
// With the piece at y 2, its top at 3.5, a target of 6 and a ceiling of 7, the top would reach
// 7.5, so the target becomes 5.5.
engine::Vector2 Pattern::BelowCeiling(engine::Vector2 target) const {
    const GameBoard* board = GameBoard::Instance();
    if (board == nullptr || cells_.empty()) {
        return target;
    }
    float top = -std::numeric_limits<float>::max();
    for (Cell* cell : cells_) {
        const engine::SpriteRenderer* renderer = cell->SpriteRenderer();
        const float cellTop = renderer != nullptr ? renderer->bounds().center.y + renderer->bounds().extents.y
                                                  : cell->transform().position().y;
        top = std::max(top, cellTop);
    }
    const float overshoot = top - transform().position().y + target.y - board->heldPieceCeiling;
    return overshoot > 0.0F ? engine::Vector2{target.x, target.y - overshoot} : target;
}

// Runs once per press, guarded by isFirstDragProcessed. It enlarges an ordinary piece, raises it,
// shows its slot outline and records the gap to the finger that FollowPointer then keeps.
void Pattern::LiftStep() {
    const engine::Vector3 position = transform().position();
    float x = position.x;
    float y = position.y;
    if (IsMagicPattern()) {
        y += kLiftPowerUp;
    } else {
        Scale(kHeldScale, kHeldScale);
        // Just a piece reaching the template's outermost column on that side is pulled in: at x
        // 2.0 it goes to 1.2.
        if (x > kEdgeX && PatternDatum().MaxX() == PatternMaxRow) {
            x -= kEdgeShift;
        } else if (x < -kEdgeX && PatternDatum().MinX() == -PatternMaxRow) {
            x += kEdgeShift;
        }
        ShowSlotOutline(true);
        y += kLiftOrdinary;
    }
    transform().SetPosition(engine::Vector3{x, y, 0.0F});
    differenceOffsetY = y - currentInputPosition.y;
    // Taken after the lift and the edge shift, so both last for the whole drag. A piece raised to
    // y -2.5 over a finger at -4.2 stays 1.7 above it.
    startDifferenceOffset = engine::Vector2{x, y} - currentInputPosition;
    SetCellsSortingOrder(kHeldSortingOrder);
    isFirstDragProcessed = true;
    CopyMatched(GameBoard::Instance()->FindPattern(this));
}

// Ends a drag without trying to place the piece. Whether it was lifted is noted before the flags
// are cleared; if not, it is still in its slot and needs no flight.
void Pattern::LetGo() {
    const bool lifted = isFirstDragProcessed;
    isMouseMove = false;
    isMouseUp = false;
    isDragStarted = false;
    isFirstDragProcessed = false;
    if (!lifted) {
        return;
    }
    if (GameBoard* board = GameBoard::Instance(); board != nullptr) {
        board->UndoPreviews();
    }
    FlyBackToSlot();
}

void Pattern::OnApplicationPause(bool pause) {
    // Coming back mid-drag: the finger is gone, so the piece lands where it stands.
    if (!pause && isDragStarted) {
        isMouseMove = false;
        isMouseUp = false;
        isDragStarted = false;
        Drop();
    }
}

// --- Drop and flight -------------------------------------------------------------------

void Pattern::Drop() {
    GameBoard* board = GameBoard::Instance();
    if (board == nullptr) {
        return;
    }
    board->ResetSingleMatchFound();
    // Matched again at the place of release, so the decision does not rest on the result of an
    // earlier frame.
    CopyMatched(board->FindPattern(this));
    const auto base = std::find_if(matchedGridCells_.begin(), matchedGridCells_.end(),
                                   [](const GridCell* cell) { return cell->IsBaseGridCell; });
    // The base cell is both the target of the flight and the cell from which LinkCellsToBoard
    // finds the others. Without it the piece goes back, even if other cells matched.
    baseGridCell = base != matchedGridCells_.end() ? *base : nullptr;

    if (!matchedGridCells_.empty() && baseGridCell != nullptr) {
        FlyOntoBoard();
    } else {
        FlyBackToSlot();
    }
}

void Pattern::FlyOntoBoard() {
    // Set before the flight starts: it makes the piece ignore input and tells MoveToPosition to
    // settle it instead of returning it.
    isPlaced_ = true;
    // No other piece may be picked up or dropped until this one's move has been resolved.
    if (GameBoard* board = GameBoard::Instance(); board != nullptr) {
        board->SetIsEventPause(true);
    }
    const engine::Vector2 target = baseGridCell->transform().position().xy();
    const float distance = engine::Vector3::Distance(transform().position(), Flat(target));
    // Up to 2.5 units the speed is 20 times the distance, so the flight takes 0.05 seconds however
    // short it is. Beyond that the cap of 50 holds, and 5 units take 0.1 seconds.
    const float speed = std::min(distance * 30.0F / 1.5F, 50.0F);
    StartFlight(target, kFullScale, kFullScale, speed);
    // A placed piece is never picked up again.
    if (cellContainer != nullptr) {
        gameObject().scene().Destroy(cellContainer->GetComponent<engine::BoxCollider2D>());
    }
}

void Pattern::FlyBackToSlot() {
    isPlaced_ = false;
    // Previews (a laser's, a line's highlight) end with the drag.
    for (Cell* cell : cells_) {
        cell->ResetDefaultSprite();
    }
    const engine::Vector3 slot = spawnPoint_ != nullptr ? spawnPoint_->Position() : transform().position();
    const engine::Vector2 target = (slot + posDiffBwParent).xy();
    const float distance = engine::Vector3::Distance(transform().position(), Flat(target));
    // Slower than the flight onto the board: 0.15 seconds for up to 4.5 units, then the cap of 30,
    // so 9 units take 0.3 seconds.
    const float speed = std::min(distance * 10.0F / 1.5F, 30.0F);
    if (IsMagicPattern()) {
        StartFlight(target, kFullScale, kFullScale, speed);
    } else {
        StartFlight(target, kSlotContainerScale, kSlotCellScale, speed);
    }
}

// Ends the earlier flight first, as two running at once would both set the piece's position.
void Pattern::StartFlight(engine::Vector2 target, engine::Vector2 containerScale, engine::Vector2 cellScale,
                          float speed) {
    StopRoutine(movePositionCoroutine);
    movePositionCoroutine = StartRoutine(MoveToPosition(target, containerScale, cellScale, speed));
}

engine::Routine Pattern::MoveToPosition(engine::Vector2 newPosition, engine::Vector2 cellContainerScale,
                                        engine::Vector2 cellScale, float speed) {
    isMovingToPosition = true;
    const engine::Vector2 start = transform().position().xy();
    const float startTime = engine::Time::Now();
    const float journey = engine::Vector2::Distance(start, newPosition);

    // Within a small tolerance, since rounding may keep the last step from hitting the target
    // exactly. When start and target coincide the loop is skipped, so the division by journey does
    // not meet a zero.
    while ((transform().position().xy() - newPosition).SqrMagnitude() >= kSamePointSqr) {
        const float t = (engine::Time::Now() - startTime) * speed / journey;
        // Placed by elapsed time, so the flight lasts the same at any frame rate; the clamp keeps
        // a long frame from overshooting.
        transform().SetPosition(Flat(start + (newPosition - start) * std::clamp(t, 0.0F, 1.0F)));
        // An ordinary piece on its way back keeps its held size for the first half of the flight.
        if (!IsMagicPattern() && !isPlaced_ && t >= 0.5F) {
            ShrinkContainerTowards(cellContainerScale, speed);
        }
        co_await engine::NextFrame{};
    }

    isMovingToPosition = false;
    // Sets the exact scales, as the shrinking may not have finished and does not touch the cells'
    // own scales.
    Scale(cellContainerScale, cellScale);
    if (!isPlaced_) {
        SetCellsSortingOrder(RestingSortingOrder());
        if (!IsMagicPattern()) {
            ShowSlotOutline(false);
        }
        co_return;
    }
    // The grid has to hold the cells before OnPatternDropped is told of the piece. Input stays
    // paused over the short wait, since FlyOntoBoard set the pause.
    SettleOnBoard();
    co_await engine::WaitForSeconds{0.06F};
    if (GameBoard* board = GameBoard::Instance(); board != nullptr) {
        board->OnPatternDropped(this);
    }
}

// Closes part of the remaining gap per frame. At speed 20 and 1/60 second the fraction is 2/3,
// taking 0.95 to 0.65 on the way to 0.5; the clamp to 1 keeps it from passing the goal.
void Pattern::ShrinkContainerTowards(engine::Vector2 target, float speed) {
    if (cellContainer == nullptr) {
        return;
    }
    engine::Transform& container = cellContainer->transform();
    engine::Vector3 scale = container.localScale();
    const engine::Vector3 goal = Flat(target);
    if (scale == goal) {
        return;
    }
    const float fraction = std::clamp(2.0F * speed * engine::Time::DeltaTime(), 0.0F, 1.0F);
    scale += (goal - scale) * fraction;
    container.SetLocalScale(scale);
}

void Pattern::SettleOnBoard() {
    isPlaced_ = true;
    // A key or a hammer acts on the cell under it and never becomes part of the board.
    if (!IsMagicPattern() || FirstCellType() == CellData::CROSS_LASER) {
        LinkCellsToBoard();
    }
}

// Links piece cells and grid cells both ways, finding each grid cell by the cell's X and Y in the
// template, counted from the base cell. A cell without a partner is passed over.
void Pattern::LinkCellsToBoard() {
    GameBoard* board = GameBoard::Instance();
    if (board == nullptr) {
        return;
    }
    for (Cell* cell : cells_) {
        GridCell* gridCell = board->GetCorrespondingGridCell(
            matchedGridCells_, baseGridCell, engine::Vector2{static_cast<float>(cell->X), static_cast<float>(cell->Y)});
        if (gridCell == nullptr) {
            continue;
        }
        gridCell->Cell = cell;
        // Together with the cell pointer this makes IsFilled true; the pointer alone would be a
        // mere preview.
        gridCell->IsPlaced = true;
        cell->GridCell = gridCell;
        if (engine::SpriteRenderer* renderer = cell->SpriteRenderer(); renderer != nullptr) {
            renderer->sortingOrder = RestingSortingOrder();
        }
        if (engine::SpriteRenderer* face = gridCell->SpriteRenderer(); face != nullptr) {
            // Takes the empty square away from under the piece's cell; GridCell::Clear puts it
            // back.
            face->sprite = nullptr;
        }
    }
}

// --- Dimming ---------------------------------------------------------------------------

void Pattern::EnableCellSprite() {
    if (!isEnableCellSprite) {
        SetCellsAlpha(1.0F);
        isEnableCellSprite = true;
    }
}

// Changes the alpha and leaves the sprite alone. The flag means that repeated game-over tests
// write to the renderers just when the state changes.
void Pattern::DisableCellSprite() {
    if (isEnableCellSprite) {
        SetCellsAlpha(kDimmedAlpha);
        isEnableCellSprite = false;
    }
}

// --- Helpers ---------------------------------------------------------------------------

void Pattern::SetCellsSortingOrder(int order) {
    for (Cell* cell : cells_) {
        if (engine::SpriteRenderer* renderer = cell->SpriteRenderer(); renderer != nullptr) {
            renderer->sortingOrder = order;
        }
    }
}

void Pattern::SetCellsAlpha(float alpha) {
    for (Cell* cell : cells_) {
        if (engine::SpriteRenderer* renderer = cell->SpriteRenderer(); renderer != nullptr) {
            renderer->color.a = alpha;
        }
    }
}

void Pattern::ShowSlotOutline(bool show) {
    if (spawnPoint_ != nullptr && spawnPoint_->cellContainer != nullptr) {
        spawnPoint_->cellContainer->SetActive(show);
    }
}

void Pattern::CopyMatched(const std::vector<GridCell*>& cells) { matchedGridCells_ = cells; }

// The type of the first cell stands for the whole piece; without data the piece counts as
// ordinary.
int Pattern::FirstCellType() const {
    if (!patternDatum_ || patternDatum_->cellData.empty()) {
        return CellData::NORMAL;
    }
    return patternDatum_->cellData.front().type;
}

}  // namespace game
