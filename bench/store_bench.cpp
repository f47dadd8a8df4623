#include <vector>

#include <benchmark/benchmark.h>

#include "app/core/data_mgr.h"
#include "disk_saves.h"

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
    LevelRecord record{.level = 42, .stars = 3, .score = 0, .boosters = {1, 0, 2, 0}, .firstWin = app::DateTime(1)};
    MeasureDiskSaves(state, "save", [] {}, [&record] {
        ++record.score;
        app::DataMgr::SaveObjectData("DATA_LEVEL_RECORD_42", record);
    });
}
BENCHMARK(SaveARecord)->Unit(benchmark::kMicrosecond);

}  // namespace
