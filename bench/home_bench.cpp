#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "app/ui/ui_mgr.h"
#include "engine/render/display.h"
#include "engine/scene/world.h"
#include "meta/levelflow/all_level_data.h"
#include "tools/whole_game/game_session.h"

namespace {

/// A player past the first levels, whose start leads home rather than into a level.
std::filesystem::path HomeBoundDataFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zodoz-home-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    {
        tools::GameSession first({.dataFolder = folder, .unixMilliseconds = 1'798'509'600'000});
        for (int frame = 0; frame < 120; ++frame) engine::World::Step();
        meta::levelflow::LevelMap records;
        for (int won = 1; won < 8; ++won)
            records[won] = {.Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass};
        records[8] = {.Type = meta::levelflow::LevelBtnType::Unlock};
        app::GetService<meta::levelflow::AllLevelData>()->SetLevel(0, records);
    }
    return folder;
}

/// Frames until the home screen shows and the loading screen is gone; at most ten seconds. The popups that a start
/// queues over the home screen (an offer, an event) may open in the same frames.
int StepUntilHome() {
    for (int frame = 1; frame <= 600; ++frame) {
        engine::World::Step();
        const auto shown = app::UIMgr::GetInstance()->CurrentShowUIFormNames();
        const auto showing = [&](std::string_view name) { return std::ranges::find(shown, name) != shown.end(); };
        if (showing("MainUIForm") && !showing("LoagingUIForm")) return frame;
    }
    return -1;
}

double ResidentMegabytesNow() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

/// A warm start of the whole game, headless, to the home screen: the boot, the loading screen's preloads and the
/// main screen's first frames, on a data folder that has been started before.
void BootToTheHomeScreen(benchmark::State& state) {
    const std::filesystem::path folder = HomeBoundDataFolder();
    int frames = 0;
    for (auto _ : state) {
        tools::GameSession game({.dataFolder = folder, .unixMilliseconds = 1'798'509'600'000});
        frames = StepUntilHome();
        if (frames < 0) state.SkipWithError("the home screen never came");
    }
    state.counters["frames"] = frames;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BootToTheHomeScreen)->Unit(benchmark::kMillisecond)->Iterations(10);

/// The process's resident memory with the home screen shown and drawn at 540 x 960.
void HomeScreenResidentMemory(benchmark::State& state) {
    const std::filesystem::path folder = HomeBoundDataFolder();
    for (auto _ : state) {
        tools::GameSession game({.dataFolder = folder, .unixMilliseconds = 1'798'509'600'000, .screenSize = {540, 960}});
        if (StepUntilHome() < 0) state.SkipWithError("the home screen never came");
        const auto display = engine::Display::OpenOffScreen();
        display->Draw();
        state.counters["resident_mb"] = ResidentMegabytesNow();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(HomeScreenResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
