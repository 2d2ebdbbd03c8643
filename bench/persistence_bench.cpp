// Load and save of the default progress in memory (no file, no flush): the work the game
// does on the main thread for every save and every return to the menu. Target: <= 50 us each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "persistence/PersistantData.h"
#include "persistence/SaveFormat.h"

namespace {

Quarn::PersistantData defaultProgress() {
    Quarn::PersistantData d;
    d.addLevel(Quarn::PersistantData::Pair("Jungle", {}));
    d.addLevel(Quarn::PersistantData::Pair("Ocean", {}));
    d.addLevel(Quarn::PersistantData::Pair("Desert", {}));
    return d;
}

void BM_LoadDefaultProgress(benchmark::State& state) {
    const auto bytes = Quarn::SaveFormat::encode(defaultProgress(), Quarn::PersistantData::libraryName());
    for (auto _ : state) {
        Quarn::PersistantData d;
        std::string error;
        if (!Quarn::SaveFormat::decode(bytes.data(), bytes.size(), d, error)) std::abort();
        benchmark::DoNotOptimize(d.levelData.data());
    }
}
BENCHMARK(BM_LoadDefaultProgress)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveDefaultProgress(benchmark::State& state) {
    const Quarn::PersistantData d = defaultProgress();
    for (auto _ : state) {
        auto bytes = Quarn::SaveFormat::encode(d, Quarn::PersistantData::libraryName());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SaveDefaultProgress)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
