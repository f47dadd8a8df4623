#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "app/ui/ui_mgr.h"
#include "core/controller/manager.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/shape.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "meta/levelflow/all_level_data.h"
#include "tools/driver/game.h"
#include "tools/whole_game/game_session.h"

namespace {

using namespace engine;

/// Times turning the scene into a draw list, frame after frame, the scene's own steps left out: with the argument 0
/// everything is worked out anew in every frame, with 1 what did not change is kept. `reshaped` counts the frames in
/// which the scene changed shape (a node switched on or off, a component added, removed, enabled or disabled).
void TimeDrawing(benchmark::State& state) {
    KeepBetweenFrames(state.range(0) != 0);
    DrawList list;
    double seconds = 0;
    long frames = 0;
    long reshaped = 0;
    for (auto _ : state) {
        const auto shape = SceneShapeChanges();
        World::Step();
        reshaped += SceneShapeChanges() != shape;
        const auto start = std::chrono::steady_clock::now();
        DrawFrame(list);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["vertices"] = static_cast<double>(list.vertices.size());
        list.Clear({});
        frames++;
    }
    state.counters["reshaped"] = static_cast<double>(reshaped);
    state.counters["draw_us"] = seconds / static_cast<double>(frames) * 1e6;
    KeepBetweenFrames(true);
}

/// The home screen at rest, with what a start queues over it, at 540 x 960.
void DrawListAtHome(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zodoz-draw-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    {
        tools::GameSession first({.dataFolder = folder, .unixMilliseconds = 1'798'509'600'000});
        for (int frame = 0; frame < 120; ++frame) World::Step();
        meta::levelflow::LevelMap records;
        for (int won = 1; won < 6; ++won)
            records[won] = {.Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass};
        records[6] = {.Type = meta::levelflow::LevelBtnType::Unlock};
        app::GetService<meta::levelflow::AllLevelData>()->SetLevel(0, records);
    }
    tools::GameSession game({.dataFolder = folder, .unixMilliseconds = 1'798'509'600'000, .screenSize = {540, 960}});
    for (int frame = 0; frame < 900; ++frame) World::Step();
    TimeDrawing(state);
    std::filesystem::remove_all(folder);
}
BENCHMARK(DrawListAtHome)->Arg(0)->Arg(1)->Iterations(2000);

/// Level 6 at rest.
void DrawListInALevel(benchmark::State& state) {
    const World world({.screenSize = {540, 960}});
    tools::Game game;
    tools::Game::Step(200);
    if (game.Show(tools::LevelChoice::Parse("6"), 1, core::LevelDifficulty::Normal) != core::LoadingState::OK) {
        state.SkipWithError("the level did not load");
        return;
    }
    game.Settle();
    tools::Game::Step(300);
    TimeDrawing(state);
}
BENCHMARK(DrawListInALevel)->Arg(0)->Arg(1)->Iterations(2000);

}  // namespace
