#pragma once

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/rules/matching/shapes.h"
#include "core/rules/piece_kinds.h"

namespace core {

/// The matchable cells of every type that matches of its own accord, read in one pass over the page.
class MatchStates {
public:
    explicit MatchStates(const GridTable& grids) {
        for (const Cell cell : kAllCells) {
            const Ref<EliminateGrid>& grid = grids[cell.h][cell.w];
            if (!grid || !grid->CanMatch()) continue;
            const ItemType type = grid->GetMatchItem()->GetItemType();
            if (EliminateConstant::IsMatchItemType(type)) colours[ColourIndexOf(type)].Set(cell);
            if (type == ItemType::WaterBalloon) balloons.Set(cell);
        }
    }

    /// For a colour or `WaterBalloon`.
    const RowMasks& Of(ItemType type) const {
        return type == ItemType::WaterBalloon ? balloons : colours[ColourIndexOf(type)];
    }

private:
    Array<RowMasks, kMatchTypes.size()> colours{};
    RowMasks balloons;
};

}  // namespace core
