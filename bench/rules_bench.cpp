#include <benchmark/benchmark.h>

#include "core/controller/manager.h"
#include "core/rules/rule.h"
#include "engine/scene/world.h"
#include "tools/driver/game.h"

namespace {

// A full page of five colours, as the game deals it, and one of three colours in diagonals, on which no swap matches
// and every search goes to the end.
constexpr std::string_view kDealt = R"(
moves: 30
goals: {red: 50}
board: [........., ........., ........., ........., ........., ........., ........., ........., ........., .........,
        ........., .........]
)";
constexpr std::string_view kDead = R"(
moves: 30
goals: {red: 50}
spawn: none
board: [gbrgbrgbr, rgbrgbrgb, brgbrgbrg, gbrgbrgbr, rgbrgbrgb, brgbrgbrg, gbrgbrgbr, rgbrgbrgb, brgbrgbrg, gbrgbrgbr,
        rgbrgbrgb, brgbrgbrg]
)";

/// A level on show, with nothing moving on it.
class Board {
public:
    explicit Board(std::string_view sketch) {
        engine::Log::SetLevel(engine::Log::Level::Warning);
        game.Show(tools::LevelChoice::FromSketch(sketch));
    }

    core::EliminateRule& Rule() const { return *game.Manager()->rules; }

private:
    engine::World world{{.draws = false}};
    tools::Game game;
};

/// The budget is 10 microseconds.
void ScanAFullBoardForMatches(benchmark::State& state) {
    const Board board(state.range(0) ? kDead : kDealt);
    for (auto _ : state) benchmark::DoNotOptimize(board.Rule().MatchSynthetic(false));
}
BENCHMARK(ScanAFullBoardForMatches)->ArgName("dead")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// The budget is 200 microseconds.
void FindTheBestHintOnAFullBoard(benchmark::State& state) {
    const Board board(state.range(0) ? kDead : kDealt);
    for (auto _ : state) benchmark::DoNotOptimize(board.Rule().FindMostHint());
}
BENCHMARK(FindTheBestHintOnAFullBoard)->ArgName("dead")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
