#include "game/board/GameBoard.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <utility>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteSheet.h"
#include "engine/Time.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundName.h"
#include "game/board/Cell.h"
#include "game/board/ClapText.h"
#include "game/board/Clearing.h"
#include "game/board/CustomSlider.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/board/Plateform.h"
#include "game/board/ScoreCounter.h"
#include "game/board/SpawnPoint.h"
#include "game/model/SpawnPools.h"
#include "game/storage/PreferenceManager.h"

namespace game {

namespace {

constexpr int kLockRuleMin = 100;
constexpr int kLockRuleMax = 200;          // exclusive
constexpr float kCellsPerBoardArt = 8.0F;  // the board cell template is drawn for 8 rows
constexpr float kSnapDistanceDivisor = 1.2F;
constexpr float kNoBaseDistance = 100.0F;
constexpr float kShadowAlpha = 0.5F;
constexpr float kLinePreviewAlpha = 0.5F;
constexpr float kSamePointSqr = 1e-10F;
constexpr float kResizeStartSpeed = 20.0F;
constexpr float kResizeAcceleration = 100.0F;
constexpr float kResizeGoneScale = 0.2F;
constexpr float kOriginRemovalLead = 0.05F;

constexpr int kHammerPoints = 10;
constexpr int kKeyPoints = 20;
constexpr int kCrossLaserPoints = 30;

const std::array<const char*, 4> kColourSheets{"GemsNormal", "GemsHighlited", "GemsDisabled", "GemsWithBomb"};

void Play(AudioManager* audioManager, SoundName sound) {
    if (audioManager != nullptr) {
        audioManager->PlayOnShot(sound);
    }
}

int CellType(const Cell* cell) { return cell != nullptr ? cell->Type() : -1; }

int FirstCellType(const Pattern& pattern) {
    const auto& cells = pattern.PatternDatum().cellData;
    return cells.empty() ? CellData::NORMAL : cells.front().type;
}

// Key and hammer act on a filled board cell; every other piece lands on empty ones.
bool IsKeyOrHammer(const Pattern& pattern) {
    if (!pattern.IsMagicPattern()) {
        return false;
    }
    const int type = FirstCellType(pattern);
    return type == CellData::KEY || type == CellData::HAMMER;
}

template <class T, class U>
bool Contains(const std::vector<T>& list, const U& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

engine::Vector2 Flat(engine::Vector3 v) { return v.xy(); }

void SetFace(GridCell* gridCell, const engine::SpritePtr& sprite) {
    if (engine::SpriteRenderer* face = gridCell->SpriteRenderer(); face != nullptr) {
        face->sprite = sprite;
    }
}

void SetFaceAlpha(GridCell* gridCell, float alpha) {
    if (engine::SpriteRenderer* face = gridCell->SpriteRenderer(); face != nullptr) {
        face->color.a = alpha;
    }
}

engine::SpritePtr ShownSprite(Cell* cell) {
    engine::SpriteRenderer* renderer = cell->SpriteRenderer();
    return renderer != nullptr ? renderer->sprite : nullptr;
}

std::vector<GridCell*> Concat(std::vector<GridCell*> first, const std::vector<GridCell*>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<GridCell*> WithX(const std::vector<GridCell*>& cells, int x) {
    std::vector<GridCell*> out;
    std::copy_if(cells.begin(), cells.end(), std::back_inserter(out), [x](const GridCell* g) { return g->X == x; });
    return out;
}

std::vector<GridCell*> WithY(const std::vector<GridCell*>& cells, int y) {
    std::vector<GridCell*> out;
    std::copy_if(cells.begin(), cells.end(), std::back_inserter(out), [y](const GridCell* g) { return g->Y == y; });
    return out;
}

std::vector<GridCell*> Filled(const std::vector<GridCell*>& cells) {
    std::vector<GridCell*> out;
    std::copy_if(cells.begin(), cells.end(), std::back_inserter(out), [](const GridCell* g) { return g->IsFilled(); });
    return out;
}

std::vector<engine::Ref<GridCell>> Refs(const std::vector<GridCell*>& cells) { return {cells.begin(), cells.end()}; }

std::vector<std::string> NamesOf(const std::vector<GridCell*>& cells) {
    std::vector<std::string> names;
    names.reserve(cells.size());
    for (const GridCell* cell : cells) {
        names.push_back(cell->gameObject().name());
    }
    return names;
}

}  // namespace

GameBoard* GameBoard::instance_ = nullptr;

// --- Start-up and the board ------------------------------------------------------------

void GameBoard::Awake() { instance_ = this; }

// A scene that simply ends runs no OnDestroy, so the instance is also let go here.
GameBoard::~GameBoard() {
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void GameBoard::OnDestroy() {
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void GameBoard::Start() {
    normalCellSprites_ = LoadSpriteSheet(kColourSheets[0]);
    highlighCellSprites_ = LoadSpriteSheet(kColourSheets[1]);
    disabledCellSprites_ = LoadSpriteSheet(kColourSheets[2]);
    bombCellSprites_ = LoadSpriteSheet(kColourSheets[3]);
    clapTextSprites_ = LoadSpriteSheet("ClapText");
    gridContainerSpriteRenderer =
        gridContainer != nullptr ? gridContainer->GetComponent<engine::SpriteRenderer>() : nullptr;
    gridCells_.clear();
    allPatterns_.clear();
    spawnPatterns_.clear();
    magicPatterns_.clear();
    ShowStoredScores();
    if (!GenerateGridCell()) {
        return;
    }

    ResetLockCellCount();
    if (plateform != nullptr) {
        plateform->ActivatePowerUpSpanPoint();
        plateform->DisableMagicCellBadge();
    }
    GeneratePatterns();
}

std::vector<engine::SpritePtr> GameBoard::LoadSpriteSheet(const std::string& name) const {
    if (spriteSheetLoader) {
        return spriteSheetLoader(name);
    }
    const std::shared_ptr<engine::SpriteSheet> sheet = engine::SpriteSheet::Load(name);
    return sheet != nullptr ? sheet->sprites() : std::vector<engine::SpritePtr>{};
}

void GameBoard::ShowStoredScores() {
    if (currentScoreText != nullptr) {
        currentScoreText->text = std::to_string(PreferenceManager::CurrentScore());
    }
    if (bestScoreText != nullptr) {
        bestScoreText->text = std::to_string(PreferenceManager::BestScore());
    }
}

bool GameBoard::GenerateGridCell() {
    lastAdSeenTime = engine::Time::Now();
    PreferenceManager::SetTotalMatchCount(PreferenceManager::TotalMatchCount() + 1);
    PreferenceManager::SetMatchCountInterstitial(PreferenceManager::MatchCountInterstitial() + 1);
    ResetSingleMatchFound();
    DestroyBoard();
    if (!LoadLevel() || !BuildGridCells()) {
        return false;
    }
    isGameEnd_ = false;
    return true;
}

void GameBoard::DestroyBoard() {
    // A drop still resolving (or a piece still flying onto the board) belongs to the board
    // that is going away: its cells, pieces and points must not reach the new game, and the
    // input it held is free again.
    SetIsEventPause(false);
    StopRoutine(validateDropCoroutine);
    processIds.clear();
    removableGridCells.clear();
    matchedGridCells.clear();

    engine::Scene& scene = gameObject().scene();
    for (GridCell* cell : gridCells_) {
        cell->Clear();
        scene.Destroy(&cell->gameObject());
    }
    gridCells_.clear();
    for (Pattern* pattern : allPatterns_) {
        scene.Destroy(&pattern->gameObject());
    }
    allPatterns_.clear();
    // Every piece is gone, so no list may keep pointing at one.
    spawnPatterns_.clear();
    magicPatterns_.clear();
}

bool GameBoard::LoadLevel() {
    std::string error;
    std::optional<GridData> level;
    if (levelTextOverride) {
        level = LoadGridData(*levelTextOverride, &error);
    } else {
        const std::string text = LoadLevelText(&error);
        if (error.empty()) {
            level = LoadGridData(text, &error);
        }
    }
    if (!level) {
        // The level ships with the app: without a usable one there is no game to play.
        levelError_ = error.empty() ? std::string("level file: it could not be read") : error;
        gridData.reset();
        engine::Debug::LogError(levelError_);
        engine::Application::Quit();
        return false;
    }
    levelError_.clear();
    gridData = std::move(level);
    return true;
}

bool GameBoard::BuildGridCells() {
    if (gridContainer == nullptr || gridContainerSpriteRenderer == nullptr) {
        engine::Debug::LogError("the board has no container sprite to lay its cells out on");
        return false;
    }
    const engine::Bounds area = gridContainerSpriteRenderer->bounds();
    const float minX = area.center.x - area.extents.x;
    const float minY = area.center.y - area.extents.y;
    const float width = 2.0F * area.extents.x;
    const float height = 2.0F * area.extents.y;
    const int rows = gridData->noOfRow;
    const int columns = gridData->noOfColumn;
    scaleMultiplier_ = kCellsPerBoardArt / static_cast<float>(rows);
    const float pitchX = width / static_cast<float>(columns);
    const float pitchY = height / static_cast<float>(rows);

    engine::Scene& scene = gameObject().scene();
    int index = 0;
    for (int j = 0; j < columns; ++j) {
        for (int i = 0; i < rows; ++i) {
            engine::GameObject* object = scene.Instantiate(gridCellPrefab, &gridContainer->transform());
            GridCell* cell = object != nullptr ? object->GetComponent<GridCell>() : nullptr;
            if (cell == nullptr) {
                engine::Debug::LogError("the board cell template has no GridCell");
                return false;
            }
            object->SetName("GridCell" + std::to_string(i) + std::to_string(j));
            cell->Index = index++;
            cell->X = i;
            cell->Y = j;
            engine::Transform& t = object->transform();
            t.SetPosition(
                {minX + pitchX * (static_cast<float>(i) + 0.5F), minY + pitchY * (static_cast<float>(j) + 0.5F), 0.0F});
            const engine::Vector3 templateScale = t.localScale();
            t.SetLocalScale({templateScale.x * scaleMultiplier_, templateScale.y * scaleMultiplier_, 0.0F});
            SetFace(cell, nullptr);
            gridCells_.push_back(cell);
        }
    }
    if (gridCells_.size() >= 2) {
        distBwTwoCell = engine::Vector2::Distance(Flat(gridCells_[0]->transform().position()),
                                                  Flat(gridCells_[1]->transform().position())) /
                        kSnapDistanceDivisor;
    }
    return true;
}

engine::SpritePtr GameBoard::GetSprite(const std::vector<engine::SpritePtr>& sprites, const std::string& name) {
    const auto found = std::find_if(sprites.begin(), sprites.end(), [&name](const engine::SpritePtr& sprite) {
        return sprite && sprite->name() == name;
    });
    return found != sprites.end() ? *found : nullptr;
}

// --- Spawning --------------------------------------------------------------------------

void GameBoard::ResetLockCellCount() {
    totalCellGeneratedCount = 0;
    lockCellCountRule = engine::Random::Range(kLockRuleMin, kLockRuleMax);
}

void GameBoard::GeneratePatterns() {
    spawnPatterns_.clear();
    if (!gridData || gridData->patternData.empty() || plateform == nullptr ||
        plateform->PatternSpawnPoints.size() < static_cast<std::size_t>(SpawnPools::kSlotCount)) {
        return;
    }
    const SpawnPools pools(gridData->patternData, PreferenceManager::CurrentScore());
    int previousId = -1;
    for (int slot = 0; slot < SpawnPools::kSlotCount; ++slot) {
        const PatternData* entry = DrawPatternEntry(pools.For(slot), previousId);
        std::unique_ptr<PatternData> copy = entry->DeepClone();
        copy->PatternNumber = static_cast<int>(spawnPatterns_.size());
        InitPatternCell(std::move(copy), plateform->PatternSpawnPoints[static_cast<std::size_t>(slot)]);
        previousId = entry->id;
    }
}

const PatternData* GameBoard::DrawPatternEntry(const std::vector<const PatternData*>& candidates, int previousId) {
    const auto draw = [&candidates] {
        return candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    };
    const PatternData* entry = draw();
    // The level check makes sure another id is always there; without one the redraw
    // would never end, so the repeat is let through.
    const bool canDiffer = std::any_of(candidates.begin(), candidates.end(),
                                       [previousId](const PatternData* c) { return c->id != previousId; });
    while (canDiffer && entry->id == previousId) {
        entry = draw();
    }
    return entry;
}

Pattern* GameBoard::InitPatternCell(std::unique_ptr<PatternData> patternDatum, SpawnPoint* spawnPoint) {
    if (patternDatum == nullptr || spawnPoint == nullptr) {
        return nullptr;
    }
    engine::GameObject* object =
        gameObject().scene().Instantiate(patternPrefab, board != nullptr ? &board->transform() : nullptr);
    Pattern* pattern = object != nullptr ? object->GetComponent<Pattern>() : nullptr;
    if (pattern == nullptr) {
        engine::Debug::LogError("the piece template has no Pattern");
        return nullptr;
    }
    PatternData& data = *patternDatum;
    pattern->SetPatternDatum(std::move(patternDatum));
    const bool isMagic = data.isMagicPattern;
    object->SetName(isMagic ? "MagicPattern" : "Pattern");
    totalCellGeneratedCount += static_cast<int>(data.cellData.size());

    std::vector<Cell*>& templateCells = pattern->GetAllCells();
    std::vector<Cell*>& outline = spawnPoint->AllCells();
    std::vector<Cell*> cells;
    Cell* baseCell = nullptr;
    for (std::size_t k = 0; k < templateCells.size(); ++k) {
        Cell* cell = templateCells[k];
        const auto entry = std::find_if(data.cellData.begin(), data.cellData.end(),
                                        [cell](const CellData& c) { return c.x == cell->X && c.y == cell->Y; });
        const bool shown = entry != data.cellData.end();
        cell->gameObject().SetActive(shown);
        if (!isMagic && k < outline.size()) {
            outline[k]->gameObject().SetActive(shown);
        }
        if (!shown) {
            continue;
        }
        if (cell->X == 0 && cell->Y == 0) {
            baseCell = cell;
        } else if (totalCellGeneratedCount >= lockCellCountRule) {
            entry->type = CellData::LOCK;
            totalCellGeneratedCount = 0;
            lockCellCountRule = engine::Random::Range(kLockRuleMin, kLockRuleMax);
        }
        cell->Id = static_cast<int>(k);
        cell->Pattern = pattern;
        cells.push_back(cell);
    }
    if (baseCell == nullptr && !templateCells.empty()) {
        baseCell = templateCells.front();
    }
    pattern->SetCells(std::move(cells));
    pattern->SetBaseCell(baseCell);

    pattern->SetCellSprites(data.spriteIndex);
    pattern->SetSpawnObject(spawnPoint);
    pattern->EnablePattern();
    if (isMagic) {
        magicPatterns_.push_back(pattern);
        pattern->Scale(1.0F, 1.0F);
    } else {
        spawnPatterns_.push_back(pattern);
        pattern->Scale(0.5F, 1.1F);
        spawnPoint->Scale(0.5F, 1.1F);
        // The outline shows only while the piece is away from its slot.
        if (spawnPoint->cellContainer != nullptr) {
            spawnPoint->cellContainer->SetActive(false);
        }
        pattern->CentreOnSlot();
    }
    allPatterns_.push_back(pattern);
    return pattern;
}

Pattern* GameBoard::GeneratePowerUp(int cellType, std::size_t slotIndex) {
    if (plateform == nullptr || slotIndex >= plateform->PowerPatternSpawnPoints.size()) {
        return nullptr;
    }
    PatternData data;
    data.isMagicPattern = true;
    CellData cell;
    cell.type = cellType;
    cell.x = 0;
    cell.y = 0;
    data.cellData.push_back(cell);
    std::unique_ptr<PatternData> copy = data.DeepClone();
    copy->PatternNumber = 0;
    return InitPatternCell(std::move(copy), plateform->PowerPatternSpawnPoints[slotIndex]);
}

Pattern* GameBoard::GenerateKey() { return GeneratePowerUp(CellData::KEY, 0); }

Pattern* GameBoard::GenerateHammer() { return GeneratePowerUp(CellData::HAMMER, 1); }

Pattern* GameBoard::GenerateCrossLaser() { return GeneratePowerUp(CellData::CROSS_LASER, 2); }

// --- Placement matching ----------------------------------------------------------------

// Undoes the previous match's previews; the single-fit hint stays lit through a drag.
void GameBoard::UndoPreviews() {
    for (GridCell* gridCell : gridCells_) {
        gridCell->IsBaseGridCell = false;
        if (!gridCell->IsPlaced) {
            if (!isSingleMatchFound) {
                gridCell->Clear();
            } else if (Contains(singleMatchPatternCells, gridCell)) {
                SetFace(gridCell, highlightEmptyGridCellSprite);
                SetFaceAlpha(gridCell, 1.0F);
            }
        }
        if (gridCell->Cell != nullptr) {
            gridCell->Cell->ResetDefaultSprite();
        }
    }
}

std::vector<GridCell*>& GameBoard::FindPattern(Pattern* pattern) {
    pattern->Scale(pattern->IsMagicPattern() ? 1.0F : 0.95F, pattern->IsMagicPattern() ? 1.0F : 0.95F);
    // Every piece, the cross laser too, shows its own faces again before a new preview.
    for (Cell* cell : pattern->Cells()) {
        cell->ResetDefaultSprite();
    }
    UndoPreviews();

    GridCell* base = GetMatchedBaseGridCell(pattern);
    if (!pattern->IsMagicPattern() || FirstCellType(*pattern) == CellData::CROSS_LASER) {
        return GetMatchedGridCells(base, pattern, true);
    }

    matchedGridCells.clear();
    if (base == nullptr || !base->IsFilled()) {
        return matchedGridCells;
    }
    const int targetType = CellType(base->Cell);
    const int accepted = targetType == CellData::NORMAL ? CellData::HAMMER
                         : targetType == CellData::LOCK ? CellData::KEY
                                                        : -1;
    if (FirstCellType(*pattern) != accepted) {
        return matchedGridCells;
    }
    base->IsBaseGridCell = true;
    matchedGridCells.push_back(base);
    base->Cell->ShowSprite(base->Cell->highlightSprite);
    return matchedGridCells;
}

GridCell* GameBoard::GetMatchedBaseGridCell(Pattern* pattern) {
    const Cell* baseCell = pattern->BaseCell();
    if (baseCell == nullptr) {
        return nullptr;
    }
    const bool anyCell = IsKeyOrHammer(*pattern);
    const engine::Vector2 anchor = Flat(baseCell->transform().position());
    GridCell* best = nullptr;
    float bestDistance = kNoBaseDistance;
    for (GridCell* gridCell : gridCells_) {
        if (!anyCell && !gridCell->IsEmpty()) {
            continue;
        }
        const float distance = engine::Vector2::Distance(anchor, Flat(gridCell->transform().position()));
        // Ties go to the later board cell.
        if (distance <= bestDistance && distance <= distBwTwoCell) {
            best = gridCell;
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<GridCell*>& GameBoard::GetMatchedGridCells(GridCell* baseGridCell, Pattern* pattern,
                                                       bool isManualMatching) {
    matchedGridCells.clear();
    if (baseGridCell != nullptr) {
        for (Cell* cell : pattern->Cells()) {
            GridCell* target = CellAt(baseGridCell->X + cell->X, baseGridCell->Y + cell->Y);
            if (target != nullptr && target->IsEmpty()) {
                target->IsBaseGridCell = target == baseGridCell;
                target->Cell = cell;
                matchedGridCells.push_back(target);
            }
        }
    }
    if (matchedGridCells.size() != pattern->PatternDatum().cellData.size()) {
        matchedGridCells.clear();
        return matchedGridCells;
    }

    if (!isManualMatching) {
        return matchedGridCells;  // the fit test: nothing to preview
    }
    const bool isMagic = pattern->IsMagicPattern();
    const std::vector<GridCell*> matched = matchedGridCells;
    for (GridCell* m : matched) {
        const std::vector<GridCell*> column = Concat(WithX(matched, m->X), Filled(WithX(gridCells_, m->X)));
        const std::vector<GridCell*> row = Concat(WithY(matched, m->Y), Filled(WithY(gridCells_, m->Y)));
        const bool columnComplete = IsLineComplete(column);
        const bool rowComplete = IsLineComplete(row);
        if (columnComplete || isMagic) {
            for (GridCell* b : column) {
                ShowLinePreview(b, pattern);
            }
        }
        if (rowComplete || isMagic) {
            for (GridCell* b : row) {
                ShowLinePreview(b, pattern);
            }
        }
        if (!columnComplete && !rowComplete && !isMagic && m->Cell != nullptr) {
            SetFace(m, ShownSprite(m->Cell));
            SetFaceAlpha(m, kShadowAlpha);
        }
    }
    return matchedGridCells;
}

// Board cells are kept in Index order, Index = Y * noOfRow + X, so the cell at (x, y) is
// found directly rather than by a scan of the board.
GridCell* GameBoard::CellAt(int x, int y) const {
    if (!gridData || x < 0 || y < 0 || x >= gridData->noOfRow || y >= gridData->noOfColumn) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(y * gridData->noOfRow + x);
    return index < gridCells_.size() ? gridCells_[index] : nullptr;
}

bool GameBoard::IsLineComplete(const std::vector<GridCell*>& line) const {
    return gridData && Clearing::IsLineComplete(line, gridData->noOfRow);
}

void GameBoard::ShowLinePreview(GridCell* boardCell, Pattern* pattern) {
    const bool isMagic = pattern->IsMagicPattern();
    Cell* cell = boardCell->Cell;
    if (cell == nullptr) {
        return;
    }
    if (boardCell->IsFilled()) {
        if (CellType(cell) == CellData::NORMAL) {
            cell->ShowSprite(isMagic ? cell->crossHighlightSprite : pattern->HighlightCellSprite());
        }
        return;
    }
    SetFace(boardCell, isMagic ? highlightCrossLaserSprite : cell->DefaultSprite());
    cell->ShowSprite(isMagic ? highlightCrossLaserSprite : pattern->HighlightCellSprite());
    pattern->ScaleCell(cell, isMagic ? engine::Vector2{1.2F, 1.2F} : engine::Vector2{1.0F, 1.0F},
                       engine::Vector2{1.0F, 1.0F});
    SetFaceAlpha(boardCell, kLinePreviewAlpha);
}

GridCell* GameBoard::GetCorrespondingGridCell(const std::vector<GridCell*>& gridCells, GridCell* baseGridCell,
                                              engine::Vector2 cellPattern) {
    if (baseGridCell == nullptr) {
        return nullptr;
    }
    const int x = baseGridCell->X + static_cast<int>(cellPattern.x);
    const int y = baseGridCell->Y + static_cast<int>(cellPattern.y);
    const auto found =
        std::find_if(gridCells.begin(), gridCells.end(), [x, y](const GridCell* g) { return g->X == x && g->Y == y; });
    return found != gridCells.end() ? *found : nullptr;
}

void GameBoard::OnPatternDropped(Pattern* pattern) {
    StopRoutine(validateDropCoroutine);
    validateDropCoroutine = StartRoutine(ValidateDropPattern(pattern));
}

// --- Drop resolution -------------------------------------------------------------------

// The board cells in the local lists stay valid across the waits: only a rebuild destroys
// board cells, and a rebuild stops this routine first.
engine::Routine GameBoard::ValidateDropPattern(engine::Ref<Pattern> dropPattern) {
    SetIsEventPause(true);
    removableGridCells.clear();
    processIds.clear();
    Play(audioManager, SoundName::BlockPlaced);

    Pattern* pattern = dropPattern.get();
    if (pattern == nullptr || !gridData) {
        SetIsEventPause(false);
        co_return;
    }
    const bool isMagic = pattern->IsMagicPattern();
    const int cellType = FirstCellType(*pattern);
    const std::vector<GridCell*> placed = pattern->MatchedGridCells();
    Clearing clearing(gridCells_, gridData->noOfRow);

    if (isMagic && (cellType == CellData::KEY || cellType == CellData::HAMMER) && !placed.empty()) {
        GridCell* target = placed.front();
        Cell* targetCell = target->Cell;
        if (CellType(targetCell) == CellData::LOCK && cellType == CellData::KEY) {
            targetCell->CellData()->type = CellData::NORMAL;
            targetCell->SetDefaultSprite(targetCell->normalSprite);
            SetFace(target, nullptr);
        } else if (CellType(targetCell) == CellData::NORMAL && cellType == CellData::HAMMER) {
            clearing.AddOrigin(target);
        }
    }
    clearing.AddLinesThrough(placed, cellType == CellData::CROSS_LASER);
    removableGridCells = clearing.Removable();
    clearing.SortIntoDirections();
    processIds = NamesOf(clearing.InRemovalOrder());
    const int totalRowColumn = clearing.LineCount();
    int breakPoint = 0;

    if (isMagic && cellType == CellData::KEY) {
        Play(audioManager, SoundName::Key);
    }
    if (!processIds.empty()) {
        Play(audioManager, isMagic && cellType == CellData::HAMMER ? SoundName::Hammer : SoundName::BlockBreak);
        breakPoint = comboFeedback_.Show(totalRowColumn, pattern->transform().position());
    }
    StartRoutine(RemoveCells(dropPattern, Refs(clearing.Origins()), 0.0F));
    co_await engine::WaitForSeconds{kOriginRemovalLead};

    clearing.SortOutwards();
    for (const auto* list : {&clearing.Left(), &clearing.Right(), &clearing.Top(), &clearing.Bottom()}) {
        StartRoutine(RemoveCells(dropPattern, Refs(*list), 0.0F));
    }
    SetCurrentPointToScore(PointsFor(dropPattern.get(), isMagic, cellType, breakPoint), true);
    if (totalRowColumn > 0) {
        SetChestProgress(totalRowColumn);
    }

    while (!processIds.empty()) {
        co_await engine::NextFrame{};
    }

    RemoveSpentPieces(dropPattern.get(), isMagic);
    if (spawnPatterns_.empty()) {
        GeneratePatterns();
    }
    isSingleMatchFound = false;
    [[maybe_unused]] const bool over = IsGameOver(true);
    SetIsEventPause(false);
}

// The cells still on the dropped piece, the line bonus, and the power-up's own bonus.
int GameBoard::PointsFor(const Pattern* pattern, bool isMagic, int cellType, int breakPoint) const {
    int points = SaturatingAdd(pattern != nullptr ? static_cast<int>(pattern->cells_.size()) : 0, breakPoint);
    if (isMagic) {
        points += cellType == CellData::HAMMER ? kHammerPoints
                  : cellType == CellData::KEY  ? kKeyPoints
                                               : kCrossLaserPoints;
    }
    return points;
}

void GameBoard::RemoveSpentPieces(Pattern* dropped, bool isMagic) {
    if (isMagic) {
        std::erase(magicPatterns_, dropped);
    } else {
        std::erase(spawnPatterns_, dropped);
    }
    for (std::size_t i = allPatterns_.size(); i-- > 0;) {
        Pattern* candidate = allPatterns_[i];
        if (candidate->Cells().empty() || (isMagic && candidate == dropped)) {
            std::erase(spawnPatterns_, candidate);
            std::erase(magicPatterns_, candidate);
            allPatterns_.erase(allPatterns_.begin() + static_cast<std::ptrdiff_t>(i));
            DestroyPattern(candidate);
        }
    }
}

void GameBoard::DestroyPattern(Pattern* pattern) {
    // Fit tests and previews leave piece cells on empty board cells; none may outlive its piece.
    for (GridCell* gridCell : gridCells_) {
        if (gridCell->Cell != nullptr && gridCell->Cell->Pattern == pattern) {
            gridCell->Cell = nullptr;
        }
    }
    gameObject().scene().Destroy(&pattern->gameObject());
}

// --- Removal and effects ---------------------------------------------------------------

engine::Routine GameBoard::RemoveCells(engine::Ref<Pattern> dropedPattern, std::vector<engine::Ref<GridCell>> gridCells,
                                       float delay) {
    // The bloom takes the dropped piece's colour, whatever the colour of the cleared cell.
    const int colourIndex = dropedPattern ? dropedPattern->HighlightSpriteIndex() : 0;
    for (const engine::Ref<GridCell>& ref : gridCells) {
        GridCell* gridCell = ref.get();
        if (gridCell == nullptr) {
            continue;
        }
        gridCell->SetDefaultSprite();
        PlayRemovalEffects(colourIndex, gridCell->transform().position());
        StartRoutine(ResizeCell({0.0F, 0.0F}, ref));
        if (delay > 0.0F) {
            co_await engine::WaitForSeconds{delay};
        } else {
            co_await engine::NextFrame{};
        }
    }
}

engine::GameObject* GameBoard::CloneAtRoot(const engine::Prefab& prefab) {
    return prefab ? gameObject().scene().Instantiate(prefab, nullptr) : nullptr;
}

void GameBoard::PlayRemovalEffects(int colourIndex, engine::Vector3 position) {
    const auto place = [position](engine::GameObject* effect) {
        if (effect != nullptr) {
            effect->SetActive(true);
            effect->transform().SetPosition(position);
        }
    };
    const bool hasBloom = colourIndex >= 0 && colourIndex < static_cast<int>(bloomEffectPrefabs.size());
    place(bloomEffects.Take(
        [&] { return hasBloom ? CloneAtRoot(bloomEffectPrefabs[static_cast<std::size_t>(colourIndex)]) : nullptr; },
        "BloomEffect" + std::to_string(colourIndex)));

    engine::GameObject* shards = blockBreakEffects.Take([this] { return CloneAtRoot(blockBreakEffectPrefab); });
    if (shards != nullptr && !blockShapeMaterials.empty()) {
        if (auto* particles = shards->GetComponentInChildren<engine::ParticleSystem>(true); particles != nullptr) {
            const int pick = engine::Random::Range(0, static_cast<int>(blockShapeMaterials.size()));
            particles->material = &blockShapeMaterials[static_cast<std::size_t>(pick)];
        }
    }
    place(shards);
    place(dustEffects.Take([this] { return CloneAtRoot(dustEffectPrefab); }));
}

engine::Routine GameBoard::ResizeCell(engine::Vector2 targetScale, engine::Ref<GridCell> gridCell) {
    if (!gridCell) {
        co_return;
    }
    const std::string name = gridCell->gameObject().name();
    const engine::Ref<Cell> cell = gridCell->Cell;
    float speed = kResizeStartSpeed;
    while (Cell* shrinking = cell.get()) {
        const engine::Vector3 scale = shrinking->transform().localScale();
        const engine::Vector2 gap{targetScale.x - scale.x, targetScale.y - scale.y};
        if (gap.SqrMagnitude() < kSamePointSqr || scale.x <= kResizeGoneScale) {
            break;
        }
        const float deltaTime = engine::Time::DeltaTime();
        const float t = std::clamp(speed * deltaTime, 0.0F, 1.0F);
        shrinking->transform().SetLocalScale({scale.x + gap.x * t, scale.y + gap.y * t, 0.0F});
        speed += deltaTime * kResizeAcceleration;
        co_await engine::NextFrame{};
    }
    // A rebuild in between has already reset the bookkeeping of the old board.
    GridCell* cleared = gridCell.get();
    if (cleared == nullptr) {
        co_return;
    }
    if (Cell* gone = cell.get(); gone != nullptr) {
        gone->ShowSprite(nullptr);
        if (Pattern* owner = gone->Pattern; owner != nullptr) {
            // A saved game keeps only the cells still on the board; power-up pieces keep
            // their one entry.
            if (!owner->IsMagicPattern()) {
                if (const CellData* entry = gone->CellData(); entry != nullptr) {
                    auto& entries = owner->PatternDatum().cellData;
                    entries.erase(entries.begin() + (entry - entries.data()));
                }
            }
            std::erase(owner->Cells(), gone);
        }
    }
    cleared->Clear();
    if (const auto id = std::find(processIds.begin(), processIds.end(), name); id != processIds.end()) {
        processIds.erase(id);
    }
}

engine::Routine GameBoard::DisableGameObject(engine::Ref<engine::GameObject> target, float time) {
    co_await engine::WaitForSecondsRealtime{time};
    if (engine::GameObject* object = target.get(); object != nullptr) {
        object->SetActive(false);
    }
}

// --- Scoring ---------------------------------------------------------------------------

void GameBoard::SetCurrentPointToScore(int point, bool willAnimate) {
    const ScoreChange change = ScoreCounter::Add(point);
    // The record is celebrated once, on the move that first reaches a best score there was.
    if (change.reachedRecord) {
        Play(audioManager, SoundName::Achievement);
    }
    if (willAnimate) {
        StartRoutine(UpdateScore(change.oldScore, change.score, currentScoreText, nullptr));
        StartRoutine(UpdateScore(change.oldBest, change.best, nullptr, bestScoreText));
        return;
    }
    if (currentScoreText != nullptr) {
        currentScoreText->text = std::to_string(change.score);
    }
    if (bestScoreText != nullptr) {
        bestScoreText->text = std::to_string(change.best);
    }
}

engine::Routine GameBoard::UpdateScore(int oldScore, int newScore, engine::Ref<engine::TextLabel> worldLabel,
                                       engine::Ref<engine::UIText> screenLabel) {
    // Counted in 64 bits so that the step past a score near the top of the range cannot wrap.
    std::int64_t current = oldScore;
    while (current <= newScore) {
        const std::string shown = std::to_string(current);
        if (engine::UIText* label = screenLabel.get(); label != nullptr) {
            label->text = shown;
        }
        if (engine::TextLabel* label = worldLabel.get(); label != nullptr) {
            label->text = shown;
        }
        current += ScoreCounter::CountStep(newScore - current);
        co_await engine::NextFrame{};
    }
}

// --- Chest bar -------------------------------------------------------------------------

void GameBoard::SetChestProgress(int value) {
    if (value == 0) {
        CurrentChestValue = 0;
        MaxChestValue = MaxChestProgressDefault;
    } else {
        CurrentChestValue = SaturatingAdd(CurrentChestValue, value);
    }
    if (customSlider != nullptr && MaxChestValue > 0) {
        customSlider->SetValue(static_cast<float>(CurrentChestValue) / static_cast<float>(MaxChestValue));
    }
}

// --- Game-over test and the single-fit hint --------------------------------------------

bool GameBoard::IsGameOver(bool highlightSingleMatch) {
    singleMatchPatternCells.clear();
    bool result = true;
    int fitting = 0;
    bool single = false;
    for (Pattern* piece : spawnPatterns_) {
        int places = 0;
        std::vector<GridCell*> onlyPlace;
        for (GridCell* empty : gridCells_) {
            if (empty->IsFilled()) {
                continue;
            }
            const std::vector<GridCell*>& fit = GetMatchedGridCells(empty, piece, false);
            if (fit.empty()) {
                continue;
            }
            onlyPlace = fit;
            result = false;
            if (++places == 2) {
                break;
            }
        }
        if (places == 0) {
            piece->DisableCellSprite();
            continue;
        }
        if (places == 1) {
            singleMatchPatternCells = onlyPlace;
            single = true;
        }
        piece->EnableCellSprite();
        ++fitting;
    }
    // One piece fits, and in one place only: show the player where.
    if (fitting == 1 && highlightSingleMatch && single) {
        for (GridCell* cell : singleMatchPatternCells) {
            SetFace(cell, highlightEmptyGridCellSprite);
        }
        isSingleMatchFound = true;
    }
    return result;
}

void GameBoard::ResetSingleMatchFound() {
    isSingleMatchFound = false;
    for (GridCell* cell : singleMatchPatternCells) {
        cell->SetDefaultSprite();
    }
    singleMatchPatternCells.clear();
    IsGameOver(true);
}

}  // namespace game
