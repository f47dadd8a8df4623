#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "engine/scene/world.h"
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
    // Draw calls are what GL pays for each batch; the CPU renderer has none to save.
    const auto display = engine::Display::OpenOffScreen(engine::RendererKind::Gl);
    display->Draw();
    EXPECT_LE(display->DrawCalls(), 40);
}

}  // namespace
}  // namespace core
