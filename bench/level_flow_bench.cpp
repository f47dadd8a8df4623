#include <benchmark/benchmark.h>

#include "app/core/boot/service_catalogue.h"
#include "core/controller/eliminate.h"
#include "disk_saves.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/eliminate_services.h"

namespace {

/// Saving one level's record after a play, as an entry and a win do, for a player `state.range(0)` levels in: the
/// whole progress text is written, committed and synced to disk.
void SaveALevelRecord(benchmark::State& state) {
    meta::levelflow::AllLevelData levels;
    const int highest = static_cast<int>(state.range(0));
    MeasureDiskSaves(state, "level", [&levels, highest] {
        meta::levelflow::LevelMap reached;
        for (int level = 1; level <= highest; ++level)
            reached[level] = {.Score = 4000 + level, .Star = 3, .EnterNum = 2, .WinNum = 1,
                              .Type = meta::levelflow::LevelBtnType::Pass, .RemainingSteps = 5};
        levels.SetLevel(0, reached);
    }, [&levels, highest] {
        meta::levelflow::LevelData record = *levels.GetLevelDic(highest);
        ++record.EnterNum;
        levels.SetLevel(highest, record);
    });
}
BENCHMARK(SaveALevelRecord)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// A level of the shipped line without a tutorial.
constexpr int kHighest = 52;

/// Entering the highest level through the bridge, as the pre-level screen's play button does, with the resources
/// warm: the attempt saved, the strategy chosen twice, the board built, the boosters placed, and the closing of the board before it. The budget is 20 ms.
void EnterALevelThroughTheBridge(benchmark::State& state) {
    MeasureDiskSaves(state, "entry", [] {
        bool loaded = false;
        core::Eliminate::Instance().InitialEliminate(
            core::LoadingProgress::Unowned([&loaded](float, bool done) { loaded = loaded || done; }));
        while (!loaded) engine::World::Step();
        for (const char* name : {"AllLevelData", "ABCDTagServices", "LevelStrategyServices", "EliminateServices"})
            app::ServiceCatalogue::Create(name);
        for (const char* step : {"AllLevelData.Init", "ABCDTagServices.Init", "LevelStrategyServices.Init",
                                 "EliminateServices.Init"})
            app::ServiceCatalogue::Run(step);
        meta::levelflow::LevelMap reached;
        for (int level = 1; level < kHighest; ++level)
            reached[level] = {.Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass};
        reached[kHighest] = {.Type = meta::levelflow::LevelBtnType::Unlock};
        app::GetService<meta::levelflow::AllLevelData>()->SetLevel(0, reached);
    }, [] {
        core::Eliminate::Instance().Close();
        engine::World::Step();
        benchmark::DoNotOptimize(app::GetService<meta::levelflow::EliminateServices>()->EnterGame(
            kHighest, core::LevelDifficulty::NotSet, {core::PrePropType::Bomb}, core::ActivityPropSendShowStyle::None,
            {}));
    });
}
BENCHMARK(EnterALevelThroughTheBridge)->Unit(benchmark::kMillisecond);

}  // namespace
