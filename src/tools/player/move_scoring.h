#pragma once

#include "tools/player/combination.h"

namespace tools {

/// The score of a move whose two pieces exist. `scoreAdd` is what its pattern promises for later moves.
int ClearLevel(const BoardSnapshot& board, const Combination& move, int scoreAdd);

}  // namespace tools
