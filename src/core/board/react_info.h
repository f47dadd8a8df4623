#pragma once

#include "core/board/enums.h"
#include "core/board/item_type.h"
#include "core/prelude.h"

namespace core {

/// A swap worth suggesting, and the other cells that it would match.
struct EliminateHintInfo {
    bool isMatch = false;
    Ref<EliminateGrid> switchFromGrid;
    Ref<EliminateGrid> switchToGrid;
    List<Ref<EliminateGrid>> otherGrids;
};

/// One piece's move in a reshuffle.
struct EliminateRefreshInfo {
    Ref<EliminateGrid> fromG;
    Ref<EliminateGrid> toG;
    Ref<EliminateItem> item;
};

/// The outcome of a match, or of swapping two special pieces.
struct EliminateReactInfo {
    EliminateReactType reactType = EliminateReactType::none;
    ItemType syntheticType = ItemType::None;  ///< The special piece to be born.
    Ref<EliminateGrid> syntheticGrid;         ///< Where it is born.
    List<Ref<EliminateItem>> matchItems;
    Ref<EliminateItem> propItem;
    Ref<EliminateItem> mixItem;
    Array<ItemType, 2> exchangeTypes{};
};

}  // namespace core
