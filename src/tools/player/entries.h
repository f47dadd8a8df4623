#pragma once

// What the automatic player notes about one piece. An entry is made anew with each snapshot, and never updated.

#include <optional>

#include "core/board/item_type.h"
#include "core/board/table.h"
#include "tools/player/weights.h"

namespace tools {

class BoardSnapshot;

/// A piece on any layer.
struct Entry {
    Entry(engine::Ref<core::EliminateItem> piece, const engine::Node& holder, core::Cell cell);

    /// False once the piece has been destroyed.
    bool IsLive() const { return static_cast<bool>(eliminateItem); }

    engine::Ref<core::EliminateItem> eliminateItem;
    core::ItemType itemType;
    int life;               ///< The lives left, less one.
    engine::Vec2 worldPos;  ///< Of its cell; the piece itself may still be on its way there.
    core::Cell cell;
};

/// A piece that lies on the matching pieces, such as ice or a collector's blanket.
struct TopItemTableCloth : Entry {
    using Entry::Entry;

    bool IsObstaic() const { return itemType == core::ItemType::CoverIce1 || itemType == core::ItemType::CoverIce2; }
};

/// A piece of the layer on which matches are made. Offsets count from its own cell.
class MiddleItem : public Entry {
public:
    enum class ItemKind { NONE, NORMAL, BOOSTER, OBSTAIC };
    /// What clears it: nothing, a match that it is part of, a match beside it, or a special piece.
    enum class ClearKind { NONE, MATCH, OUTSIDE, BOOSTER, DROPBOTTOM };

    MiddleItem(engine::Ref<core::EliminateItem> piece, const engine::Node& holder, core::Cell cell,
               const BoardSnapshot& board);

    BoosterType GetBoosterType() const;
    /// Whether it is of a type that can be swapped, and nothing covers it.
    bool IsMoveItemType() const;
    /// Whether it sits on its cell right now.
    bool IsStop() const;

    const MiddleItem* GetTowardItem(core::Cell offset) const;
    const TopItemTableCloth* GetTowardTopItemTableClothItem(core::Cell offset) const;
    ItemKind GetTowardItemKind(core::Cell offset) const;
    bool GetTowardItemIsMoveItem(core::Cell offset) const;
    /// Whether the two could be part of one match.
    bool GetTowardItemIsSame(core::Cell offset) const;

    /// Where to look for special pieces that would come together if this piece went.
    enum class Around { UpAndDown, LeftAndRightAndDown };
    int GetTowardsIsBooster(Around where) const;

    /// The neighbours that are obstacles.
    int AroundMiddleObstaicCount() const;
    /// The obstacles that a match on this cell would hit: under it, over it and beside it.
    int MatchHitCount() const;
    int BottomObstaicCount() const;
    int TopObstaicCount() const;
    /// The cells that a special piece would hit from here.
    engine::List<core::Cell> BoosterTriggerPoint(BoosterType booster) const;
    /// Makes this piece worth more for each doughnut that waits above it.
    void GetTopHaveDropItem();

    ItemKind kind = ItemKind::NONE;
    ClearKind clearKind = ClearKind::NONE;
    int color = -1;  ///< 0 to 5 for the six colours.
    int baseClearScore = 0;

private:
    void ClassifyByType();
    /// The weight of a special piece at the offset, or nothing when there is none.
    std::optional<int> BoosterWeightToward(core::Cell offset) const;

    const BoardSnapshot* board;
};

}  // namespace tools
