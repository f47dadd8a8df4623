#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/assets/content.h"
#include "tools/autoplay/run.h"

namespace {

int ShippedLevels() {
    return static_cast<int>(engine::Content::Files("levels/main", ".yaml").size());
}

/// Resident memory now, in megabytes.
double ResidentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

/// One run of every shipped level, the player's thinking included. The budget is 300 times real time.
void PlayEveryLevelHeadless(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::Warning);
    int seed = 0;
    double gameSeconds = 0;
    for (auto _ : state) {
        ++seed;
        for (int level = 1; level <= ShippedLevels(); ++level)
            gameSeconds += tools::PlayRun({level}, seed).frames * double{engine::Time::kStep};
    }
    state.counters["game_seconds"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(PlayEveryLevelHeadless)->Unit(benchmark::kMillisecond);

/// Five hundred levels in one process: what it holds after the hundredth and after the last must be the same.
void MemoryOverFiveHundredLevels(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::Warning);
    constexpr int kLevelsPlayed = 500;
    for (auto _ : state) {
        for (int played = 1; played <= kLevelsPlayed; ++played) {
            tools::PlayRun({1 + (played - 1) % ShippedLevels()}, played);
            if (played % 100 == 0) state.counters[fmt::format("mb_after_{}", played)] = ResidentMegabytes();
        }
    }
    state.counters["mb_peak"] = PeakMegabytes();
}
BENCHMARK(MemoryOverFiveHundredLevels)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
