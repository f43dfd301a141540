// Resident memory of the game in an SDL window over a long run: an hour's worth of frames at
// 60 a second (216,000; --soak_frames=N for another count), each stretch a line-clearing
// move followed by its effects winding down and a few idle seconds, so that every cache of
// the renderer (uploads, text pictures, kept pictures, fonts, the glyph atlas) and of the
// game (effect pools, point texts) is exercised again and again. Resident memory is printed
// after the warm-up, every ten minutes of frames and at the end, with the cache sizes; a
// run that only grows has a leak. The window is SDL's software renderer on the dummy video
// driver unless SDL_VIDEODRIVER / SDL_RENDER_DRIVER say otherwise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchGame.h"
#include "engine/Application.h"
#include "engine/HeapTuning.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"

namespace {

constexpr int kBoardSize = 8;
constexpr int kGapX = 2;
constexpr int kGapY = 5;
constexpr int kIdleFramesAfterMove = 240;
constexpr int kMaxFramesPerMove = 600;
constexpr long kFramesPerReport = 36000;  // ten minutes at 60 a second
long gFrames = 216000;

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Report(const char* when, long frame, const engine::SdlBackend& backend, long moves) {
    const engine::SdlSceneRenderer& r = backend.sceneRenderer();
    std::printf("%-10s frame %7ld  resident %6.1f MB  moves %5ld  uploads %zu  texts %zu  kept %zu  fonts %zu\n", when,
                frame, ResidentMb(), moves, r.cachedTextureCount(), r.cachedTextCount(), r.preparedSpriteCount(),
                r.openFontCount());
    std::fflush(stdout);
}

void BM_Soak(benchmark::State& state) {
    std::string error;
    auto backend = engine::SdlBackend::Create(&error, 720, 1280);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    backend->SetVsync(false);
    backend->SetFixedFrameStep(1.0 / 60.0);
    bench::BenchGame game(kBoardSize, 7, backend.get());
    if (!game.ok()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    engine::Application::SetTargetFrameRate(-1);  // the game asks for 60; run flat out
    for (auto _ : state) {
        long frame = 0;
        long moves = 0;
        auto step = [&] {
            game.scene->Frame();
            if (++frame % kFramesPerReport == 0) {
                Report("", frame, *backend, moves);
            }
        };
        bool warm = false;
        while (frame < gFrames) {
            const auto plan = game.SetUpLineClear(kGapX, kGapY, moves % 3 == 2, &error, step);
            if (!plan) {
                state.SkipWithError(error.c_str());
                return;
            }
            game.PlayDrag(*plan, step);
            for (int i = 0; i < kMaxFramesPerMove + kIdleFramesAfterMove; ++i) {
                step();
            }
            ++moves;
            if (!warm) {
                warm = true;
                Report("warmed up", frame, *backend, moves);
            }
        }
        Report("end", frame, *backend, moves);
    }
}

BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    engine::HeapTuning::ReturnBigBuffersToTheSystem();  // as the game does
    for (int i = 1; i < argc; ++i) {
        constexpr const char* kFlag = "--soak_frames=";
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0) {
            gFrames = std::strtol(argv[i] + std::strlen(kFlag), nullptr, 10);
            for (int j = i; j + 1 < argc; ++j) {
                argv[j] = argv[j + 1];
            }
            --argc;
            --i;
        }
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Application::SetTargetFrameRate(-1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
