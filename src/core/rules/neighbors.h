#pragma once

#include <array>

#include "core/board/enums.h"

namespace core {

/// The order in which the rules look at a cell's neighbours.
inline constexpr std::array kNeighborOrder = {EliminateDirection::Up, EliminateDirection::Down,
                                              EliminateDirection::Right, EliminateDirection::Left};

}  // namespace core
