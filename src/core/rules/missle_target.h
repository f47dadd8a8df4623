#pragma once

#include "core/prelude.h"

namespace core {

/// The cell that a missile should fly to, and the value that it was chosen with.
struct MissleTarget {
    Ref<EliminateGrid> grid;
    int priority = 0;
};

}  // namespace core
