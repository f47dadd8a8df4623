#pragma once

#include "tools/player/combination.h"

namespace tools {

/// Every move that the catalogue of patterns finds, scored, cell by cell from the bottom left. A move that fits
/// several patterns is listed for each.
engine::List<Combination> GetAllCombinations(const BoardSnapshot& board);

/// The side of a piece on which to look for a special piece in the making.
enum class NormalMatchType { LEFT, RIGHT, LRGTANDRIGHT, DOWN };

/// The special piece that could be made once `p`, or else `q`, has fallen. Either may be null.
BoosterType GetFurtureCombaBooster(const MiddleItem* p, NormalMatchType sideP, const MiddleItem* q = nullptr,
                                   NormalMatchType sideQ = NormalMatchType::LEFT);

}  // namespace tools
