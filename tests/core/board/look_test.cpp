#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "engine/scene/world.h"
#include "support/level_test.h"
#include "support/renderers.h"
#include "tools/driver/game.h"

namespace core {
namespace {

TEST(BoardLook, ARestingFullBoardWithItsScreenTakesFewDrawCalls) {
    const engine::World world;
    tools::Game game;
    game.Show(tools::LevelChoice::FromSketch(R"(
moves: 30
goals: {red: 50, Grass: 20, ObstacleOne: 4}
board: |
  . . . . . . . . .
  . . . . . . . . .
  . . * . @ . + . .
  . . . . . . . . .
  . i i . | . l l .
  . . . . . . . . .
  . h h . . . H H .
  . . . . . . . . .
  w w w . . . u U u
  . . . . . . . . .
  1 2 3 4 5 c C v v
)"));
    ASSERT_TRUE(game.Settle().settled);
    game.Step(120);
    {
        // Draw calls are what GL pays for each batch; the CPU renderer has none to save.
        const auto display = engine::Display::OpenOffScreen(engine::RendererKind::Gl);
        display->Draw();
        EXPECT_LE(display->DrawCalls(), 40);
    }
    ExpectRenderersAgree("full_board");
}

/// Ten of the shipped levels, from the first of them on.
class LevelLook : public testing::TestWithParam<int> {};

// The first frame of every shipped level in which the board takes a move, tutorials and all.
TEST_P(LevelLook, BothRenderersDrawTheFirstFrameOfEachLevelAlike) {
    const engine::World world;
    tools::Game game;
    for (int level = GetParam(); level < GetParam() + 10; level++) {
        ASSERT_EQ(game.Show(tools::LevelChoice::Parse(std::to_string(level))), LoadingState::OK) << "level " << level;
        ASSERT_TRUE(game.Settle().settled) << "level " << level;
        ExpectRenderersAgree(fmt::format("level{}", level));
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelLook, testing::Range(1, 101, 10));

// Effects caught mid-way: a tutorial's mask over the board and its guide, a rocket's blast and the pieces that fly to
// the goal, a bomb going off, and the slime's shimmer beside a collector's curtain.
TEST(EffectLook, BothRenderersDrawEffectsCaughtMidWayAlike) {
    const engine::World world;
    tools::Game game;
    ASSERT_EQ(game.Show(tools::LevelChoice::FromSketch(kTaughtSketch)), LoadingState::OK);
    ASSERT_TRUE(game.Settle().settled);
    ExpectRenderersAgree("tutorial");
    game.Swap(Spot("c3"), Spot("c2"));
    game.Step(10);
    ExpectRenderersAgree("rocket_made");
    game.Step(20);
    ExpectRenderersAgree("pieces_flying");

    ASSERT_EQ(game.Show(tools::LevelChoice::FromSketch(R"(
moves: 30
goals: {Cookie1: 4}
colours: 4
legend:
  K: {piece: Collector, collects: red, count: 6}
board: |
  . . . . . . .
  . . . * . . .
  . . . . . . .
  v v v . . . .
  v v . . . . .
  c c . . . c c
over: |
  . . . . . . .
  . . . . . . .
  . . . . . . .
  . . . . . . .
  . . . . K K K
  . . . . K K K
)")), LoadingState::OK);
    ASSERT_TRUE(game.Settle().settled);
    ExpectRenderersAgree("slime_and_curtain");
    game.Step(45);
    ExpectRenderersAgree("slime_shimmer");
    game.Tap(Spot("d5"));
    game.Step(6);
    ExpectRenderersAgree("bomb_blast");
    game.Step(14);
    ExpectRenderersAgree("bomb_blast_later");
}

}  // namespace
}  // namespace core
