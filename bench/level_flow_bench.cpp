#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/core/app_settings.h"
#include "app/core/data_mgr.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "meta/levelflow/all_level_data.h"

namespace {

/// Saving one level's record after a play, as the win and the entry do, for a player `state.range(0)` levels in: the
/// whole progress text written, committed and synced to disk.
void SaveALevelRecord(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("zodoz-level-bench-{}", getpid());
    {
        const engine::World world;
        engine::Log::SetLevel(engine::Log::Level::Warning);
        app::Settings().dataFolder = folder;
        app::DataMgr::Init();
        meta::levelflow::AllLevelData levels;
        meta::levelflow::LevelMap reached;
        const int highest = static_cast<int>(state.range(0));
        for (int level = 1; level <= highest; ++level)
            reached[level] = {.Score = 4000 + level, .Star = 3, .EnterNum = 2, .WinNum = 1,
                              .Type = meta::levelflow::LevelBtnType::Pass, .RemainingSteps = 5};
        levels.SetLevel(0, reached);
        std::vector<double> calls;
        for (auto _ : state) {
            meta::levelflow::LevelData record = *levels.GetLevelDic(highest);
            ++record.EnterNum;
            const auto start = std::chrono::steady_clock::now();
            levels.SetLevel(highest, record);
            calls.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        std::ranges::nth_element(calls, calls.begin() + calls.size() / 2);
        state.counters["median_us"] = calls[calls.size() / 2];
        engine::Log::SetLevel(engine::Log::Level::Info);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(SaveALevelRecord)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
