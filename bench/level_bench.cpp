#include <benchmark/benchmark.h>

#include "tools/level/sketch.h"

namespace {

/// A full page with something in two or three layers of every cell. The budget is one millisecond.
void ReadAndValidateAFullLevel(benchmark::State& state) {
    const std::string text = tools::CompileSketch(R"(
moves: 30
goals: {red: 50, UFO: 2, Train: 1}
legend: {X: UFO}
board: [........., ........., ........., ..XX.XX.., ..XX.XX.., iiiiiiiii,
        ........., ........., ........., "123454321", ........., .........]
pieces:
  - {piece: UnderGrass2, at: a1-i12}
  - {piece: Train, path: a1 i1}
walls: {above: a4-i4}
exits: ends
)");
    for (auto _ : state) {
        const auto cover = core::EliminateLevelCoverData::ToCoverData(text);
        cover->Validate();
        benchmark::DoNotOptimize(cover);
    }
}
BENCHMARK(ReadAndValidateAFullLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
