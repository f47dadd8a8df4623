#include <benchmark/benchmark.h>

#include "full_level.h"
#include "tools/level/sketch.h"

namespace {

/// Reading the full page. The budget is one millisecond.
void ReadAndValidateAFullLevel(benchmark::State& state) {
    const std::string text = tools::CompileSketch(bench::kFullLevel);
    for (auto _ : state) {
        const auto cover = core::EliminateLevelCoverData::ToCoverData(text);
        cover->Validate();
        benchmark::DoNotOptimize(cover);
    }
}
BENCHMARK(ReadAndValidateAFullLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
