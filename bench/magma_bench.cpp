// The magma challenge's busiest screens, a frame at a time: the volcano after a win, with twelve avatars hopping up
// and three falling into the magma, and the field of a hundred with its fifty avatars popping in.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "app/core/time_mgr.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/world.h"
#include "meta/competitions/magma/magma_activity_services.h"
#include "meta/competitions/magma/magma_forms.h"
#include "tools/whole_game/game_session.h"

namespace {

using meta::competitions::MagmaActivityData;
using meta::competitions::MagmaActivityServices;

constexpr double kMagmaBudgetMs = 1;
/// The frames of one showing: the victory's flights end by 1.9 s, the field's last avatar pops in at 3.4 s.
constexpr int kVictoryFrames = 120;
constexpr int kJoinFrames = 210;

double MagmaPercentile(std::vector<double> values, double share) {
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

/// A run one win in: twelve stood on the ground, thirty fall of a hundred, so three avatars drop.
void MagmaOneWinIn(MagmaActivityServices& magma) {
    MagmaActivityData& record = magma._MagmaActivityData;
    record.magmaActivityEnum = meta::competitions::MagmaActivityEnum::Open;
    record.Falling = {100, 70, 58, 46, 37, 29, 21, 12};
    record.EndDateTime = app::TimeMgr::GetInstance()->GetUtcDateTime().AddSeconds(3600);
    record.magmaActivityHaed.clear();
    for (int i = 0; i < MagmaActivityServices::kRivals; ++i) record.magmaActivityHaed.push_back(MagmaActivityServices::RandomHead());
    record.level = 0;
    magma._oldMagmaActivityData = record;
    record.level = 1;
}

/// Shows a screen again every `frames` frames, outside the timing, and measures each frame's logic and draw list.
template <class Show>
void MagmaFrames(benchmark::State& state, int frames, Show show) {
    engine::Log::SetLevel(engine::Log::Level::Warning);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zodoz-magma-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    {
        tools::GameSession game({.dataFolder = folder, .unixMilliseconds = 1'798'509'600'000});
        for (int frame = 0; frame < 120; ++frame) engine::World::Step();
        auto* magma = app::GetService<MagmaActivityServices>();
        if (!magma) {
            state.SkipWithError("the game has no magma challenge");
            return;
        }
        MagmaOneWinIn(*magma);
        engine::DrawList drawList;
        std::vector<double> times;
        int frame = 0;
        for (auto _ : state) {
            if (frame++ % frames == 0) {
                state.PauseTiming();
                show();
                state.ResumeTiming();
            }
            const auto start = std::chrono::steady_clock::now();
            engine::World::Step();
            engine::DrawFrame(drawList);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            drawList.Clear({});
        }
        state.counters["p50_ms"] = MagmaPercentile(times, 0.5);
        state.counters["p99_ms"] = MagmaPercentile(times, 0.99);
        if (MagmaPercentile(times, 0.5) >= kMagmaBudgetMs) state.SkipWithError("a magma frame takes 1 ms or more");
    }
    std::filesystem::remove_all(folder);
}

void AMagmaVictoryWithTwelveAvatarsThreeFalling(benchmark::State& state) {
    MagmaFrames(state, kVictoryFrames, [] {
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::competitions::MagmaUIForm>())
            form->Init(nullptr, meta::competitions::MagmaActivityVictoryOrFailEnum::Victory);
    });
}
BENCHMARK(AMagmaVictoryWithTwelveAvatarsThreeFalling)->Unit(benchmark::kMicrosecond)->Iterations(1200);

void TheMagmaFieldOfFiftyAvatarsPoppingIn(benchmark::State& state) {
    MagmaFrames(state, kJoinFrames, [] {
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::competitions::MagmaJoinUIForm>())
            form->Init(nullptr);
    });
}
BENCHMARK(TheMagmaFieldOfFiftyAvatarsPoppingIn)->Unit(benchmark::kMicrosecond)->Iterations(2100);

}  // namespace
