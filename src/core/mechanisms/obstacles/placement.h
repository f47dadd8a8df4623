#pragma once

// Where generated pieces go, and how they get there.

#include <limits>

#include "core/board/table.h"
#include "core/controller/types.h"

namespace core {

using GridList = List<Ref<EliminateGrid>>;

/// A fall lock that lasts until a shorter one replaces it.
inline constexpr float kLockUntilReleased = std::numeric_limits<float>::max();
/// The lock that does so: it runs out in the next frame, which has gravity look at the cell again.
inline constexpr float kReleasingLock = 0.01f;

/// The cells that pass a test, row by row from the bottom left.
GridList GridsWhere(const GridTable& grids, const auto& passes) {
    GridList found;
    for (const auto [h, w] : kAllCells) {
        if (grids[h][w] && passes(*grids[h][w])) found.push_back(grids[h][w]);
    }
    return found;
}

/// Whether a generated piece may take the cell and nothing else is flying at it.
bool IsOpenToThrow(const EliminateGrid& grid);

/// Shuffles the candidates, and puts last those where a new piece would hold up a doughnut or a penguin.
void SortGenerateGrids(GridList& candidates, const GridTable& grids);

/// The first candidate whose match piece is not already of the type, or -1.
int GetGenerateGridIndex(const GridList& candidates, ItemType generateType);

/// A weighted draw; `None` when the rates add up to nothing. The draw includes the total, which makes the first type
/// one value likelier than its rate.
ItemType RandomGetItemType(const List<ItemType>& randomTypes, const List<int>& randomRates);

/// The template of a piece type, for reading its rules.
const EliminateItem& PrototypeOf(EliminateManager& manager, ItemType type);

/// The pooled flying copy of a type; null when it has none.
Ref<Node> TakeThrownCopy(EliminateManager& manager, ItemType type, FlyType flyType, bool shown);

/// The high arc on which everything generated flies.
void ThrowInArc(EliminateManager& manager, Ref<Node> flyGO, Vec3 start, Vec3 end, float delay, float cornerScale,
                FlyProgress progress);

}  // namespace core
