// What the saved game costs on the real game scene (headless), on 8 x 8 and 10 x 10 boards
// with every cell held by a placed piece (one-cell pieces: the most pieces a board can
// hold) and three pieces waiting:
// - a save after a move: the record taken from the board, written as JSON and committed to
//   the preference store, as the settle step does it;
// - a restore at start: the stored text read, checked whole and rebuilt into pieces on a
//   freshly built board (OnPlay), without the rebuild of the board itself.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchGame.h"
#include "game/board/SavedGame.h"
#include "game/storage/PreferenceManager.h"

namespace {

// Every board cell taken by a placed one-cell piece of the game's own making.
void FillWithPlacedPieces(bench::BenchGame& game) {
    game::PatternData single;
    single.id = 1;
    single.cellData.push_back(game::CellData{game::CellData::NORMAL, 0, 0});
    for (game::GridCell* cell : game.board->GridCells()) {
        game::Pattern* piece = game.Spawn(single, 0);
        piece->MatchedGridCells() = game.board->GetMatchedGridCells(cell, piece, false);
        piece->baseGridCell = cell;
        piece->SettleOnBoard();
        std::erase(game.board->SpawnPatterns(), piece);
    }
}

// The game of the run's board size with every cell held; false (the run skipped) when the
// board could not be built.
bool Ready(benchmark::State& state, bench::BenchGame& game) {
    if (!game.ok()) {
        state.SkipWithError(game.error.c_str());
        return false;
    }
    FillWithPlacedPieces(game);
    return true;
}

void BM_SaveAfterAMove(benchmark::State& state) {
    bench::BenchGame game(static_cast<int>(state.range(0)));
    if (!Ready(state, game)) {
        return;
    }
    for (auto _ : state) {
        game.board->UpdateGameProgressData();
    }
    state.counters["pieces"] = static_cast<double>(game.board->AllPatterns().size());
    state.counters["bytes"] = static_cast<double>(game::PreferenceManager::GameProgressDataJson().size());
}

// The part before the store: the record taken from the board and written as text.
void BM_SaveRecordOnly(benchmark::State& state) {
    bench::BenchGame game(static_cast<int>(state.range(0)));
    if (!Ready(state, game)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::SavedGame::Write(game::SavedGame::Capture(*game.board)));
    }
}

void BM_RestoreAtStart(benchmark::State& state) {
    bench::BenchGame game(static_cast<int>(state.range(0)));
    if (!Ready(state, game)) {
        return;
    }
    game.board->UpdateGameProgressData();
    const std::string saved = game::PreferenceManager::GameProgressDataJson();
    for (auto _ : state) {
        state.PauseTiming();
        game.board->GenerateGridCell();
        game.scene->Frame();  // the old board's objects go
        state.ResumeTiming();
        game.board->OnPlay();
        state.PauseTiming();
        if (game.board->SpawnPatterns().size() != 3U) {
            state.SkipWithError("the saved game did not come back");
            return;
        }
        game::PreferenceManager::SetGameProgressDataJson(saved);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_SaveAfterAMove)->ArgName("size")->Arg(8)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveRecordOnly)->ArgName("size")->Arg(8)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestoreAtStart)->ArgName("size")->Arg(8)->Arg(10)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
