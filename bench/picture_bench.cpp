// Reading the shipped pictures as a scene load does: each picture's frame and drawable
// document, and the checks run over it the first time it is read (whose findings are logged
// as "Picture warning: ..."). Figures are for all of assets/pictures at once.
#include "platform/Files.h"
#include "platform/gfx/Picture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace Quarn::Engine;

namespace {

std::vector<std::pair<std::string, std::string>> shippedPictures() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Files::assetDir() + "/pictures")) {
        if (e.path().extension() != ".svg") continue;
        std::string text, error;
        if (Files::readText(e.path().string(), text, error)) out.emplace_back(e.path().filename().string(), std::move(text));
    }
    std::sort(out.begin(), out.end());
    return out;
}

void setBytes(benchmark::State& state, const std::vector<std::pair<std::string, std::string>>& pictures) {
    std::size_t bytes = 0;
    for (const auto& p : pictures) bytes += p.second.size();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["pictures"] = static_cast<double>(pictures.size());
}

void BM_ReadShippedPictures(benchmark::State& state) {
    const auto pictures = shippedPictures();
    for (auto _ : state)
        for (const auto& [name, text] : pictures) benchmark::DoNotOptimize(PictureDef::readSvg(text, name, name).frame.width);
    setBytes(state, pictures);
}
BENCHMARK(BM_ReadShippedPictures)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CheckShippedPictures(benchmark::State& state) {
    const auto pictures = shippedPictures();
    std::vector<PictureDef> defs;
    for (const auto& [name, text] : pictures) defs.push_back(PictureDef::readSvg(text, name, name));
    for (auto _ : state)
        for (const PictureDef& d : defs) benchmark::DoNotOptimize(d.problems().size());
    setBytes(state, pictures);
}
BENCHMARK(BM_CheckShippedPictures)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
BENCHMARK_MAIN();
