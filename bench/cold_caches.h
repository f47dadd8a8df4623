#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

/// What the window's 16 ms between frames leave in the caches, as the pixels, the X server's copy and the rest of the
/// machine pass through them: memory written between a benchmark's rounds, outside their time. Four times the last
/// level's 8 MiB here: between frames of level 6 at rest, 1 MiB changed nothing, 4 and 8 MiB gave a part of what is
/// lost, and 16 to 64 MiB all of it, within the spread of runs.
class ColdCaches {
public:
    static constexpr std::size_t kBytes = std::size_t{32} << 20;

    /// Warm, it writes nothing.
    explicit ColdCaches(bool cold) : elsewhere(cold ? kBytes : 0) {}

    /// Writes all of it with the benchmark's clock stopped.
    void Before(benchmark::State& state) {
        if (elsewhere.empty()) return;
        state.PauseTiming();
        std::fill(elsewhere.begin(), elsewhere.end(), ++round);
        benchmark::DoNotOptimize(elsewhere.data());
        state.ResumeTiming();
    }

private:
    std::vector<std::uint8_t> elsewhere;
    std::uint8_t round = 0;
};
