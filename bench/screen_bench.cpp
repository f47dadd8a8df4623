#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "core/controller/manager.h"
#include "engine/render/display.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/world.h"
#include "tools/driver/game.h"

namespace {

using namespace engine;

/// Every cell holds a piece on grass under ice, crates fill two rows, and two colour balls wait side by side.
constexpr std::string_view kFullBoardOfObstacles = R"(
moves: 30
goals: {CoverIce1: 90, UnderGrass1: 90, ObstacleFive: 18}
colours: 5
legend: {X: [UnderGrass1, CoverIce1]}
board: |
  X X X X X X X X X
  X X X X X X X X X
  X X X X X X X X X
  5 5 5 5 5 5 5 5 5
  X X X X X X X X X
  X X X X @ @ X X X
  X X X X X X X X X
  X X X X X X X X X
  3 3 3 3 3 3 3 3 3
  X X X X X X X X X
  X X X X X X X X X
  X X X X X X X X X
)";

constexpr Vec2 kPhone{720, 1280};

/// What a phone would do in each frame but talk to the graphics driver: the game's logic, and the draw list.
double LogicAndDrawList(DrawList& list) {
    const auto start = std::chrono::steady_clock::now();
    World::Step();
    DrawFrame(list);
    const auto end = std::chrono::steady_clock::now();
    list.Clear({});
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Percentile(std::vector<double> values, double share) {
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

/// Two colour balls swapped on a full board of obstacles, from the swap until the board rests again.
void TwoColourBallsOnAFullBoardOfObstacles(benchmark::State& state) {
    Log::SetLevel(Log::Level::Warning);
    std::vector<double> frames;
    int seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const World world({.seed = static_cast<std::uint64_t>(++seed), .screenSize = kPhone});
        tools::Game game;
        tools::Game::Step(200);  // The core's tables are read while its resources load.
        if (game.Show(tools::LevelChoice::FromSketch(kFullBoardOfObstacles), 1, core::LevelDifficulty::Hard) !=
                core::LoadingState::OK ||
            !game.Settle().settled) {
            state.SkipWithError("the level did not come to rest");
            return;
        }
        DrawList list;
        LogicAndDrawList(list);  // The resting board has been drawn before the player swaps.
        state.ResumeTiming();

        game.Swap({6, 4}, {6, 5});
        for (int frame = 0; frame < tools::Game::kLongestSettle; ++frame) {
            frames.push_back(LogicAndDrawList(list));
            if (game.Manager()->lastStateIsIdle && frame > 30) break;
        }
    }
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["p50_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["max_ms"] = Percentile(frames, 1);
    if (Percentile(frames, 0.99) >= 2) {
        fmt::print(stderr, "p50 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms over {} frames\n", Percentile(frames, 0.5),
                   Percentile(frames, 0.99), Percentile(frames, 1), frames.size());
        state.SkipWithError("a frame of the heaviest scene takes 2 ms or more");
    }
}
BENCHMARK(TwoColourBallsOnAFullBoardOfObstacles)->Unit(benchmark::kMillisecond)->Iterations(5);

/// A full board at rest with the in-level screen around it, drawn with GL.
void ARestingFullBoardWithItsScreen(benchmark::State& state) {
    Log::SetLevel(Log::Level::Warning);
    const World world({.screenSize = kPhone});
    tools::Game game;
    tools::Game::Step(200);
    if (game.Show(tools::LevelChoice::FromSketch(kFullBoardOfObstacles), 1, core::LevelDifficulty::Hard) !=
            core::LoadingState::OK ||
        !game.Settle().settled) {
        state.SkipWithError("the level did not come to rest");
        return;
    }
    tools::Game::Step(120);  // Past the slide-in of the panels.
    // Draw calls are GL's: the CPU renderer draws no calls, and its batches only say how the frame was laid out.
    const std::unique_ptr<Display> display = Display::OpenOffScreen(RendererKind::Gl);
    display->Draw();
    for (auto _ : state) {
        World::Step();
        display->Draw();
    }
    state.counters["draw_calls"] = display->DrawCalls();
    if (display->DrawCalls() > 40) state.SkipWithError("a resting board takes more than 40 draw calls");
}
BENCHMARK(ARestingFullBoardWithItsScreen)->Unit(benchmark::kMillisecond);

}  // namespace
