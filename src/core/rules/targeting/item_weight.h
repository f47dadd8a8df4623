#pragma once

#include <optional>

#include "core/board/item_type.h"
#include "core/prelude.h"

namespace core {

/// What a hit on each type of piece is worth to a missile: the defaults, with a level's own values laid over them.
class EliminateItemWeight {
public:
    /// For clearing the way of a goal that has to fall off the board.
    static constexpr int kTargetFallPathWeight = 200;
    /// For freeing such a goal where it is stuck.
    static constexpr int kTargetFallFreezeWeight = 210;

    struct Pair {
        int For(bool isTarget) const { return isTarget ? target : hit; }

        int hit;     ///< When the piece counts for no goal.
        int target;  ///< When it does.
    };

    EliminateItemWeight();

    /// The three lists run in parallel.
    void SetLevelWeights(const List<ItemType>& types, const List<int>& hitWeights, const List<int>& targetWeights);
    /// Nothing for a type that has no weight.
    std::optional<Pair> Find(ItemType type) const;

private:
    void Set(ItemType type, Pair pair);
    void ShareWithVariants(ItemType base);

    Array<std::optional<Pair>, kItemTypeCount> itemWeights{};
};

}  // namespace core
