#pragma once

#include "tools/driver/game.h"

/// Shows a small level of three rows, with 30 oranges to collect, so that the core has a level on show.
inline core::LoadingState ShowSmallLevel(tools::Game& game) {
    return game.Show(tools::LevelChoice::FromSketch(R"(
moves: 20
goals: {orange: 30}
spawn: none
board: [ryyby, yrbyr, bbyrb]
)"));
}
