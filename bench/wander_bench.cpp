#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "tools/whole_game/wanderer.h"

namespace {

/// Tuesday 29 December 2026, 08:00 UTC, the morning that the random player's tests start on.
constexpr std::int64_t kWanderMorning = 1'798'531'200'000;
constexpr int kWanderActions = 400;

/// The whole-game random player, headless, from a new player's first start: actions a second of wall time, each with
/// the frames that follow it and the checks after it (a logged error, a dead end, a restart that lost something). The
/// backend inside the game syncs every save to disk before it answers, so the disk's speed counts as well.
/// Restarts of the game are among its actions; kills are the test's, not the player's, and are left out.
void TheRandomPlayersActions(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::Error);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("zodoz-wander-bench-{}", getpid());
    std::uint64_t seed = 0;
    int actions = 0, faults = 0;
    std::string firstFault;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        ++seed;
        tools::Wanderer wanderer({.dataFolder = folder, .unixMilliseconds = kWanderMorning, .seed = seed}, seed);
        for (int action = 0; action < kWanderActions; ++action, ++actions)
            if (const std::optional<std::string> fault = wanderer.Act()) {
                if (faults++ == 0) firstFault = *fault;
            }
    }
    state.counters["actions_per_second"] = benchmark::Counter(actions, benchmark::Counter::kIsRate);
    state.counters["faults"] = faults;
    // The random player's tests report and hunt faults; here the first is only named.
    if (!firstFault.empty()) state.SetLabel("first fault: " + firstFault.substr(0, 160));
    engine::Log::SetLevel(engine::Log::Level::Info);
    std::filesystem::remove_all(folder);
}
BENCHMARK(TheRandomPlayersActions)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
