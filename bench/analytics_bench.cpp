#include <benchmark/benchmark.h>

#include "app/core/analytics/game_track_data.h"
#include "app/core/analytics/tracker.h"
#include "disk_saves.h"
#include "platform/desktop.h"

namespace {

/// One purchase's event as the game sends it, on the shipped attribution sheet, through both trackers to the desktop's
/// agents: an attribution token sent every time and sixteen name=value pairs for the data agent. The lines are written
/// to disk off the main thread; the budget for the main thread is 50 µs.
void AnAnalyticsEventToBothTrackers(benchmark::State& state) {
    const app::TrackDetails details{"GPA.1", "USD", "4.99", "Pile of coins", "zodoz.coins.2", "False", "2800", "0",
                                    "MainUIForm", "52", "", "3", "0", "600", "True", ""};
    MeasureDiskSaves(state, "analytics", [] {
        platform::InstallDesktopPlugins({.dataFolder = app::Settings().dataFolder, .locale = "en_US.UTF-8"});
        app::GameTrackData::Initialize();
        app::Tracker::This().Initialize();
    }, [&details] { app::Tracker::This().TrackEvent("order_finish", details); });
}
BENCHMARK(AnAnalyticsEventToBothTrackers)->Unit(benchmark::kMicrosecond);

}  // namespace
