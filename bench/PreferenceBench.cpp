// Cost of the preference store on a temporary file: 10,000 SetInt writes, each its own
// committed transaction, and 10,000 GetInt reads.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "tests/support/TempDataFolder.h"

namespace {

// Given to Iterations(), so the library runs exactly this many rounds instead of choosing a count;
// each key comes up 100 times.
constexpr int kOperations = 10000;
constexpr int kDistinctKeys = 100;  // about as many keys as the game keeps

class TempStore {
public:
    // The key strings are built here, ahead of the timed loops, so those measure the store and not
    // string building.
    TempStore() {
        for (int i = 0; i < kDistinctKeys; ++i) {
            keys_.push_back("key" + std::to_string(i));
        }
    }

    // Wraps around the keys, so 250 gives "key50"; `i` must not be negative.
    const std::string& Key(int i) const { return keys_[static_cast<std::size_t>(i % kDistinctKeys)]; }

private:
    const testsupport::TempDataFolder folder_{"prefs-bench"};
    std::vector<std::string> keys_;
};

void BM_PreferenceSetInt(benchmark::State& state) {
    TempStore store;
    int i = 0;
    for (auto _ : state) {
        // The running count is the value, so a key's next write always changes it: "key0" gets 0,
        // then 100, then 200.
        engine::PlayerPrefs::SetInt(store.Key(i), i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferenceSetInt)->Iterations(kOperations)->Unit(benchmark::kMicrosecond);

void BM_PreferenceGetInt(benchmark::State& state) {
    TempStore store;
    // Every key is written before timing starts, so the reads look up stored values rather than
    // fall back to -1.
    for (int i = 0; i < kDistinctKeys; ++i) {
        engine::PlayerPrefs::SetInt(store.Key(i), i);
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt(store.Key(i), -1));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferenceGetInt)->Iterations(kOperations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
