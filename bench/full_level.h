#pragma once

#include <string_view>

namespace bench {

/// A full page: every cell holds something in two or three layers, with a large machine, a train, a wall and exits.
constexpr std::string_view kFullLevel = R"(
moves: 30
goals: {red: 50, UFO: 2, Train: 1}
legend: {X: UFO}
board: [........., ........., ........., ..XX.XX.., ..XX.XX.., iiiiiiiii,
        ........., ........., ........., "123454321", ........., .........]
pieces:
  - {piece: UnderGrass2, at: a1-i12}
  - {piece: Train, path: a1 i1}
walls: {above: a4-i4}
exits: ends
)";

}  // namespace bench
