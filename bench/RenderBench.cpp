// CPU time of one frame of the demo scene on the SDL back end with the software renderer,
// against a bare SDL loop (events, clear, present) on the same kind of window; 600 frames
// each, main-thread CPU time. The goal is a scene frame within 1.5 times the bare one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "app/DemoScene.h"
#include "engine/Application.h"
#include "engine/Scene.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace {

constexpr int kFrames = 600;
constexpr int kWarmUpFrames = 30;
constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// Main-thread CPU seconds: the audio thread mixing silence is not the renderer's cost.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::unique_ptr<engine::SdlBackend> OpenWindow(benchmark::State& state) {
    std::string error;
    auto backend = engine::SdlBackend::Create(&error, kWidth, kHeight);
    if (!backend) {
        state.SkipWithError(("no SDL window: " + error).c_str());
        return nullptr;
    }
    backend->SetVsync(false);  // measure work, not waiting
    return backend;
}

double gBareSeconds = 0.0;
double gSceneSeconds = 0.0;

template <class Frame>
void MeasureFrames(benchmark::State& state, Frame&& frame, double& total) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        frame();
    }
    total = 0.0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        frame();
        const double spent = ThreadCpuSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
    }
}

void BM_BareSdlLoop(benchmark::State& state) {
    auto backend = OpenWindow(state);
    if (backend) {
        MeasureFrames(
            state, [&] { backend->BareFrame(); }, gBareSeconds);
    }
}

void BM_DemoSceneFrame(benchmark::State& state) {
    auto backend = OpenWindow(state);
    if (!backend) {
        return;
    }
    engine::Scene scene(backend.get());
    DemoScene::Build(scene);
    MeasureFrames(
        state, [&] { scene.Frame(); }, gSceneSeconds);
}

BENCHMARK(BM_BareSdlLoop)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoSceneFrame)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The software renderer without a display unless the caller chose otherwise.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Application::SetTargetFrameRate(-1);  // no frame limiter: run flat out
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gBareSeconds > 0.0 && gSceneSeconds > 0.0) {
        const double bare = gBareSeconds / kFrames * 1e3;
        const double scene = gSceneSeconds / kFrames * 1e3;
        std::printf(
            "bare SDL loop: %.3f ms CPU a frame\ndemo scene:    %.3f ms CPU a frame\nratio:         %.2f (goal 1.5 or "
            "less)\n",
            bare, scene, scene / bare);
    }
    return 0;
}
