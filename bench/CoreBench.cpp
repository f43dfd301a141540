// The cost of one headless frame of the engine core: hooks walked over a scene of objects
// with trivial components, and routines waiting frames and seconds; and of reading a
// component through its handle, as the board does for every cell it keeps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

class Ticker : public engine::Component {
public:
    void Update() override { ++ticks; }
    std::int64_t ticks = 0;
};

engine::Routine EveryFrame(std::int64_t* resumes) {
    for (;;) {
        co_await engine::NextFrame{};
        ++*resumes;
    }
}

engine::Routine EveryQuarterSecond(std::int64_t* resumes) {
    for (;;) {
        co_await engine::WaitForSeconds{0.25F};
        ++*resumes;
    }
}

// Args: objects with a Ticker each, running routines (half waiting frames, half seconds).
void BM_HeadlessFrame(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    const auto routines = static_cast<int>(state.range(1));
    engine::HeadlessBackend backend;
    engine::Scene scene(&backend);
    for (int i = 0; i < objects; ++i) {
        scene.CreateGameObject("ticker")->AddComponent<Ticker>();
    }
    auto* host = scene.CreateGameObject("routines")->AddComponent<Ticker>();
    std::int64_t resumes = 0;
    for (int i = 0; i < routines; ++i) {
        if (i % 2 == 0) {
            host->StartRoutine(EveryFrame(&resumes));
        } else {
            host->StartRoutine(EveryQuarterSecond(&resumes));
        }
    }
    scene.Frame();  // Start for everyone

    for (auto _ : state) {
        scene.Frame();
    }
    benchmark::DoNotOptimize(resumes);
    state.counters["resumes/frame"] =
        benchmark::Counter(static_cast<double>(resumes), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_HeadlessFrame)
    ->ArgNames({"objects", "routines"})
    ->Args({500, 100})
    ->Args({500, 0})
    ->Args({0, 100})
    ->Unit(benchmark::kMicrosecond);

class Other : public engine::Component {};

// Args: components on each object besides the one read (the handle looks the one up among
// them), and whether a second scene is the active one.
void BM_RefGet(benchmark::State& state) {
    const auto neighbours = static_cast<int>(state.range(0));
    engine::Scene scene;
    std::vector<engine::Ref<Ticker>> refs;
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject* object = scene.CreateGameObject("cell");
        for (int k = 0; k < neighbours; ++k) {
            object->AddComponent<Other>();
        }
        refs.emplace_back(object->AddComponent<Ticker>());
    }
    std::unique_ptr<engine::Scene> other;
    if (state.range(1) != 0) {
        other = std::make_unique<engine::Scene>();
    }
    for (auto _ : state) {
        for (const auto& ref : refs) {
            benchmark::DoNotOptimize(ref.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(refs.size()));
}

BENCHMARK(BM_RefGet)->ArgNames({"neighbours", "otherActive"})->Args({0, 0})->Args({4, 0})->Args({4, 1});

}  // namespace

BENCHMARK_MAIN();
