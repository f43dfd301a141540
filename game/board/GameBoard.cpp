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
#include "game/board/CustomSlider.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/board/Plateform.h"
#include "game/board/SpawnPoint.h"
#include "game/storage/PreferenceManager.h"

namespace game {

namespace {

constexpr int kLockRuleMin = 100;
constexpr int kLockRuleMax = 200;  // exclusive
constexpr int kSlotCount = 3;
constexpr float kCellsPerBoardArt = 8.0F;  // the board cell template is drawn for 8 rows
constexpr float kSnapDistanceDivisor = 1.2F;
constexpr float kNoBaseDistance = 100.0F;
constexpr float kShadowAlpha = 0.5F;
constexpr float kLinePreviewAlpha = 0.5F;
constexpr float kSamePointSqr = 1e-10F;
constexpr float kResizeStartSpeed = 20.0F;
constexpr float kResizeAcceleration = 100.0F;
constexpr float kResizeGoneScale = 0.2F;
constexpr float kPointTextSeconds = 2.0F;
constexpr float kOriginRemovalLead = 0.05F;
constexpr float kPraiseEdgeX = 1.5F;

constexpr int kHammerPoints = 10;
constexpr int kKeyPoints = 20;
constexpr int kCrossLaserPoints = 30;

const std::array<const char*, 4> kColourSheets{"GemsNormal", "GemsHighlited", "GemsDisabled", "GemsWithBomb"};

struct Combo {
    int breakPoint;
    std::optional<SoundName> clap;
    const char* praise;  // null: no praise sprite
};

// Indexed by the move's line count; counts above the table earn nothing extra.
const std::array<Combo, 8> kCombos{{
    {0, std::nullopt, nullptr},
    {10, std::nullopt, nullptr},
    {25, SoundName::Clap1, "ClapText_Good"},
    {30, SoundName::Clap2, "ClapText_Great"},
    {50, SoundName::Clap3, "ClapText_Awesome"},
    {80, SoundName::Clap4, "ClapText_Excellent"},
    {150, SoundName::Clap5, "ClapText_Perfect"},
    {200, SoundName::Clap6, "ClapText_Amazing"},
}};

void Play(AudioManager* audioManager, SoundName sound) {
    if (audioManager != nullptr) {
        audioManager->PlayOnShot(sound);
    }
}

int CellType(const Cell* cell) { return cell != nullptr && cell->CellData != nullptr ? cell->CellData->type : -1; }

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

int LocksIn(const std::vector<GridCell*>& line) {
    return static_cast<int>(
        std::count_if(line.begin(), line.end(), [](const GridCell* g) { return CellType(g->Cell) == CellData::LOCK; }));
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

// The dropped piece's move split into where clearing starts and the four directions it
// runs in from there.
struct Clearing {
    std::vector<GridCell*> origins;
    std::vector<GridCell*> left;
    std::vector<GridCell*> right;
    std::vector<GridCell*> top;
    std::vector<GridCell*> bottom;

    bool InAnyDirection(const GridCell* cell) const {
        return Contains(left, cell) || Contains(right, cell) || Contains(top, cell) || Contains(bottom, cell);
    }

    // A cell that shares a row with an origin runs sideways from the first such origin;
    // any other runs up or down from the first origin in its column. Rows go first so that
    // a column cell level with another origin is reached sideways from it: cells at (3, 5)
    // and (5, 6) completing columns 3 and 5 send (5, 5) right of (3, 5) and (3, 6) left of
    // (5, 6), and the move counts four lines. Each cell lands in exactly one list, so no
    // cell is cleared twice.
    void SortIntoDirections(const std::vector<GridCell*>& removable) {
        for (GridCell* origin : origins) {
            for (GridCell* cell : removable) {
                if (cell->Y == origin->Y && !Contains(origins, cell) && !InAnyDirection(cell)) {
                    (origin->X < cell->X ? right : left).push_back(cell);
                }
            }
        }
        for (GridCell* origin : origins) {
            for (GridCell* cell : removable) {
                if (cell->X == origin->X && !Contains(origins, cell) && !InAnyDirection(cell)) {
                    (origin->Y < cell->Y ? top : bottom).push_back(cell);
                }
            }
        }
    }

    // Rows reached sideways plus columns reached up or down.
    int LineCount() const {
        std::set<int> rows;
        std::set<int> columns;
        for (const auto* list : {&left, &right}) {
            for (const GridCell* cell : *list) {
                rows.insert(cell->Y);
            }
        }
        for (const auto* list : {&top, &bottom}) {
            for (const GridCell* cell : *list) {
                columns.insert(cell->X);
            }
        }
        return static_cast<int>(rows.size() + columns.size());
    }

    // Each list runs from the dropped piece outwards.
    void SortOutwards() {
        std::stable_sort(left.begin(), left.end(), [](const GridCell* a, const GridCell* b) { return a->X > b->X; });
        std::stable_sort(right.begin(), right.end(), [](const GridCell* a, const GridCell* b) { return a->X < b->X; });
        std::stable_sort(top.begin(), top.end(), [](const GridCell* a, const GridCell* b) { return a->Y < b->Y; });
        std::stable_sort(bottom.begin(), bottom.end(),
                         [](const GridCell* a, const GridCell* b) { return a->Y > b->Y; });
    }
};

// Takes a cleared cell's entry out of its piece's working copy, so that a saved game keeps
// only the cells still on the board. The other cells point into the same array and follow
// their entries down by one.
void RemoveCellData(Pattern& pattern, Cell& cell) {
    auto& entries = pattern.PatternDatum().cellData;
    if (cell.CellData == nullptr || entries.empty()) {
        return;
    }
    CellData* first = entries.data();
    CellData* removed = cell.CellData;
    if (removed < first || removed >= first + entries.size()) {
        return;
    }
    entries.erase(entries.begin() + (removed - first));
    cell.CellData = nullptr;
    for (Cell* other : pattern.Cells()) {
        if (other->CellData != nullptr && other->CellData > removed && other->CellData <= first + entries.size()) {
            other->CellData -= 1;
        }
    }
}

}  // namespace

GameBoard* GameBoard::instance_ = nullptr;

// --- Start-up and the board ------------------------------------------------------------

void GameBoard::Awake() { instance_ = this; }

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
    PreferenceManager::SetTotalMatchCount(engine::SaturatingAdd(PreferenceManager::TotalMatchCount(), 1));
    PreferenceManager::SetMatchCountInterstitial(engine::SaturatingAdd(PreferenceManager::MatchCountInterstitial(), 1));
    ResetSingleMatchFound();
    DestroyBoard();
    if (!LoadLevel() || !BuildGridCells()) {
        return false;
    }
    isGameEnd_ = false;
    return true;
}

void GameBoard::DestroyBoard() {
    // A drop still resolving belongs to the board that is going away: its cells, pieces and
    // points must not reach the new game, and the input it held is free again.
    if (validateDropCoroutine.IsRunning()) {
        SetIsEventPause(false);
    }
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
        engine::Application::Quit(engine::Application::kExitFailure, levelError_);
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
        plateform->PatternSpawnPoints.size() < static_cast<std::size_t>(kSlotCount)) {
        return;
    }
    const int score = PreferenceManager::CurrentScore();
    std::vector<const PatternData*> mainPool;
    std::vector<const PatternData*> thirdSlotPool;
    for (const PatternData& entry : gridData->patternData) {
        if (score >= entry.minBestScore) {
            (entry.frequency == 0 ? mainPool : thirdSlotPool).push_back(&entry);
        }
    }

    int previousId = -1;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const PatternData* entry = DrawPatternEntry(slot < 2 ? mainPool : thirdSlotPool, previousId);
        std::unique_ptr<PatternData> copy = entry->DeepClone();
        copy->PatternNumber = static_cast<int>(spawnPatterns_.size());
        InitPatternCell(std::move(copy), plateform->PatternSpawnPoints[static_cast<std::size_t>(slot)]);
        previousId = entry->id;
    }
}

const PatternData* GameBoard::DrawPatternEntry(const std::vector<const PatternData*>& pool, int previousId) const {
    std::vector<const PatternData*> catalogue;
    if (pool.empty()) {
        for (const PatternData& entry : gridData->patternData) {
            catalogue.push_back(&entry);
        }
    }
    const std::vector<const PatternData*>& candidates = pool.empty() ? catalogue : pool;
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
        cell->CellData = &*entry;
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

std::vector<GridCell*>& GameBoard::FindPattern(Pattern* pattern) {
    if (pattern->IsMagicPattern()) {
        pattern->Scale(1.0F, 1.0F);
    } else {
        pattern->Scale(0.95F, 0.95F);
        for (Cell* cell : pattern->Cells()) {
            cell->ResetDefaultSprite();
        }
    }
    // Undo the previous call's previews; the single-fit hint stays lit through a drag.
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
            if (cell->CellData == nullptr) {
                continue;
            }
            GridCell* target = CellAt(baseGridCell->X + cell->CellData->x, baseGridCell->Y + cell->CellData->y);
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
    return gridData && static_cast<int>(line.size()) - LocksIn(line) == gridData->noOfRow;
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
    if (pattern == nullptr) {
        SetIsEventPause(false);
        co_return;
    }
    const bool isMagic = pattern->IsMagicPattern();
    Clearing clearing;
    const int cellType = FirstCellType(*pattern);
    const std::vector<GridCell*> placed = pattern->MatchedGridCells();

    if (isMagic && (cellType == CellData::KEY || cellType == CellData::HAMMER) && !placed.empty()) {
        GridCell* target = placed.front();
        Cell* targetCell = target->Cell;
        if (CellType(targetCell) == CellData::LOCK && cellType == CellData::KEY) {
            targetCell->CellData->type = CellData::NORMAL;
            targetCell->SetDefaultSprite(targetCell->normalSprite);
            SetFace(target, nullptr);
        } else if (CellType(targetCell) == CellData::NORMAL && cellType == CellData::HAMMER) {
            clearing.origins.push_back(target);
        }
    }

    // A cross laser clears its row and column whether they are complete or not.
    for (GridCell* m : placed) {
        for (const std::vector<GridCell*>& line : {Filled(WithX(gridCells_, m->X)), Filled(WithY(gridCells_, m->Y))}) {
            if (!IsLineComplete(line) && cellType != CellData::CROSS_LASER) {
                continue;
            }
            for (GridCell* cell : line) {
                if (!Contains(removableGridCells, cell) && CellType(cell->Cell) == CellData::NORMAL) {
                    removableGridCells.push_back(cell);
                }
            }
            if (!Contains(clearing.origins, m)) {
                clearing.origins.push_back(m);
            }
        }
    }

    clearing.SortIntoDirections(removableGridCells);
    for (const auto* list : {&clearing.origins, &clearing.left, &clearing.right, &clearing.top, &clearing.bottom}) {
        const std::vector<std::string> names = NamesOf(*list);
        processIds.insert(processIds.end(), names.begin(), names.end());
    }
    const int totalRowColumn = clearing.LineCount();
    int breakPoint = 0;

    if (isMagic && cellType == CellData::KEY) {
        Play(audioManager, SoundName::Key);
    }
    if (!processIds.empty()) {
        Play(audioManager, isMagic && cellType == CellData::HAMMER ? SoundName::Hammer : SoundName::BlockBreak);
        breakPoint = ShowComboFeedback(totalRowColumn, pattern->transform().position());
    }
    StartRoutine(RemoveCells(dropPattern, Refs(clearing.origins), 0.0F));
    co_await engine::WaitForSeconds{kOriginRemovalLead};

    clearing.SortOutwards();
    for (const auto* list : {&clearing.left, &clearing.right, &clearing.top, &clearing.bottom}) {
        StartRoutine(RemoveCells(dropPattern, Refs(*list), 0.0F));
    }
    pattern = dropPattern.get();
    int points = (pattern != nullptr ? static_cast<int>(pattern->Cells().size()) : 0) + breakPoint;
    if (isMagic) {
        points += cellType == CellData::HAMMER ? kHammerPoints
                  : cellType == CellData::KEY  ? kKeyPoints
                                               : kCrossLaserPoints;
    }
    SetCurrentPointToScore(points, true);
    if (totalRowColumn > 0) {
        SetChestProgress(totalRowColumn);
    }

    while (!processIds.empty()) {
        co_await engine::NextFrame{};
    }

    pattern = dropPattern.get();
    if (isMagic) {
        std::erase(magicPatterns_, pattern);
        ManageChest();
    } else {
        std::erase(spawnPatterns_, pattern);
    }
    for (std::size_t i = allPatterns_.size(); i-- > 0;) {
        Pattern* candidate = allPatterns_[i];
        if (candidate->Cells().empty() || (isMagic && candidate == pattern)) {
            // A piece whose own resolution was cut short by a later drop may still be listed
            // as waiting; a destroyed piece must not be.
            std::erase(spawnPatterns_, candidate);
            std::erase(magicPatterns_, candidate);
            gameObject().scene().Destroy(&candidate->gameObject());
            allPatterns_.erase(allPatterns_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (spawnPatterns_.empty()) {
        GeneratePatterns();
        UpdateGameProgressData();
    }
    isSingleMatchFound = false;
    [[maybe_unused]] const bool over = IsGameOver(true);
    SetIsEventPause(false);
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
        const engine::Vector3 position = gridCell->transform().position();
        PlaceEffect(TakeBloomEffect(colourIndex), position);

        engine::GameObject* shards = TakePooled(blockBreakEffects, blockBreakEffectPrefab);
        if (shards != nullptr && !blockShapeMaterials.empty()) {
            if (auto* particles = shards->GetComponentInChildren<engine::ParticleSystem>(true); particles != nullptr) {
                const int pick = engine::Random::Range(0, static_cast<int>(blockShapeMaterials.size()));
                particles->material = &blockShapeMaterials[static_cast<std::size_t>(pick)];
            }
        }
        PlaceEffect(shards, position);
        PlaceEffect(TakePooled(dustEffects, dustEffectPrefab), position);

        StartRoutine(ResizeCell({0.0F, 0.0F}, ref));
        if (delay > 0.0F) {
            co_await engine::WaitForSeconds{delay};
        } else {
            co_await engine::NextFrame{};
        }
    }
}

void GameBoard::PlaceEffect(engine::GameObject* effect, engine::Vector3 position) {
    if (effect != nullptr) {
        effect->SetActive(true);
        effect->transform().SetPosition(position);
    }
}

engine::GameObject* GameBoard::TakeBloomEffect(int colourIndex) {
    const std::string name = "BloomEffect" + std::to_string(colourIndex);
    for (const engine::Ref<engine::GameObject>& member : bloomEffects) {
        if (engine::GameObject* effect = member.get();
            effect != nullptr && !effect->activeSelf() && effect->name() == name) {
            return effect;
        }
    }
    if (colourIndex < 0 || colourIndex >= static_cast<int>(bloomEffectPrefabs.size())) {
        return nullptr;
    }
    engine::GameObject* effect =
        gameObject().scene().Instantiate(bloomEffectPrefabs[static_cast<std::size_t>(colourIndex)], nullptr);
    if (effect != nullptr) {
        effect->SetName(name);
        bloomEffects.emplace_back(effect);
    }
    return effect;
}

engine::GameObject* GameBoard::TakePooled(std::vector<engine::Ref<engine::GameObject>>& pool,
                                          const engine::Prefab& prefab) {
    for (const engine::Ref<engine::GameObject>& member : pool) {
        if (engine::GameObject* effect = member.get(); effect != nullptr && !effect->activeSelf()) {
            return effect;
        }
    }
    if (!prefab) {
        return nullptr;
    }
    engine::GameObject* effect = gameObject().scene().Instantiate(prefab, nullptr);
    if (effect != nullptr) {
        pool.emplace_back(effect);
    }
    return effect;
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
            if (!owner->IsMagicPattern()) {
                RemoveCellData(*owner, *gone);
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

// --- Scoring and combo feedback --------------------------------------------------------

void GameBoard::SetCurrentPointToScore(int point, bool willAnimate) {
    const int oldScore = PreferenceManager::CurrentScore();
    const int oldBest = PreferenceManager::BestScore();
    PreferenceManager::SetCurrentScore(oldScore + point);
    const int score = PreferenceManager::CurrentScore();
    // The record is celebrated once, on the move that first reaches a best score there was.
    if (score >= PreferenceManager::BestScore() && oldScore < oldBest && PreferenceManager::BestScore() != 0) {
        PreferenceManager::SetBestScore(score);
        Play(audioManager, SoundName::Achievement);
    }
    if (PreferenceManager::BestScore() < score) {
        PreferenceManager::SetBestScore(score);
    }
    const int best = PreferenceManager::BestScore();
    if (willAnimate) {
        StartRoutine(UpdateScore(oldScore, score, currentScoreText, nullptr));
        StartRoutine(UpdateScore(oldBest, best, nullptr, bestScoreText));
        return;
    }
    if (currentScoreText != nullptr) {
        currentScoreText->text = std::to_string(score);
    }
    if (bestScoreText != nullptr) {
        bestScoreText->text = std::to_string(best);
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
        // Big steps first so that any gap closes in a few frames; there is no step of 10,000.
        const std::int64_t diff = newScore - current;
        const std::int64_t step = diff > 10'000'000  ? 10'000'000
                                  : diff > 1'000'000 ? 1'000'000
                                  : diff > 100'000   ? 100'000
                                  : diff > 1'000     ? 1'000
                                  : diff > 100       ? 100
                                  : diff > 50        ? 50
                                  : diff > 10        ? 10
                                  : diff > 5         ? 5
                                                     : 1;
        current += step;
        co_await engine::NextFrame{};
    }
}

int GameBoard::ShowComboFeedback(int totalRowColumn, engine::Vector3 piecePosition) {
    int breakPoint = 0;
    if (totalRowColumn >= 0 && totalRowColumn < static_cast<int>(kCombos.size())) {
        const Combo& combo = kCombos[static_cast<std::size_t>(totalRowColumn)];
        breakPoint = combo.breakPoint;
        if (combo.clap) {
            Play(audioManager, *combo.clap);
            if (clapText != nullptr && clapText->SpriteRenderer() != nullptr) {
                clapText->SpriteRenderer()->sprite = GetSprite(clapTextSprites_, combo.praise);
            }
        }
    }
    if (totalRowColumn > 1) {
        ShowPraise(piecePosition);
    }
    if (breakPoint > 0) {
        ShowPointText(breakPoint, piecePosition);
    }
    return breakPoint;
}

void GameBoard::ShowPraise(engine::Vector3 piecePosition) {
    if (clapText == nullptr) {
        return;
    }
    // Pulled in from the screen edges so the praise stays readable.
    float x = piecePosition.x;
    if (x < -kPraiseEdgeX) {
        x += engine::Random::Range(0.3F, 0.6F);
    }
    if (x > kPraiseEdgeX) {
        x -= engine::Random::Range(0.3F, 0.6F);
    }
    const float y = piecePosition.y + engine::Random::Range(0.3F, 0.7F);
    engine::Transform* holder = clapText->transform().parent();
    (holder != nullptr ? *holder : clapText->transform()).SetPosition({x, y, 0.0F});
    clapText->Show();
}

void GameBoard::ShowPointText(int points, engine::Vector3 piecePosition) {
    engine::TextLabel* label = TakePointText();
    if (label == nullptr) {
        return;
    }
    engine::Transform* holder = label->transform().parent();
    (holder != nullptr ? *holder : label->transform()).SetPosition(piecePosition);
    label->gameObject().SetActive(true);
    label->text = "+" + std::to_string(points);
    StartRoutine(DisableGameObject(&label->gameObject(), kPointTextSeconds));
}

engine::TextLabel* GameBoard::TakePointText() {
    for (const engine::Ref<engine::TextLabel>& member : pointCollectionTexts) {
        if (engine::TextLabel* label = member.get(); label != nullptr && !label->gameObject().activeSelf()) {
            return label;
        }
    }
    engine::GameObject* clone = gameObject().scene().Instantiate(pointCollectTextPrefab, nullptr);
    if (clone == nullptr || clone->transform().childCount() == 0) {
        return nullptr;
    }
    clone->SetName("PointText");
    engine::TextLabel* label = clone->transform().GetChild(0)->gameObject().GetComponent<engine::TextLabel>();
    if (label != nullptr) {
        pointCollectionTexts.emplace_back(label);
    }
    return label;
}

// --- Chest, game over and the saved game (grow with those features) -------------------

void GameBoard::SetChestProgress(int value) {
    if (value == 0) {
        CurrentChestValue = 0;
        MaxChestValue = MaxChestProgressDefault;
    } else {
        CurrentChestValue += value;
    }
    if (customSlider != nullptr && MaxChestValue > 0) {
        customSlider->SetValue(static_cast<float>(CurrentChestValue) / static_cast<float>(MaxChestValue));
    }
}

void GameBoard::ManageChest() {}

void GameBoard::GenerateMagicCells() {}

bool GameBoard::IsGameOver(bool /*highlightSingleMatch*/) { return false; }

void GameBoard::ResetSingleMatchFound() {
    isSingleMatchFound = false;
    for (GridCell* cell : singleMatchPatternCells) {
        cell->SetDefaultSprite();
    }
    singleMatchPatternCells.clear();
    IsGameOver(true);
}

void GameBoard::UpdateGameProgressData() {}

}  // namespace game
