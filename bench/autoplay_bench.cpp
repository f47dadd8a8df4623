#include <benchmark/benchmark.h>

#include "engine/assets/content.h"
#include "tools/autoplay/run.h"

namespace {

/// One run of every shipped level, the player's thinking included. The budget is 300 times real time.
void PlayEveryLevelHeadless(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::Warning);
    const int levels = static_cast<int>(engine::Content::Files("levels/main", ".yaml").size());
    int seed = 0;
    double gameSeconds = 0;
    for (auto _ : state) {
        ++seed;
        for (int level = 1; level <= levels; ++level)
            gameSeconds += tools::PlayRun({level}, seed).frames * double{engine::Time::kStep};
    }
    state.counters["game_seconds"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(PlayEveryLevelHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
