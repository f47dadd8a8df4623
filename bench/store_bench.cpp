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

namespace {

/// A record the size of the inventory's larger ones.
struct LevelRecord {
    int level = 0;
    int stars = 0;
    int score = 0;
    std::vector<int> boosters;
    app::DateTime firstWin;
    void Fields(auto& field) {
        field("level", level);
        field("stars", stars);
        field("score", score);
        field("boosters", boosters);
        field("firstWin", firstWin);
    }
};

/// One typed save on a real disk: JSON, a committed transaction, the WAL synced to disk, and the message.
void SaveARecord(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("zodoz-save-bench-{}", getpid());
    {
        const engine::World world;
        engine::Log::SetLevel(engine::Log::Level::Warning);
        app::Settings().dataFolder = folder;
        app::DataMgr::Init();
        LevelRecord record{.level = 42, .stars = 3, .score = 0, .boosters = {1, 0, 2, 0}, .firstWin = app::DateTime(1)};
        std::vector<double> calls;
        for (auto _ : state) {
            ++record.score;
            const auto start = std::chrono::steady_clock::now();
            app::DataMgr::SaveObjectData("DATA_LEVEL_RECORD_42", record);
            calls.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        // The mean hides the shape: the median call is what a player's tap pays.
        std::ranges::nth_element(calls, calls.begin() + calls.size() / 2);
        state.counters["median_us"] = calls[calls.size() / 2];
        engine::Log::SetLevel(engine::Log::Level::Info);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(SaveARecord)->Unit(benchmark::kMicrosecond);

}  // namespace
