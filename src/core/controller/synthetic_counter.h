#pragma once

#include <utility>

#include "core/controller/types.h"

namespace core {

/// What the player made and removed on a level, for the host's quests and statistics.
class EliminateSyntheticCounter {
public:
    void ResetCounts() { *this = {}; }

    SyntheticInfo GetCounts() const;
    /// For a special piece, how many were made; for any other type, how many left the board.
    int GetCount(ItemType type) const;
    /// How often two special pieces were combined, in either order.
    int GetCount(ItemType propType1, ItemType propType2) const;
    int GetExchangeChargeCount() const { return exchangeChargeCount; }

    /// Counts only special pieces.
    void AddSyntheticCount(ItemType type, int count);
    void AddItemDestroyCount(ItemType type, int count) { destroyed[type] += count; }
    void AddPropGroupTriggerCount(ItemType propType1, ItemType propType2);
    void AddExchangeChargeCount(int count) { exchangeChargeCount += count; }

private:
    OrderedMap<ItemType, int> made;
    OrderedMap<ItemType, int> destroyed;
    OrderedMap<std::pair<ItemType, ItemType>, int> combined;  ///< The lower type first.
    int exchangeChargeCount = 0;
};

}  // namespace core
