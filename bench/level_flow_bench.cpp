#include <benchmark/benchmark.h>

#include "disk_saves.h"
#include "meta/levelflow/all_level_data.h"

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

}  // namespace
