#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/core/app_settings.h"
#include "app/core/data_mgr.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"

/// Times `save()` once per iteration in a world whose save store lies on a real disk, after `prepare()`, and reports
/// the median call: the mean hides the shape, and the median call is what a player's tap pays.
template <class Prepare, class Save>
void MeasureDiskSaves(benchmark::State& state, std::string_view name, Prepare prepare, Save save) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("zodoz-{}-bench-{}", name, getpid());
    {
        const engine::World world;
        engine::Log::SetLevel(engine::Log::Level::Warning);
        app::Settings().dataFolder = folder;
        app::DataMgr::Init();
        prepare();
        std::vector<double> calls;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            save();
            calls.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        std::ranges::nth_element(calls, calls.begin() + calls.size() / 2);
        state.counters["median_us"] = calls[calls.size() / 2];
        engine::Log::SetLevel(engine::Log::Level::Info);
    }
    std::filesystem::remove_all(folder);
}
