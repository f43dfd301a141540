// What one whole move costs on the real game scene (headless, 8 x 8): a row and a column
// are full but for the cell they share, and a one-cell piece is dragged there with the
// mouse (press, moves, release), flies onto the board, and its drop clears both lines; the
// move is over when input is free again and every removal has finished. Each Scene::Frame()
// of the move is timed on its own, so the most expensive frame shows up beside the total.
// refill=0: the other two slots still hold pieces; refill=1: it is the last waiting piece, so
// the settle step also draws three new pieces and saves.
// chest=1: the chest is two lines short of full, so the move also opens it: the popup plays
// and grants its power-up before the move counts as over.
// The frames between moves (the last move's effects and praise winding down, the next
// piece's appear animation) are not part of the move; their worst frame is reported too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "app/PieceDrag.h"
#include "bench/BenchGame.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/board/UnlockChest.h"
#include "game/model/Model.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBoardSize = 8;
constexpr int kGapX = 3;  // the board cell the row and the column both miss
constexpr int kGapY = 4;
constexpr int kMaxFramesPerMove = 600;
constexpr double kFrameBudgetMicros = 1e6 / 60.0;
constexpr double kSlowestPhoneFactor = 10.0;

double TimedFrame(engine::Scene& scene) {
    const Clock::time_point start = Clock::now();
    scene.Frame();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Share of a 60 fps frame that `micros` would take on the slowest phone we aim at.
double PhoneBudgetPercent(double micros) { return 100.0 * micros * kSlowestPhoneFactor / kFrameBudgetMicros; }

bool Settled(const game::GameBoard& board) { return !board.IsEventPause() && board.processIds.empty(); }

bool ChestClosed(const game::GameBoard& board) {
    return !board.IsMagicBoxOpen() && (board.unlockChest == nullptr || !board.unlockChest->IsShowing());
}

class MoveRun {
public:
    MoveRun(benchmark::State& state, bool lastWaitingPiece, bool opensChest)
        : state_(state), lastWaitingPiece_(lastWaitingPiece), opensChest_(opensChest), game_(kBoardSize) {}

    bool ok() const { return game_.ok(); }
    const std::string& error() const { return game_.error; }

    // Untimed: the one-cell piece waits in slot 0 and can be picked up, the two lines wait
    // for it. Returns the drag, or nothing with the benchmark marked failed.
    std::optional<app::PieceDrag::Plan> SetUpMove() {
        game_.backend.audio().ClearCalls();  // the recording would only grow
        if (opensChest_) {
            game_.board->ClearMagicCells();
            game_.board->SetChestProgress(game_.board->MaxChestValue - 2);
        }
        std::string error;
        auto plan = game_.SetUpLineClear(kGapX, kGapY, lastWaitingPiece_, &error, [this] {
            setupFrameMaxMicros_ = std::max(setupFrameMaxMicros_, TimedFrame(*game_.scene));
        });
        if (!plan) {
            state_.SkipWithError(error.c_str());
        }
        return plan;
    }

    // Timed: every frame from the press until the move has settled.
    bool PlayMove(const app::PieceDrag::Plan& plan) {
        game_.PlayDrag(plan, [this] { Frame(); });
        // The piece flies and waits a moment before its drop is resolved.
        bool resolving = false;
        for (int i = 0; i < kMaxFramesPerMove; ++i) {
            resolving = resolving || game_.board->IsEventPause();
            if (resolving && Settled(*game_.board) && ChestClosed(*game_.board)) {
                return true;
            }
            Frame();
        }
        return false;
    }

    bool Cleared() {
        return game_.RowAndColumnCleared(kGapX, kGapY) && (!opensChest_ || game_.board->MagicPatterns().size() == 1);
    }

    void Report() {
        const double moves = static_cast<double>(state_.iterations());
        const double frames = static_cast<double>(frameMicros_.size());
        const double total = std::accumulate(frameMicros_.begin(), frameMicros_.end(), 0.0);
        const double worst = frameMicros_.empty() ? 0.0 : *std::max_element(frameMicros_.begin(), frameMicros_.end());
        state_.counters["frames/move"] = frames / moves;
        state_.counters["frame_us"] = frames > 0 ? total / frames : 0.0;
        const double p99 = Percentile(0.99);
        state_.counters["p99_frame_us"] = p99;
        state_.counters["max_frame_us"] = worst;
        // A rare stall stands out here rather than in the mean.
        state_.counters["frames>1ms"] = static_cast<double>(
            std::count_if(frameMicros_.begin(), frameMicros_.end(), [](double micros) { return micros > 1000.0; }));
        state_.counters["max_between_us"] = setupFrameMaxMicros_;
        state_.counters["phone_p99%"] = PhoneBudgetPercent(p99);
        state_.counters["phone_max%"] = PhoneBudgetPercent(worst);
        std::string label = lastWaitingPiece_ ? "last waiting piece: slots refilled" : "two pieces still waiting";
        state_.SetLabel(opensChest_ ? label + ", the chest opens" : label);
    }

private:
    void Frame() { frameMicros_.push_back(TimedFrame(*game_.scene)); }

    double Percentile(double fraction) {
        if (frameMicros_.empty()) {
            return 0.0;
        }
        const auto rank = static_cast<std::ptrdiff_t>(fraction * static_cast<double>(frameMicros_.size() - 1));
        std::nth_element(frameMicros_.begin(), frameMicros_.begin() + rank, frameMicros_.end());
        return frameMicros_[static_cast<std::size_t>(rank)];
    }

    benchmark::State& state_;
    bool lastWaitingPiece_;
    bool opensChest_;
    bench::BenchGame game_;
    std::vector<double> frameMicros_;
    double setupFrameMaxMicros_ = 0.0;
};

// Args: refill (0/1), whether the dropped piece is the last one waiting; chest (0/1), whether
// the move opens the chest.
void BM_WholeMove(benchmark::State& state) {
    MoveRun run(state, state.range(0) != 0, state.range(1) != 0);
    if (!run.ok()) {
        state.SkipWithError(run.error().c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const auto plan = run.SetUpMove();
        state.ResumeTiming();
        if (!plan) {
            return;
        }
        const bool settled = run.PlayMove(*plan);
        state.PauseTiming();
        if (!settled || !run.Cleared()) {
            state.SkipWithError(settled ? "the move did not clear its row and column (or open the chest)"
                                        : "the move did not settle");
            return;
        }
        state.ResumeTiming();
    }
    run.Report();
}

BENCHMARK(BM_WholeMove)
    ->ArgNames({"refill", "chest"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
