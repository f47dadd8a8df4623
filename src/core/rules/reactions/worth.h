#pragma once

#include "core/board/enums.h"
#include "core/board/item_type.h"
#include "core/prelude.h"

namespace core {

/// What a hit on a piece earns. It is noted before the hit, because the piece's tables go by its life.
struct Worth {
    /// Whether a copy flies off, to a collector or to the goal's icon.
    bool Flies() const { return collector || (counts && flyType != EliminateFlyType::None); }

    Ref<EliminateItem> item;
    Ref<EliminateGrid> grid;
    ItemType itemType;
    int lifeIndex;
    ItemType targetType;
    EliminateFlyType flyType;
    int stepAdd;
    Ref<EliminateItem> collector;
    bool counts;  ///< A goal or a collector wants it.
};

}  // namespace core
