/*
 * Times two jobs on the board without drawing: showing a level, and one rehearsal of the planner.
 * Each function makes a World first and a Game inside it, so the Game is destroyed before the
 * World it runs in. The board itself is reached through the Eliminate singleton. Everything that
 * brings the board to the wanted state happens before the timed loop or while the timer is paused.
 */
#include <benchmark/benchmark.h>

#include "core/board/grid.h"
#include "core/controller/dynamic_strategy.h"
#include "core/controller/eliminate.h"
#include "core/controller/manager.h"
#include "core/controller/planning/prop_planner.h"
#include "core/rules/rule.h"
#include "full_level.h"
#include "tools/driver/game.h"

namespace {

using bench::kFullLevel;

/// Building a level from its data, with the templates and pictures already loaded. The budget is 10 ms.
void ShowAFullLevel(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::Warning);
    const engine::World world({.draws = false});
    tools::Game game;
    const tools::LevelChoice level = tools::LevelChoice::FromSketch(kFullLevel);
    core::Eliminate& facade = core::Eliminate::Instance();
    // This untimed showing does the first-time work, and leaves a level open for the first Close
    // in the loop.
    game.Show(level);
    for (auto _ : state) {
        state.PauseTiming();
        facade.Close();
        tools::Game::Step();
        state.ResumeTiming();
        benchmark::DoNotOptimize(facade.Show(level.number, 1, core::LevelDifficulty::NotSet));
    }
}
BENCHMARK(ShowAFullLevel)->Unit(benchmark::kMillisecond);

/// One rehearsal of the coming cascades on a full board, as the planner runs it after a move. The budget is 4 ms, so
/// that it never costs a frame.
void RehearseAMove(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::Warning);
    const engine::World world({.draws = false});
    tools::Game game;
    core::Eliminate& facade = core::Eliminate::Instance();
    facade.EnableLog(false);
    auto strategy = std::make_shared<core::EliminateDynamicStrategy>();
    engine::LoadValue(*strategy, engine::Value::Parse(R"(
props:
  - name: bench
    qualification: {number: 0, strategyNormalRate: 1, branchMainRate: 1, playerTagDefault: 1,
                    levelDifficultyNormalRate: 1, includeLevelNumbers: [[1, 10000]]}
    generate: {bombRange: [1, 1], horizonRange: [1, 1], verticalRange: [1, 1], bombGather: [Horizon, Vertical],
               interExchangeRange: [1, 1], times: [100000000, 100000000], depth: [20, 20]}
)",
                                                      "bench.yaml"));
    facade.SetDynamicStrategy(core::DynamicStrategy::None, 0, strategy);
    // Twelve rows of nine cells, which the piece count in the waiting loop below relies on. With
    // 99 moves, the single swap cannot use them up.
    game.Show(tools::LevelChoice::FromSketch(
        "moves: 99\ngoals: {red: 999}\nboard: [........., ........., ........., ........., ........., ........., "
        "........., ........., ........., ........., ........., .........]"));
    game.Settle();
    const std::optional<core::EliminateHintInfo> hint = game.Manager()->rules->FindMostHint();
    if (!hint || !hint->switchFromGrid) return state.SkipWithError("no move");
    // A full board counts 9 * 12 = 108 pieces, so the wait ends at the first other count, or after
    // 120 frames without one.
    game.Swap(core::CellOf(*hint->switchFromGrid), core::CellOf(*hint->switchToGrid));
    // Until the match has left its cells empty.
    for (int frame = 0; frame < 120 && game.Pieces().Count() == 9 * 12; ++frame) tools::Game::Step();

    core::DynamicStrategyGeneratePropInfor& planner = game.Manager()->Planner();
    if (!planner.IsEnabled()) return state.SkipWithError("no segment runs");
    // Nothing steps the game between iterations, so the cascade does not play on while rehearsals
    // are timed.
    for (auto _ : state) planner.Rehearsal();
}
BENCHMARK(RehearseAMove)->Unit(benchmark::kMillisecond);

}  // namespace
