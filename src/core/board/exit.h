#pragma once

#include "core/board/enums.h"
#include "core/board/item_type.h"
#include "core/prelude.h"

namespace core {

struct EliminateExitData;

/// A way off the board for doughnuts and penguins. Its node lies where the next cell would be.
class EliminateExit : public Component {
public:
    /// Puts the marker on the cell's edge.
    void InitialExit(Ref<EliminateManager> manager, Ref<EliminateGrid> belongedGrid, const EliminateExitData& exitData);

    /// A penguin must be out of its ice first.
    static bool Exit(Ref<EliminateItem> exitItem);
    static bool Exit(ItemType itemType);
};

}  // namespace core
