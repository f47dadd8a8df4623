#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/assets/content.h"
#include "engine/assets/level_pack.h"
#include "engine/scene/world.h"
#include "meta/online/level_pack_container.h"

namespace {

constexpr int kPackLevels = 100;

/// Unpacking a pack of 100 shipped levels into a level folder, as the updater does after a download: on the
/// container's worker, with the main thread stepping frames until the completion arrives. The counters are the
/// longest frame meanwhile (it must stay far below 16 ms) and the pack's size.
void UnpackAHundredLevels(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("zodoz-pack-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "levels" / "main");
    for (int level = 1; level <= kPackLevels; ++level) {
        const auto text = engine::Content::LoadText("eliminate/level/main/" + std::to_string(level));
        std::ofstream(root / "levels" / "main" / (std::to_string(level) + ".txt")) << text.value_or("");
    }
    const engine::LevelPack pack = engine::WriteLevelPack(root / "levels", root / "pack.levels");

    const engine::World world;
    double longestFrame = 0;
    for (auto _ : state) {
        bool done = false;
        meta::online::FileCombine::DeCombineFileAsync(
            (root / "pack.levels").string(), (root / "Level").string(), {},
            [&](std::optional<std::string> error, auto) {
                if (error) state.SkipWithError(error->c_str());
                done = true;
            },
            4096);
        while (!done) {
            const auto start = std::chrono::steady_clock::now();
            engine::World::Step();
            longestFrame = std::max(longestFrame, std::chrono::duration<double, std::milli>(
                                                      std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["longest_frame_ms"] = longestFrame;
    state.counters["pack_bytes"] = static_cast<double>(pack.length);
    std::filesystem::remove_all(root);
}
BENCHMARK(UnpackAHundredLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
