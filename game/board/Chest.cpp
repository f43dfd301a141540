/*
 * Turns chest points into power-up pieces. SetChestProgress adds points, and GenerateMagicCells,
 * run through StartOpening, checks for a full chest, waits and calls OpenMagicBox, which picks a
 * piece and shows the popup. GenerateMagicCell is the separate second half that creates the piece
 * and lowers the open flag. The counts, the flag and the bar belong to the board, so these steps
 * share state through it.
 */
#include "game/board/Chest.h"

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "game/board/CustomSlider.h"
#include "game/board/GameBoard.h"
#include "game/board/Pattern.h"
#include "game/board/Plateform.h"
#include "game/board/SpawnPoint.h"
#include "game/board/UnlockChest.h"
#include "game/model/Model.h"

namespace game {

namespace {

constexpr float kBeforePopup = 0.5F;  // real seconds after the move settles

// Null when the platform or the slot is missing; UpdateBadge accepts that and still records the
// count.
SpawnPoint* PowerSlot(const GameBoard& board, std::size_t index) {
    if (board.plateform == nullptr || index >= board.plateform->PowerPatternSpawnPoints.size()) {
        return nullptr;
    }
    return board.plateform->PowerPatternSpawnPoints[index];
}

}  // namespace

// Zero is the command to empty the chest and restore the default maximum, not a gain of nothing,
// so a move that earned no points must not be passed on as 0.
void Chest::SetChestProgress(int value) {
    if (value == 0) {
        board_.CurrentChestValue = 0;
        board_.MaxChestValue = GameBoard::MaxChestProgressDefault;
        if (board_.customSlider != nullptr) {
            board_.customSlider->ResetProgress(0.0F, static_cast<float>(board_.MaxChestValue), true);
        }
        return;
    }
    // Not capped at MaxChestValue, because the surplus is carried over to the next chest.
    board_.CurrentChestValue = engine::SaturatingAdd(board_.CurrentChestValue, value);
    if (board_.customSlider != nullptr) {
        board_.customSlider->StartSlider(static_cast<float>(board_.CurrentChestValue), true);
    }
}

engine::Routine Chest::GenerateMagicCells() {
    if (board_.CurrentChestValue < board_.MaxChestValue) {
        co_return;
    }
    if (board_.unlockChest != nullptr) {
        board_.unlockChest->ReadyArt();  // decoded on the side while the popup waits its turn
    }
    // The points are deducted only after this wait, so a routine stopped here leaves the chest's
    // value as it was.
    co_await engine::WaitForSecondsRealtime{kBeforePopup};
    OpenMagicBox(-1);
    // One opening per move; what is left over counts towards the next chest.
    board_.CurrentChestValue -= board_.MaxChestValue;
    if (board_.customSlider != nullptr) {
        // The bar jumps to the remainder without a slide: with a maximum of 100, a value of 130
        // leaves 30.
        board_.customSlider->ResetProgress(static_cast<float>(board_.CurrentChestValue),
                                           static_cast<float>(board_.MaxChestValue), false);
    }
    ManageChest();
}

engine::RoutineHandle Chest::StartOpening() {
    // Stopping the earlier routine first keeps two of them from opening and deducting for the same
    // full chest. The handle is kept so that ClearMagicCells can stop it too.
    board_.StopRoutine(opening_);
    opening_ = board_.StartRoutine(GenerateMagicCells());
    return opening_;
}

// Picks evenly among the kinds still allowed. The hammer has no limit, so the list is never empty:
// at first each kind has one chance in three, and once two keys and two lasers are out only the
// hammer remains. A cycle of ten picked wholly here thus has at least six hammers.
int Chest::ChooseMagicCell() const {
    std::vector<int> candidates{UnlockChest::kHammer};
    if (board_.totalGeneratedKey < kMaxKeysPerCycle) {
        candidates.push_back(UnlockChest::kKey);
    }
    if (board_.totalGeneratedLaser < kMaxLasersPerCycle) {
        candidates.push_back(UnlockChest::kCrossLaser);
    }
    return candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

void Chest::CountOpening(int magicCellId) {
    if (magicCellId == UnlockChest::kCrossLaser) {
        ++board_.totalGeneratedLaser;
    } else if (magicCellId == UnlockChest::kKey) {
        ++board_.totalGeneratedKey;
    } else {
        // Any other id counts as a hammer, matching the fallback in GenerateMagicCell.
        ++board_.totalGeneratedHammer;
    }
}

void Chest::OpenMagicBox(int magicCellId) {
    // Stays set until GenerateMagicCell or ClearMagicCells lowers it.
    board_.isMagicBoxOpen_ = true;
    if (magicCellId == -1) {
        magicCellId = ChooseMagicCell();
    }
    CountOpening(magicCellId);
    if (board_.unlockChest != nullptr) {
        board_.unlockChest->Show(magicCellId);
    }
    // Runs after this opening has been counted, so the tenth one closes its cycle and the next
    // pick starts with all limits fresh.
    if (++board_.totalGeneratedMagicCell >= kCycleLength) {
        board_.totalGeneratedMagicCell = 0;
        board_.totalGeneratedHammer = 0;
        board_.totalGeneratedKey = 0;
        board_.totalGeneratedLaser = 0;
    }
}

void Chest::GenerateMagicCell(int magicCellId) {
    if (magicCellId == UnlockChest::kCrossLaser) {
        board_.GenerateCrossLaser();
    } else if (magicCellId == UnlockChest::kKey) {
        board_.GenerateKey();
    } else {
        board_.GenerateHammer();
    }
    // Follows the creation of the piece because the badges are recounted from the waiting pieces;
    // the progress update comes last, with the flag already down.
    ManageChest();
    board_.isMagicBoxOpen_ = false;
    board_.UpdateGameProgressData();
}

int Chest::WaitingOfType(int cellType) const {
    int count = 0;
    for (const Pattern* piece : board_.MagicPatterns()) {
        // A piece is judged by its first cell's type. The order of the tests matters: front() must
        // not be reached on an empty list.
        if (piece->HasPatternDatum() && !piece->PatternDatum().cellData.empty() &&
            piece->PatternDatum().cellData.front().type == cellType) {
            ++count;
        }
    }
    return count;
}

// A hidden badge appears only from two pieces up. Going 1, 2, 3, 1 switches it on at 2, triggers
// "TextChange" at 3 and "Hide" at the last step. The call that switches it on sends no trigger.
void Chest::UpdateBadge(SpawnPoint* slot, int count, int& previousCount) {
    if (slot != nullptr && slot->badge != nullptr) {
        if (!slot->badge->activeSelf()) {
            if (count > 1) {
                slot->badge->SetActive(true);
            }
        } else if (count != previousCount && slot->badgeAnimator != nullptr) {
            slot->badgeAnimator->SetTrigger(count > 1 ? "TextChange" : "Hide");
        }
        if (slot->badgeText != nullptr) {
            slot->badgeText->text = std::to_string(count);
        }
    }
    previousCount = count;
}

void Chest::ManageChest() {
    // Slots are matched by position, so the platform's list must run key, hammer, cross laser.
    UpdateBadge(PowerSlot(board_, 0), WaitingOfType(CellData::KEY), board_.prevKeyPatternCount);
    UpdateBadge(PowerSlot(board_, 1), WaitingOfType(CellData::HAMMER), board_.prevHammerPatternCount);
    UpdateBadge(PowerSlot(board_, 2), WaitingOfType(CellData::CROSS_LASER), board_.prevCrossLaserPatternCount);
}

void Chest::ClearMagicCells() {
    board_.StopRoutine(opening_);
    // A popup still open belongs to the game that is ending: its piece must not reach the
    // new one, and input must not stay blocked.
    if (board_.unlockChest != nullptr) {
        board_.unlockChest->Dismiss();
    }
    board_.isMagicBoxOpen_ = false;
    // Walks a copy, so changes to the board's list during DestroyPattern cannot upset the loop.
    for (Pattern* piece : std::vector<Pattern*>(board_.MagicPatterns())) {
        std::erase(board_.AllPatterns(), piece);
        board_.DestroyPattern(piece);
    }
    board_.MagicPatterns().clear();
    ManageChest();
    SetChestProgress(0);
}

}  // namespace game
