/*
 * Turns piece definitions into pieces standing on their slots. For the ordinary slots a definition
 * is drawn from the pools built from the catalogue and the current score, cloned, and handed to
 * InitPatternCell; a power-up gets a one-cell definition made on the spot and takes the same path.
 * InitPatternCell fits the template's cells to the definition and enters the piece in the board's
 * lists. The count of generated cells and the lock threshold live on the board, so they carry over
 * from piece to piece.
 */
#include "game/board/PieceSpawner.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "game/board/Cell.h"
#include "game/board/GameBoard.h"
#include "game/board/Pattern.h"
#include "game/board/Plateform.h"
#include "game/board/SpawnPoint.h"
#include "game/model/SpawnPools.h"
#include "game/storage/PreferenceManager.h"

namespace game {

// The upper bound is exclusive, so the result is 100 to 199.
int PieceSpawner::DrawLockCellCountRule() { return engine::Random::Range(kLockRuleMin, kLockRuleMax); }

// Needs level data with a catalogue and at least kSlotCount ordinary slots; otherwise it leaves
// SpawnPatterns empty. Pieces from an earlier round drop out of that list but stay in AllPatterns.
void PieceSpawner::GeneratePatterns() {
    board_.SpawnPatterns().clear();
    if (!board_.gridData || board_.gridData->patternData.empty() || board_.plateform == nullptr ||
        board_.plateform->PatternSpawnPoints.size() < static_cast<std::size_t>(SpawnPools::kSlotCount)) {
        return;
    }
    const SpawnPools pools(board_.gridData->patternData, PreferenceManager::CurrentScore());
    int previousId = -1;
    for (int slot = 0; slot < SpawnPools::kSlotCount; ++slot) {
        const PatternData* entry = DrawPatternEntry(pools.For(slot), previousId);
        // The piece changes its definition, for instance when a cell becomes a lock, so it works
        // on a clone and the catalogue entry stays as it was.
        std::unique_ptr<PatternData> copy = entry->DeepClone();
        copy->PatternNumber = static_cast<int>(board_.SpawnPatterns().size());
        InitPatternCell(std::move(copy), board_.plateform->PatternSpawnPoints[static_cast<std::size_t>(slot)]);
        previousId = entry->id;
    }
}

// The candidate list must not be empty, since an entry is drawn before anything is checked.
const PatternData* PieceSpawner::DrawPatternEntry(const std::vector<const PatternData*>& candidates, int previousId) {
    const auto draw = [&candidates] {
        return candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    };
    const PatternData* entry = draw();
    // The level check makes sure another id is always there; without one the redraw
    // would never end, so the repeat is let through.
    const bool canDiffer = std::any_of(candidates.begin(), candidates.end(),
                                       [previousId](const PatternData* c) { return c->id != previousId; });
    // With ids 3, 3 and 5 and a previous id of 3, it draws until 5 comes up; with only 3 and 3 the
    // first draw stands.
    while (canDiffer && entry->id == previousId) {
        entry = draw();
    }
    return entry;
}

Pattern* PieceSpawner::InitPatternCell(std::unique_ptr<PatternData> patternDatum, SpawnPoint* spawnPoint) {
    if (patternDatum == nullptr || spawnPoint == nullptr) {
        return nullptr;
    }
    engine::GameObject* object = board_.gameObject().scene().Instantiate(
        board_.patternPrefab, board_.board != nullptr ? &board_.board->transform() : nullptr);
    Pattern* pattern = object != nullptr ? object->GetComponent<Pattern>() : nullptr;
    if (pattern == nullptr) {
        engine::Debug::LogError("the piece template has no Pattern");
        return nullptr;
    }
    // Taken before ownership moves to the piece; the definition itself stays at the same address,
    // so the reference holds for the rest of the method.
    PatternData& data = *patternDatum;
    pattern->SetPatternDatum(std::move(patternDatum));
    const bool isMagic = data.isMagicPattern;
    object->SetName(isMagic ? "MagicPattern" : "Pattern");
    // The whole piece is counted before its cells are visited, so it can reach the threshold
    // itself. With a threshold of 150 and a count of 148, a four-cell piece brings 152, and its
    // first shown cell off the centre becomes the lock.
    board_.totalCellGeneratedCount += static_cast<int>(data.cellData.size());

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
        // The slot's outline is paired with the template by list position, so both lists must keep
        // the same cell order.
        if (!isMagic && k < outline.size()) {
            outline[k]->gameObject().SetActive(shown);
        }
        if (!shown) {
            continue;
        }
        // The centre cell is tested first and so never becomes a lock, which also keeps one-cell
        // power-ups free of them.
        if (cell->X == 0 && cell->Y == 0) {
            baseCell = cell;
        } else if (board_.totalCellGeneratedCount >= board_.lockCellCountRule) {
            entry->type = CellData::LOCK;
            // Back at zero, the count is below any new threshold, so a piece gets at most one
            // lock.
            board_.totalCellGeneratedCount = 0;
            board_.lockCellCountRule = DrawLockCellCountRule();
        }
        cell->Id = static_cast<int>(k);
        cell->Pattern = pattern;
        cells.push_back(cell);
    }
    // Without a cell at the centre the first template cell stands in, shown or not; the base is
    // null only when the template has no cells.
    if (baseCell == nullptr && !templateCells.empty()) {
        baseCell = templateCells.front();
    }
    pattern->SetCells(std::move(cells));
    pattern->SetBaseCell(baseCell);

    pattern->SetCellSprites(data.spriteIndex);
    pattern->SetSpawnObject(spawnPoint);
    pattern->EnablePattern();
    if (isMagic) {
        board_.MagicPatterns().push_back(pattern);
        pattern->Scale(1.0F, 1.0F);
    } else {
        board_.SpawnPatterns().push_back(pattern);
        pattern->Scale(0.5F, 1.1F);
        spawnPoint->Scale(0.5F, 1.1F);
        // The outline shows only while the piece is away from its slot.
        if (spawnPoint->cellContainer != nullptr) {
            spawnPoint->cellContainer->SetActive(false);
        }
        pattern->CentreOnSlot();
    }
    board_.AllPatterns().push_back(pattern);
    return pattern;
}

Pattern* PieceSpawner::GeneratePowerUp(int cellType, std::size_t slotIndex) {
    if (board_.plateform == nullptr || slotIndex >= board_.plateform->PowerPatternSpawnPoints.size()) {
        return nullptr;
    }
    // The single cell sits at the centre, so it becomes the piece's base cell and the anchor for
    // finding its target.
    PatternData data;
    data.isMagicPattern = true;
    CellData cell;
    cell.type = cellType;
    cell.x = 0;
    cell.y = 0;
    data.cellData.push_back(cell);
    std::unique_ptr<PatternData> copy = data.DeepClone();
    copy->PatternNumber = 0;
    return InitPatternCell(std::move(copy), board_.plateform->PowerPatternSpawnPoints[slotIndex]);
}

}  // namespace game
