// The real game scene on the headless back end for the board and move benchmarks: the shared
// game-scene harness (a data folder of its own, a seeded random source) with the shipped
// piece catalogue on a board of the asked size, and helpers that put placed cells on the
// board. The board's Start and the appear animation of the first pieces have run when the
// constructor returns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/PieceDrag.h"
#include "engine/Animator.h"
#include "engine/BoxCollider2D.h"
#include "engine/SpriteRenderer.h"
#include "game/board/Cell.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/board/Plateform.h"
#include "game/board/SpawnPoint.h"
#include "game/model/Model.h"
#include "tests/support/GameSceneHarness.h"

namespace bench {

class BenchGame : public testsupport::GameSceneHarness {
public:
    static constexpr int kTemplateCells = 25;

    // drawOn: the back end the scene runs on (the harness's headless one when null).
    explicit BenchGame(int boardSize, std::uint32_t seed = 11, engine::Backend* drawOn = nullptr)
        : GameSceneHarness(Options{seed, LevelText(boardSize), "bench", drawOn}) {
        if (board->GridCells().size() != static_cast<std::size_t>(boardSize * boardSize)) {
            error = "the board was not built: " + board->LevelError();
        }
    }

    bool ok() const { return error.empty(); }
    int BoardSize() const { return board->gridData ? board->gridData->noOfRow : 0; }

    game::GridCell* At(int x, int y) const {
        return board->GridCells().at(static_cast<std::size_t>(y * BoardSize() + x));
    }

    // Puts placed NORMAL cells on the given board cells, as pieces placed earlier would
    // leave them: cells of real piece clones, 25 to a clone, listed in AllPatterns so that
    // the settle step destroys a clone once all its cells are cleared.
    void Fill(const std::vector<game::GridCell*>& targets) {
        for (std::size_t first = 0; first < targets.size(); first += kTemplateCells) {
            const std::size_t count = std::min<std::size_t>(kTemplateCells, targets.size() - first);
            FillWithOnePiece({targets.begin() + static_cast<std::ptrdiff_t>(first),
                              targets.begin() + static_cast<std::ptrdiff_t>(first + count)});
        }
    }

    // About half of the board, scattered, with no row or column complete (a settled board
    // never holds one).
    std::vector<game::GridCell*> HalfOfTheBoard(std::uint32_t seed = 5) const {
        const int size = BoardSize();
        std::vector<game::GridCell*> cells = board->GridCells();
        std::mt19937 random(seed);
        std::shuffle(cells.begin(), cells.end(), random);
        std::vector<int> perRow(static_cast<std::size_t>(size), 0);
        std::vector<int> perColumn(static_cast<std::size_t>(size), 0);
        std::vector<game::GridCell*> chosen;
        for (game::GridCell* cell : cells) {
            if (static_cast<int>(chosen.size()) == size * size / 2) {
                break;
            }
            int& row = perRow[static_cast<std::size_t>(cell->Y)];
            int& column = perColumn[static_cast<std::size_t>(cell->X)];
            if (row + 1 < size && column + 1 < size) {
                ++row;
                ++column;
                chosen.push_back(cell);
            }
        }
        return chosen;
    }

    // A waiting piece of this catalogue entry in an ordinary slot.
    game::Pattern* Spawn(const game::PatternData& entry, int slot) {
        auto copy = entry.DeepClone();
        copy->PatternNumber = slot;
        return board->InitPatternCell(std::move(copy),
                                      objects.plateform->PatternSpawnPoints.at(static_cast<std::size_t>(slot)));
    }

    // Takes the waiting ordinary pieces away (only the one in `slot` when it is 0..2); the
    // objects go at the end of the next frame.
    void ClearWaitingPieces(int slot = -1) {
        const std::vector<game::Pattern*> waiting = board->SpawnPatterns();
        for (game::Pattern* piece : waiting) {
            if (slot >= 0 &&
                piece->SpawnPoint() != objects.plateform->PatternSpawnPoints.at(static_cast<std::size_t>(slot))) {
                continue;
            }
            std::erase(board->SpawnPatterns(), piece);
            std::erase(board->AllPatterns(), piece);
            scene->Destroy(&piece->gameObject());
        }
    }

    // A piece of one NORMAL cell, for moves that must fit anywhere.
    static game::PatternData OneCellPiece() {
        game::PatternData piece;
        piece.id = 2000;
        piece.cellData.push_back(game::CellData{game::CellData::NORMAL, 0, 0});
        return piece;
    }

    // Row gapY and column gapX, all but the cell they share.
    std::vector<game::GridCell*> AlmostFullRowAndColumn(int gapX, int gapY) const {
        std::vector<game::GridCell*> cells;
        for (int i = 0; i < BoardSize(); ++i) {
            if (i != gapX) {
                cells.push_back(At(i, gapY));
            }
            if (i != gapY) {
                cells.push_back(At(gapX, i));
            }
        }
        return cells;
    }

    bool RowAndColumnCleared(int gapX, int gapY) const {
        for (int i = 0; i < BoardSize(); ++i) {
            if (At(i, gapY)->IsFilled() || At(gapX, i)->IsFilled()) {
                return false;
            }
        }
        return true;
    }

    // Untimed set-up of a move that clears a row and a column: a one-cell piece waits in
    // slot 0 (the only one when lastWaitingPiece) and the two lines wait for it; frames run
    // until the piece can be picked up. Returns the drag, or nothing with *error.
    std::optional<app::PieceDrag::Plan> SetUpLineClear(int gapX, int gapY, bool lastWaitingPiece, std::string* error,
                                                       const std::function<void()>& frame) {
        constexpr int kMaxSetupFrames = 120;
        ClearWaitingPieces(lastWaitingPiece ? -1 : 0);
        game::Pattern* piece = Spawn(OneCellPiece(), 0);
        Fill(AlmostFullRowAndColumn(gapX, gapY));
        for (int i = 0; i < kMaxSetupFrames && !piece->IsEnablePattern(); ++i) {
            frame();
        }
        auto plan = app::PieceDrag::PlanDrag(*board, 0, gapX, gapY, error);
        if (!piece->IsEnablePattern() || !plan) {
            *error = "the move could not be set up: " + *error;
            return std::nullopt;
        }
        return plan;
    }

    // The drag as the mouse makes it: press, moves and release, each followed by a frame.
    void PlayDrag(const app::PieceDrag::Plan& plan, const std::function<void()>& frame) {
        events().InjectMouseDown(Screen(plan.press));
        frame();
        for (engine::Vector2 point : plan.moves) {
            events().InjectMouseMove(Screen(point));
            frame();
        }
        events().InjectMouseUp(Screen(plan.release));
        frame();
    }

    // The catalogue entries with the most cells first.
    std::vector<const game::PatternData*> LargestEntries(std::size_t count) const {
        std::vector<const game::PatternData*> entries;
        for (const game::PatternData& entry : board->gridData->patternData) {
            entries.push_back(&entry);
        }
        std::stable_sort(entries.begin(), entries.end(), [](const game::PatternData* a, const game::PatternData* b) {
            return a->cellData.size() > b->cellData.size();
        });
        entries.resize(std::min(count, entries.size()));
        return entries;
    }

    std::string error;

private:
    // The shipped catalogue on a square board of the asked size.
    static std::string LevelText(int boardSize) {
        std::string ignored;
        const std::string text = game::LoadLevelText(&ignored);
        nlohmann::json level = nlohmann::json::parse(text, nullptr, false);
        if (level.is_discarded() || !level.is_object()) {
            return text;  // the board refuses it, and the constructor says so
        }
        level["noOfRow"] = boardSize;
        level["noOfColumn"] = boardSize;
        return level.dump();
    }

    void FillWithOnePiece(const std::vector<game::GridCell*>& targets) {
        engine::GameObject* object = scene->Instantiate(board->patternPrefab, &board->board->transform());
        auto* piece = object->GetComponent<game::Pattern>();
        // A placed piece neither plays its appear animation nor can be picked up again.
        scene->Destroy(object->GetComponent<engine::Animator>());
        object->transform().SetLocalScale({1.0F, 1.0F, 1.0F});
        scene->Destroy(piece->cellContainer->GetComponent<engine::BoxCollider2D>());

        auto datum = std::make_unique<game::PatternData>();
        datum->id = 1000;
        datum->cellData.resize(targets.size());  // one entry per cell, on the cell's own slot
        std::vector<game::CellData>& entries = datum->cellData;
        piece->SetPatternDatum(std::move(datum));

        std::vector<game::Cell*>& templateCells = piece->GetAllCells();
        std::vector<game::Cell*> cells;
        for (std::size_t k = 0; k < templateCells.size(); ++k) {
            game::Cell* cell = templateCells[k];
            cell->gameObject().SetActive(k < targets.size());
            if (k >= targets.size()) {
                continue;
            }
            cell->Id = static_cast<int>(k);
            cell->Pattern = piece;
            entries[k].x = cell->X;
            entries[k].y = cell->Y;
            cells.push_back(cell);
        }
        piece->SetCells(cells);
        piece->SetCellSprites(-1);
        piece->Scale(1.0F, 1.0F);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            game::GridCell* gridCell = targets[k];
            game::Cell* cell = cells[k];
            cell->transform().SetPosition(gridCell->transform().position());
            gridCell->Cell = cell;
            gridCell->IsPlaced = true;
            cell->GridCell = gridCell;
            if (engine::SpriteRenderer* face = gridCell->SpriteRenderer(); face != nullptr) {
                face->sprite = nullptr;
            }
        }
        board->AllPatterns().push_back(piece);
    }
};

}  // namespace bench
