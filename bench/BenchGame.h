// The real game scene on the headless back end for the board and move benchmarks: the shared
// game-scene harness (a data folder of its own, a seeded random source) with the shipped
// piece catalogue on a board of the asked size, and helpers that put placed cells on the
// board. The board's Start and the appear animation of the first pieces have run when the
// constructor returns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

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

    explicit BenchGame(int boardSize, std::uint32_t seed = 11)
        : GameSceneHarness(Options{seed, LevelText(boardSize), "bench"}) {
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
