#pragma once

#include "core/board/table.h"

namespace core {

/// One thing that a lightning strikes.
struct LightningItem {
    Ref<EliminateItem> item;               ///< The piece that shakes.
    List<Ref<EliminateGrid>> belongGrids;  ///< The cells through which it touches other targets.
    Ref<EliminateGrid> destroyGrid;        ///< The cell that is hit.
    Vec3 lightningEndPosition{};
    List<int> neighborSet{};  ///< The targets that a bolt can reach from it, by index.
};

/// Everything on the page that is worth a strike, in scan order. `source` is the piece that releases the lightning.
List<LightningItem> FindLightningTargets(Ref<EliminateManager> manager, const GridTable& grids,
                                         Ref<EliminateItem> source);

/// Joins targets that touch, diagonals included, into trees. Returns the members of each tree by index.
List<List<int>> LinkLightningTargets(List<LightningItem>& targets);

}  // namespace core
