// What the real game scene costs through the SDL renderer, next to bare SDL loops on the same
// kind of window in the same run (main-thread CPU time a frame; the audio thread mixing
// silence is not the renderer's cost):
//   bare clear        events, clear, present
//   bare 200 sprites  the same with 200 blended 48-pixel sprites and 10 text pictures
//   game idle         the settled board, nothing touched
//   game drag         a piece held and moved over the board, one step a frame
//   game line clear   a whole move that clears a row and a column (mean and worst frame)
//   score count-up    the score label changing every frame
// and before them, in a fresh process state: the first present and the first frame in which
// a piece can be picked up, each after the start of the program. At the end: peak resident
// memory of a whole game in a window and headless, each in a fresh process of its own,
// allocations a frame, and the ratios against the goals. The window is 720 x 1280
// on SDL's software renderer unless SDL_VIDEODRIVER / SDL_RENDER_DRIVER say otherwise.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "bench/PeakMemory.h"
#include "engine/Application.h"
#include "engine/HeapTuning.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/StartupTimeline.h"
#include "engine/TextureDecodeQueue.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "game/board/GameBoard.h"
#include "game/board/Pattern.h"
#include "game/scene/ScreensScene.h"
#include "tests/support/TempDataFolder.h"

namespace {
std::atomic<std::uint64_t> gAllocations{0};
}  // namespace

// Every allocation of the program is counted, to report allocations a frame. The pairs
// below match (malloc with free); g++ cannot see that once they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 600;
constexpr int kWarmUpFrames = 30;
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kBoardSize = 8;
constexpr int kGapX = 3;
constexpr int kGapY = 4;
constexpr int kMaxFramesPerMove = 600;
constexpr int kGameMoves = 40;
constexpr double kStep = 1.0 / 60.0;
constexpr int kSpriteSize = 48;  // a piece cell waiting in its slot

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Figures {
    double bareClear = 0.0;  // ms CPU a frame
    double bareSprites = 0.0;
    double idle = 0.0;
    double drag = 0.0;
    double moveMean = 0.0;
    double moveWorst = 0.0;
    double firstMoveWorst = 0.0;   // the warm-up move's
    double moveSteadyWorst = 0.0;  // see SteadyWorst
    double countUp = 0.0;
    double firstPresentMs = 0.0;
    double firstInteractiveMs = 0.0;
    int firstInteractiveFrame = 0;
    double idleAllocations = 0.0;  // a frame
    double dragAllocations = 0.0;
    double countUpAllocations = 0.0;
    std::uint64_t countUpTextRenders = 0;
    double headlessPeakMb = 0.0;
    double windowPeakMb = 0.0;
    double wholeGamePeakMb = 0.0;  // the game itself, start to game over
    double idleDrawnShare = 0.0;
    std::vector<engine::StartupTimeline::Mark_> startMarks;  // up to the first interactive frame
};
Figures gFigures;
const Clock::time_point gProgramStart = Clock::now();

std::unique_ptr<engine::SdlBackend> OpenWindow(std::string* error) {
    auto backend = engine::SdlBackend::Create(error, kWidth, kHeight);
    if (backend) {
        backend->SetVsync(false);  // measure work, not waiting
        backend->SetFixedFrameStep(kStep);
    }
    return backend;
}

// Mean CPU milliseconds of `frames` calls after a warm-up; the worst one in *worst.
template <class Frame>
double MeanCpuMs(int frames, Frame&& frame, double* worst = nullptr) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        frame(i);
    }
    double total = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double start = ThreadCpuSeconds();
        frame(i);
        const double spent = ThreadCpuSeconds() - start;
        total += spent;
        if (worst != nullptr) {
            *worst = std::max(*worst, spent * 1e3);
        }
    }
    return total / frames * 1e3;
}

// The yardstick scene of a bare SDL program: blended sprites and text pictures made once.
class BareSprites {
public:
    explicit BareSprites(SDL_Renderer* renderer) : renderer_(renderer) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, kSpriteSize, kSpriteSize, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 120, 60, 200));
        sprite_ = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_SetTextureBlendMode(sprite_, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(surface);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 160, 40, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 160));
        label_ = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_SetTextureBlendMode(label_, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(surface);
    }
    ~BareSprites() {
        SDL_DestroyTexture(sprite_);
        SDL_DestroyTexture(label_);
    }
    BareSprites(const BareSprites&) = delete;
    BareSprites& operator=(const BareSprites&) = delete;

    void Frame(int sprites, int labels, int frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (int i = 0; i < sprites; ++i) {
            const SDL_Rect at{(i * 37 + frame) % (kWidth - kSpriteSize), (i * 53) % (kHeight - kSpriteSize),
                              kSpriteSize, kSpriteSize};
            SDL_RenderCopy(renderer_, sprite_, nullptr, &at);
        }
        for (int i = 0; i < labels; ++i) {
            const SDL_Rect at{40 + (i % 3) * 200, 40 + i * 110, 160, 40};
            SDL_RenderCopy(renderer_, label_, nullptr, &at);
        }
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* sprite_ = nullptr;
    SDL_Texture* label_ = nullptr;
};

// A bare loop drawing `sprites` sprites and `labels` text pictures; its mean goes to *figure.
void BM_BareLoop(benchmark::State& state, int sprites, int labels, double Figures::*figure) {
    std::string error;
    auto backend = OpenWindow(&error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    BareSprites bare(backend->sdlRenderer());
    for (auto _ : state) {
        gFigures.*figure = MeanCpuMs(kFrames, [&](int i) { bare.Frame(sprites, labels, i); });
        state.SetIterationTime(gFigures.*figure * 1e-3);
    }
}

// The game on a window of its own, settled and ready for a move.
struct WindowGame {
    explicit WindowGame(std::string* error) : backend(OpenWindow(error)) {
        if (backend) {
            game = std::make_unique<bench::BenchGame>(kBoardSize, 11, backend.get());
            engine::Application::SetTargetFrameRate(-1);  // the game asks for 60; run flat out
            if (!game->ok()) {
                *error = game->error;
                game.reset();
                return;
            }
            LookAtTheBoard();
        }
    }
    // A player looks at a new board for a moment before the first move: meanwhile the
    // renderer settles and readies the sheets the moves draw (one upload a frame with
    // nothing to draw), as it does in the game.
    void LookAtTheBoard() const {
        for (std::uint64_t i = 0; i <= engine::SdlSceneRenderer::kReadyAheadFrames; ++i) {
            Frame();
        }
        engine::TextureDecodeQueue::WaitIdle();
        constexpr int kUploadFrames = 16;
        for (int i = 0; i < kUploadFrames; ++i) {
            Frame();
        }
    }
    bool ok() const { return game != nullptr; }
    void Frame() const { game->scene->Frame(); }

    std::unique_ptr<engine::SdlBackend> backend;
    std::unique_ptr<bench::BenchGame> game;
};

double AllocationsPerFrame(std::uint64_t before, int frames) {
    return static_cast<double>(gAllocations.load() - before) / frames;
}

void BM_GameIdle(benchmark::State& state) {
    std::string error;
    WindowGame window(&error);
    if (!window.ok()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const std::uint64_t drawnBefore = window.backend->sceneRenderer().drawnFrames();
        const std::uint64_t allocations = gAllocations.load();
        gFigures.idle = MeanCpuMs(kFrames, [&](int) { window.Frame(); });
        gFigures.idleAllocations = AllocationsPerFrame(allocations, kFrames + kWarmUpFrames);
        gFigures.idleDrawnShare = static_cast<double>(window.backend->sceneRenderer().drawnFrames() - drawnBefore) /
                                  (kFrames + kWarmUpFrames);
        state.SetIterationTime(gFigures.idle * 1e-3);
    }
}

void BM_GameDrag(benchmark::State& state) {
    std::string error;
    WindowGame window(&error);
    if (!window.ok()) {
        state.SkipWithError(error.c_str());
        return;
    }
    bench::BenchGame& game = *window.game;
    const auto plan = app::PieceDrag::PlanDrag(*game.board, 0, 4, 4, &error);
    if (!plan) {
        state.SkipWithError(error.c_str());
        return;
    }
    game.events().InjectMouseDown(bench::BenchGame::Screen(plan->press));
    window.Frame();
    // Back and forth between the slot and the board, a step a frame, never let go.
    const engine::Vector2 from = plan->press;
    const engine::Vector2 to = plan->release;
    constexpr int kStepsEachWay = 40;
    auto dragFrame = [&](int i) {
        const int phase = i % (2 * kStepsEachWay);
        const float t = static_cast<float>(phase < kStepsEachWay ? phase : 2 * kStepsEachWay - phase) / kStepsEachWay;
        game.events().InjectMouseMove(bench::BenchGame::Screen(from + (to - from) * t));
        window.Frame();
    };
    for (auto _ : state) {
        const std::uint64_t allocations = gAllocations.load();
        gFigures.drag = MeanCpuMs(kFrames, dragFrame);
        gFigures.dragAllocations = AllocationsPerFrame(allocations, kFrames + kWarmUpFrames);
        state.SetIterationTime(gFigures.drag * 1e-3);
    }
}

// Plays one line-clearing move; the CPU milliseconds of each of its frames go to *frames.
bool PlayLineClear(bench::BenchGame& game, const std::function<void()>& frame, bool lastWaitingPiece,
                   std::vector<double>* frames, std::string* error) {
    // The chest stays shut: its popup is a move of its own (MoveBench times it).
    game.board->ClearMagicCells();
    const auto plan = game.SetUpLineClear(kGapX, kGapY, lastWaitingPiece, error, frame);
    if (!plan) {
        return false;
    }
    auto timed = [&] {
        const double start = ThreadCpuSeconds();
        frame();
        if (frames != nullptr) {
            frames->push_back((ThreadCpuSeconds() - start) * 1e3);
        }
    };
    game.PlayDrag(*plan, timed);
    bool resolving = false;
    for (int i = 0; i < kMaxFramesPerMove; ++i) {
        resolving = resolving || game.board->IsEventPause();
        if (resolving && !game.board->IsEventPause() && game.board->processIds.empty()) {
            if (!game.RowAndColumnCleared(kGapX, kGapY)) {
                *error = "the move did not clear its row and column";
                return false;
            }
            return true;
        }
        timed();
    }
    *error = "the move did not settle";
    return false;
}

// The timed moves: two kinds, taking turns, each played three times.
constexpr int kTimedMoves = 6;

// Frame by frame through the moves of each kind, the median of that frame over the kind's
// plays; the worst of those. One frame a slow moment of the machine lands on counts once,
// not as the move's worst.
double SteadyWorst(const std::vector<std::vector<double>>& moves) {
    double worst = 0.0;
    for (std::size_t kind = 0; kind < 2; ++kind) {
        std::size_t frames = std::numeric_limits<std::size_t>::max();
        for (std::size_t move = kind; move < moves.size(); move += 2) {
            frames = std::min(frames, moves[move].size());
        }
        if (frames == std::numeric_limits<std::size_t>::max()) {
            continue;  // no play of this kind
        }
        for (std::size_t i = 0; i < frames; ++i) {
            std::vector<double> plays;
            for (std::size_t move = kind; move < moves.size(); move += 2) {
                plays.push_back(moves[move][i]);
            }
            std::nth_element(plays.begin(), plays.begin() + static_cast<std::ptrdiff_t>(plays.size() / 2), plays.end());
            worst = std::max(worst, plays[plays.size() / 2]);
        }
    }
    return worst;
}

void BM_GameLineClearMove(benchmark::State& state) {
    std::string error;
    WindowGame window(&error);
    if (!window.ok()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> frames;
    for (auto _ : state) {
        // A move to warm up on, as the other figures have frames to: the first move after the
        // board is built is where the renderer first makes its cached layers around the
        // benchmark's own setup, and the effect pools fill. Shown on its own.
        std::vector<double> first;
        if (!PlayLineClear(
                *window.game, [&] { window.Frame(); }, false, &first, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        gFigures.firstMoveWorst = *std::max_element(first.begin(), first.end());
        frames.clear();
        std::vector<std::vector<double>> moves;
        for (int move = 0; move < kTimedMoves; ++move) {
            std::vector<double>& played = moves.emplace_back();
            if (!PlayLineClear(
                    *window.game, [&] { window.Frame(); }, move % 2 == 1, &played, &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            frames.insert(frames.end(), played.begin(), played.end());
        }
        gFigures.moveSteadyWorst = SteadyWorst(moves);
        double total = 0.0;
        for (const double ms : frames) {
            total += ms;
        }
        gFigures.moveMean = total / static_cast<double>(frames.size());
        gFigures.moveWorst = *std::max_element(frames.begin(), frames.end());
        state.SetIterationTime(gFigures.moveMean * 1e-3);
    }
}

void BM_ScoreCountUp(benchmark::State& state) {
    std::string error;
    WindowGame window(&error);
    if (!window.ok()) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::TextLabel* score = window.game->board->currentScoreText;
    if (score == nullptr) {
        state.SkipWithError("the scene has no score label");
        return;
    }
    for (auto _ : state) {
        const std::uint64_t renders = window.backend->sceneRenderer().renderedTexts();
        const std::uint64_t allocations = gAllocations.load();
        gFigures.countUp = MeanCpuMs(kFrames, [&](int i) {
            score->text = std::to_string(1000 + i);
            window.Frame();
        });
        gFigures.countUpAllocations = AllocationsPerFrame(allocations, kFrames + kWarmUpFrames);
        gFigures.countUpTextRenders = window.backend->sceneRenderer().renderedTexts() - renders;
        state.SetIterationTime(gFigures.countUp * 1e-3);
    }
}

BENCHMARK_CAPTURE(BM_BareLoop, clear, 0, 0, &Figures::bareClear)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareLoop, 200_sprites, 200, 10, &Figures::bareSprites)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameIdle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameDrag)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameLineClearMove)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreCountUp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

double MsSinceStart() { return std::chrono::duration<double, std::milli>(Clock::now() - gProgramStart).count(); }

// A cold start as the game makes it: window, renderer, scene, frames at 60 a second until
// the first is presented and until every waiting piece can be picked up.
void MeasureStart() {
    // The stores open when the game first reads them, as in the game.
    const testsupport::TempDataFolder data("render-bench", testsupport::TempDataFolder::Stores::Closed);
    engine::Application::SetTargetFrameRate(60);
    // In the game's order.
    engine::SdlBackend::PrepareProcess();
    game::ScreensScene::DecodeSplashAhead();
    // The shipped settings, as the game starts with them: the start-up screens compare the
    // installed version with the configuration record's before play begins.
    if (std::string error; !engine::Settings::Load(engine::Application::contentPath() / "settings.json", &error)) {
        std::fprintf(stderr, "start-up without the shipped settings: %s\n", error.c_str());
    }
    // Offline, as when no server runs here: a backend running on this machine neither gets the
    // benchmark's posts nor changes what it measures with its replies.
    engine::Settings::Override("backendBaseUrl=http://127.0.0.1:9/");
    engine::Settings::Override("connectivityProbeUrl=http://127.0.0.1:9/");
    {
        std::string error;
        auto backend = engine::SdlBackend::Create(&error, kWidth, kHeight);
        if (!backend) {
            std::fprintf(stderr, "start-up not measured: %s\n", error.c_str());
        } else {
            engine::Scene scene(backend.get());
            const game::GameScene::Objects objects = game::GameScene::Build(scene);
            engine::StartupTimeline::Mark("scene built");
            constexpr int kMaxStartFrames = 600;
            for (int frame = 1; frame <= kMaxStartFrames; ++frame) {
                scene.Frame();
                if (gFigures.firstPresentMs == 0.0 && backend->sceneRenderer().drawnFrames() > 0) {
                    gFigures.firstPresentMs = MsSinceStart();
                }
                const std::vector<game::Pattern*>& waiting = objects.gameBoard->SpawnPatterns();
                if (!waiting.empty() && !objects.gameBoard->IsEventPause() &&
                    std::all_of(waiting.begin(), waiting.end(),
                                [](const game::Pattern* p) { return p->IsEnablePattern(); })) {
                    gFigures.firstInteractiveMs = MsSinceStart();
                    gFigures.firstInteractiveFrame = frame;
                    gFigures.startMarks = engine::StartupTimeline::Marks();
                    break;
                }
            }
        }
    }
}

constexpr const char* kPeakFlag = "--peak_of_a_game=";

// Run as a program of its own (see main): a game of many moves, each clearing a row and a
// column, headless or in a window; prints the peak resident memory.
int PlayGameForPeak(const std::string& where) {
    std::unique_ptr<engine::SdlBackend> window;
    if (where == "window") {
        std::string error;
        window = OpenWindow(&error);
        if (!window) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    {
        bench::BenchGame game(kBoardSize, 11, window.get());
        engine::Application::SetTargetFrameRate(-1);
        std::string error;
        for (int move = 0; move < kGameMoves && game.ok(); ++move) {
            game.backend.audio().ClearCalls();
            if (!PlayLineClear(
                    game, [&] { game.scene->Frame(); }, move % 3 == 2, nullptr, &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
        }
    }
    std::printf("%.1f\n", bench::PeakResidentMb());
    return 0;
}

void PrintFigures(const Figures& f) {
    auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    std::printf("\n--- game scene through the SDL renderer, against bare SDL loops in this run ---\n");
    std::printf("bare clear and present:   %7.3f ms CPU a frame\n", f.bareClear);
    std::printf("bare 200 sprites + text:  %7.3f ms\n", f.bareSprites);
    std::printf("game idle:                %7.3f ms  = %5.2f x bare clear    (goal <= 1.0); %.0f%% of frames drawn\n",
                f.idle, ratio(f.idle, f.bareClear), f.idleDrawnShare * 100.0);
    std::printf("game drag:                %7.3f ms  = %5.2f x bare sprites  (goal <= 1.0)\n", f.drag,
                ratio(f.drag, f.bareSprites));
    std::printf("line-clear move, mean:    %7.3f ms  = %5.2f x bare sprites  (goal <= 1.5)\n", f.moveMean,
                ratio(f.moveMean, f.bareSprites));
    std::printf("line-clear move, worst:   %7.3f ms                         (goal <= 4 ms)\n", f.moveWorst);
    std::printf("  each frame's median over the plays of its move, the worst: %5.3f ms\n", f.moveSteadyWorst);
    std::printf("  the warm-up move's worst: %5.3f ms, as the layers are first made\n", f.firstMoveWorst);
    std::printf("score counting up:        %7.3f ms, %llu text pictures made in %d changes\n", f.countUp,
                static_cast<unsigned long long>(f.countUpTextRenders), kFrames + kWarmUpFrames);
    std::printf("allocations a frame:      idle %.1f, drag %.1f, count-up %.1f\n", f.idleAllocations, f.dragAllocations,
                f.countUpAllocations);
    std::printf("first present:            %7.1f ms after the start        (goal <= 60 ms, software)\n",
                f.firstPresentMs);
    std::printf("start-up timeline (ms after the start):\n");
    for (const auto& mark : f.startMarks) {
        std::printf("  %7.1f  %s\n", std::chrono::duration<double, std::milli>(mark.at - gProgramStart).count(),
                    mark.phase.c_str());
    }
    std::printf("first interactive frame:  %7.1f ms after the start (frame %d)\n", f.firstInteractiveMs,
                f.firstInteractiveFrame);
    std::printf("peak resident, window:    %7.1f MB over a game of %d moves (goal <= 45 MB)\n", f.windowPeakMb,
                kGameMoves);
    std::printf("peak resident, headless:  %7.1f MB over a game of %d moves (goal <= 30 MB)\n", f.headlessPeakMb,
                kGameMoves);
    std::printf("peak resident, the game:  %7.1f MB from its start to its game-over screen (goal <= 45 MB)\n",
                f.wholeGamePeakMb);
}

}  // namespace

int main(int argc, char** argv) {
    engine::HeapTuning::ReturnBigBuffersToTheSystem();  // as the game does
    // The software renderer without a display unless the caller chose otherwise.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc == 2 && std::strncmp(argv[1], kPeakFlag, std::strlen(kPeakFlag)) == 0) {
        return PlayGameForPeak(argv[1] + std::strlen(kPeakFlag));
    }
    MeasureStart();
    gFigures.headlessPeakMb = bench::PeakOfAGame(kPeakFlag, "headless");
    gFigures.windowPeakMb = bench::PeakOfAGame(kPeakFlag, "window");
    gFigures.wholeGamePeakMb = bench::PeakOfTheWholeGame(BP_GAME_BINARY);
    engine::Application::SetTargetFrameRate(-1);  // no frame limiter: run flat out
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFigures(gFigures);
    return 0;
}
