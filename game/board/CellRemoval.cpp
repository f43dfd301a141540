/*
 * Clears a list of board cells in turn, letting the shrinks overlap. RemoveCells starts a separate
 * ResizeCell routine for each live cell and goes on after a short wait, so several cells can be
 * shrinking at once. The bookkeeping comes at the end of each ResizeCell, not when the effects
 * play. Objects are held through Refs and looked up again after a wait, because the board may have
 * been rebuilt meanwhile.
 */
#include "game/board/CellRemoval.h"

#include <algorithm>
#include <string>

#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/board/Cell.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"

namespace game {

namespace {

// Compared with a squared length, so it means a scale within 0.00001 of the target.
constexpr float kSamePointSqr = 1e-10F;
constexpr float kResizeStartSpeed = 20.0F;
constexpr float kResizeAcceleration = 100.0F;
constexpr float kResizeGoneScale = 0.2F;

}  // namespace

engine::Routine CellRemoval::RemoveCells(engine::Ref<Pattern> dropedPattern,
                                         std::vector<engine::Ref<GridCell>> gridCells, float delay) {
    // The bloom takes the dropped piece's colour, whatever the colour of the cleared cell.
    const int colourIndex = dropedPattern ? dropedPattern->HighlightSpriteIndex() : 0;
    for (const engine::Ref<GridCell>& ref : gridCells) {
        // Looked up on this cell's turn, since it may have gone during the waits for earlier
        // cells; a missing cell costs no wait.
        GridCell* gridCell = ref.get();
        if (gridCell == nullptr) {
            continue;
        }
        gridCell->SetDefaultSprite();
        PlayRemovalEffects(colourIndex, gridCell->transform().position());
        board_.StartRoutine(ResizeCell({0.0F, 0.0F}, ref));
        if (delay > 0.0F) {
            co_await engine::WaitForSeconds{delay};
        } else {
            co_await engine::NextFrame{};
        }
    }
}

engine::GameObject* CellRemoval::CloneAtRoot(const engine::Prefab& prefab) {
    return prefab ? board_.gameObject().scene().Instantiate(prefab, nullptr) : nullptr;
}

engine::GameObject* CellRemoval::TakeBloom(int colourIndex) {
    const bool hasBloom = colourIndex >= 0 && colourIndex < static_cast<int>(board_.bloomEffectPrefabs.size());
    // One pool holds the blooms of every colour, so the name tells them apart: index 3 asks for
    // "BloomEffect3". An index outside the prefab list makes nothing, and callers must accept
    // null.
    return board_.bloomEffects.Take(
        [&] {
            return hasBloom ? CloneAtRoot(board_.bloomEffectPrefabs[static_cast<std::size_t>(colourIndex)]) : nullptr;
        },
        "BloomEffect" + std::to_string(colourIndex));
}

engine::GameObject* CellRemoval::TakeShards() {
    return board_.blockBreakEffects.Take([this] { return CloneAtRoot(board_.blockBreakEffectPrefab); });
}

engine::GameObject* CellRemoval::TakeDust() {
    return board_.dustEffects.Take([this] { return CloneAtRoot(board_.dustEffectPrefab); });
}

void CellRemoval::PrepareEffects() {
    // Made active, put aside before any frame: it has not played (a waiting one stays so).
    const auto keepAside = [](engine::GameObject* effect) {
        if (effect != nullptr) {
            effect->SetActive(false);
        }
    };
    // Each effect goes back to inactive at once, which leaves it idle in its pool for the first
    // real removal to pick up.
    for (std::size_t k = 0; k < board_.bloomEffectPrefabs.size(); ++k) {
        keepAside(TakeBloom(static_cast<int>(k)));
    }
    keepAside(TakeShards());
    keepAside(TakeDust());
}

void CellRemoval::PlayRemovalEffects(int colourIndex, engine::Vector3 position) {
    const auto place = [position](engine::GameObject* effect) {
        if (effect != nullptr) {
            // Being active is also what marks a pool member as in use, so the next Take passes
            // over it.
            effect->SetActive(true);
            effect->transform().SetPosition(position);
        }
    };
    place(TakeBloom(colourIndex));

    engine::GameObject* shards = TakeShards();
    if (shards != nullptr && !board_.blockShapeMaterials.empty()) {
        // The material is set before place() switches the shards on. The particles keep a pointer
        // into the board's material list, so that list must not be reallocated while they use it.
        if (auto* particles = shards->GetComponentInChildren<engine::ParticleSystem>(true); particles != nullptr) {
            const int pick = engine::Random::Range(0, static_cast<int>(board_.blockShapeMaterials.size()));
            particles->material = &board_.blockShapeMaterials[static_cast<std::size_t>(pick)];
        }
    }
    place(shards);
    place(TakeDust());
}

engine::Routine CellRemoval::ResizeCell(engine::Vector2 targetScale, engine::Ref<GridCell> gridCell) {
    if (!gridCell) {
        co_return;
    }
    const std::string name = gridCell->gameObject().name();
    // Fixed at the start, so the loop goes on shrinking this piece cell even if the board cell is
    // given another one.
    const engine::Ref<Cell> cell = gridCell->Cell;
    float speed = kResizeStartSpeed;
    while (Cell* shrinking = cell.get()) {
        const engine::Vector3 scale = shrinking->transform().localScale();
        const engine::Vector2 gap{targetScale.x - scale.x, targetScale.y - scale.y};
        // Each step covers only part of the gap, so a shrink towards 0 ends at 0.2 instead of
        // creeping on. Only x is tested for that; the caller's target is otherwise reached through
        // the gap test.
        if (gap.SqrMagnitude() < kSamePointSqr || scale.x <= kResizeGoneScale) {
            break;
        }
        const float deltaTime = engine::Time::DeltaTime();
        // The share of the gap closed this frame, growing as speed rises. With 0.02 s frames a
        // scale of 1 goes to 0.6, 0.336 and 0.175, then stops. The clamp keeps a long frame from
        // overshooting the target.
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
                    // The pointer difference is the entry's index, so the entry must lie inside
                    // this very vector; the third entry gives 2.
                    entries.erase(entries.begin() + (entry - entries.data()));
                }
            }
            std::erase(owner->Cells(), gone);
        }
    }
    cleared->Clear();
    // Only the first match is taken out, so a name listed twice needs two finished removals.
    if (const auto id = std::find(board_.processIds.begin(), board_.processIds.end(), name);
        id != board_.processIds.end()) {
        board_.processIds.erase(id);
    }
}

}  // namespace game
