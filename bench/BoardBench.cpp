// What placement matching costs on the real game scene (headless), on 8 x 8 and 10 x 10
// boards, empty and about half filled:
// - FindPattern for every catalogue piece with its anchor on every board cell's centre, as
//   a drag step makes it (one sweep of all of them per iteration);
// - the fit scan of the game-over test: three waiting pieces (the largest of the
//   catalogue, the costliest case) tried on every empty board cell without previews;
// - a whole drag frame: the pointer moves to another board cell each frame, so the held
//   piece runs FindPattern inside Scene::Frame() along with everything else of the frame.
// Frames run on the headless back end, so drawing is not in these figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "app/PieceDrag.h"
#include "bench/BenchGame.h"
#include "engine/Math.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameBudgetMicros = 1e6 / 60.0;
constexpr double kSlowestPhoneFactor = 10.0;

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Per-call times gathered over every iteration of a run, with how many calls found a place.
// The machine is shared, so a lone preempted call can set the maximum: the 99th percentile
// shows what is typical of the slow calls.
struct CallTimes {
    std::vector<double> micros;
    std::int64_t fits = 0;

    void Add(double callMicros, bool fit) {
        micros.push_back(callMicros);
        fits += fit ? 1 : 0;
    }
    double MeanMicros() const {
        return micros.empty() ? 0.0
                              : std::accumulate(micros.begin(), micros.end(), 0.0) / static_cast<double>(micros.size());
    }
    double MaxMicros() const { return micros.empty() ? 0.0 : *std::max_element(micros.begin(), micros.end()); }
    double PercentileMicros(double fraction) {
        if (micros.empty()) {
            return 0.0;
        }
        const auto rank = static_cast<std::ptrdiff_t>(fraction * static_cast<double>(micros.size() - 1));
        std::nth_element(micros.begin(), micros.begin() + rank, micros.end());
        return micros[static_cast<std::size_t>(rank)];
    }
    double FitPercent() const {
        return micros.empty() ? 0.0 : 100.0 * static_cast<double>(fits) / static_cast<double>(micros.size());
    }
};

// Share of a 60 fps frame that `micros` would take on the slowest phone we aim at.
double PhoneBudgetPercent(double micros) { return 100.0 * micros * kSlowestPhoneFactor / kFrameBudgetMicros; }

bool Prepare(benchmark::State& state, bench::BenchGame& game) {
    if (!game.ok()) {
        state.SkipWithError(game.error.c_str());
        return false;
    }
    if (state.range(1) != 0) {
        game.Fill(game.HalfOfTheBoard());
    }
    return true;
}

void SetLabel(benchmark::State& state) {
    state.SetLabel(std::to_string(state.range(0)) + "x" + std::to_string(state.range(0)) +
                   (state.range(1) != 0 ? " half filled" : " empty"));
}

// Args: board size, half filled (0/1).
void BM_FindPattern(benchmark::State& state) {
    bench::BenchGame game(static_cast<int>(state.range(0)));
    if (!Prepare(state, game)) {
        return;
    }
    std::vector<game::Pattern*> pieces;
    for (const game::PatternData& entry : game.board->gridData->patternData) {
        pieces.push_back(game.Spawn(entry, 0));
    }
    game.scene->RunFrames(bench::BenchGame::kAppearFrames);

    // Where each piece stands relative to its anchor while held (FindPattern's own scale),
    // so that the anchor lands exactly on a cell centre.
    std::vector<engine::Vector3> anchorOffsets;
    for (game::Pattern* piece : pieces) {
        piece->Scale(0.95F, 0.95F);
        anchorOffsets.push_back(piece->BaseCell()->transform().position() - piece->transform().position());
    }
    std::vector<engine::Vector3> centres;
    for (game::GridCell* cell : game.board->GridCells()) {
        centres.push_back(cell->transform().position());
    }

    CallTimes times;
    for (auto _ : state) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            for (const engine::Vector3& centre : centres) {
                pieces[i]->transform().SetPosition(centre - anchorOffsets[i]);
                const Clock::time_point start = Clock::now();
                const std::vector<game::GridCell*>& matched = game.board->FindPattern(pieces[i]);
                const double micros = MicrosSince(start);
                benchmark::DoNotOptimize(matched.data());
                times.Add(micros, !matched.empty());
            }
        }
    }
    state.counters["calls/sweep"] = static_cast<double>(pieces.size() * centres.size());
    state.counters["call_us"] = times.MeanMicros();
    state.counters["p99_call_us"] = times.PercentileMicros(0.99);
    state.counters["max_call_us"] = times.MaxMicros();
    state.counters["fit%"] = times.FitPercent();
    SetLabel(state);
}

// Args: board size, half filled (0/1).
void BM_FitScan(benchmark::State& state) {
    bench::BenchGame game(static_cast<int>(state.range(0)));
    if (!Prepare(state, game)) {
        return;
    }
    std::vector<game::Pattern*> waiting;
    int slot = 0;
    for (const game::PatternData* entry : game.LargestEntries(3)) {
        waiting.push_back(game.Spawn(*entry, slot++));
    }
    game.scene->RunFrames(bench::BenchGame::kAppearFrames);

    std::int64_t calls = 0;
    std::int64_t fits = 0;
    CallTimes scans;
    for (auto _ : state) {
        const Clock::time_point scanStart = Clock::now();
        for (game::Pattern* piece : waiting) {
            for (game::GridCell* cell : game.board->GridCells()) {
                if (!cell->IsEmpty()) {
                    continue;
                }
                const std::vector<game::GridCell*>& matched = game.board->GetMatchedGridCells(cell, piece, false);
                benchmark::DoNotOptimize(matched.data());
                ++calls;
                fits += matched.empty() ? 0 : 1;
            }
        }
        scans.Add(MicrosSince(scanStart), false);
    }
    const double callsPerScan = static_cast<double>(calls) / static_cast<double>(state.iterations());
    state.counters["calls/scan"] = callsPerScan;
    state.counters["call_us"] = calls > 0 ? scans.MeanMicros() / callsPerScan : 0.0;
    state.counters["scan_us"] = scans.MeanMicros();
    state.counters["p99_scan_us"] = scans.PercentileMicros(0.99);
    state.counters["max_scan_us"] = scans.MaxMicros();
    state.counters["fit%"] = calls > 0 ? 100.0 * static_cast<double>(fits) / static_cast<double>(calls) : 0.0;
    SetLabel(state);
}

// Args: board size, half filled (0/1). The held piece is the largest of the catalogue.
void BM_DragFrame(benchmark::State& state) {
    bench::BenchGame game(static_cast<int>(state.range(0)));
    if (!Prepare(state, game)) {
        return;
    }
    game.ClearWaitingPieces();
    game.Spawn(*game.LargestEntries(1).front(), 0);
    game.scene->RunFrames(bench::BenchGame::kAppearFrames);

    // Pointer points that put the anchor over each board cell in turn.
    std::vector<engine::Vector2> points;
    engine::Vector2 press;
    for (game::GridCell* cell : game.board->GridCells()) {
        std::string error;
        const auto plan = app::PieceDrag::PlanDrag(*game.board, 0, cell->X, cell->Y, &error);
        if (!plan) {
            state.SkipWithError(error.c_str());
            return;
        }
        press = plan->press;
        points.push_back(plan->release);
    }
    game::Pattern* held = app::PieceDrag::WaitingPiece(*game.board, 0);
    game.backend.InjectMouseDown(bench::BenchGame::Screen(press));
    game.scene->Frame();
    game.backend.InjectMouseMove(bench::BenchGame::Screen(points.back()));
    game.scene->Frame();
    if (held == nullptr || !held->isDragStarted) {
        state.SkipWithError("the piece was not picked up");
        return;
    }

    CallTimes frames;
    std::size_t next = 0;
    for (auto _ : state) {
        game.backend.InjectMouseMove(bench::BenchGame::Screen(points[next]));
        next = (next + 1) % points.size();
        const Clock::time_point start = Clock::now();
        game.scene->Frame();
        frames.Add(MicrosSince(start), !held->MatchedGridCells().empty());
    }
    state.counters["frame_us"] = frames.MeanMicros();
    state.counters["p99_frame_us"] = frames.PercentileMicros(0.99);
    state.counters["max_frame_us"] = frames.MaxMicros();
    state.counters["fit%"] = frames.FitPercent();
    state.counters["phone_p99%"] = PhoneBudgetPercent(frames.PercentileMicros(0.99));
    state.counters["phone_max%"] = PhoneBudgetPercent(frames.MaxMicros());
    SetLabel(state);
}

void BoardArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"size", "half"});
    for (int size : {8, 10}) {
        for (int half : {0, 1}) {
            b->Args({size, half});
        }
    }
}

BENCHMARK(BM_FindPattern)->Apply(BoardArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitScan)->Apply(BoardArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrame)->Apply(BoardArgs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
