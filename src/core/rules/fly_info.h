#pragma once

#include "core/board/enums.h"
#include "core/board/item_type.h"
#include "core/prelude.h"
#include "engine/assets/sprite.h"

namespace core {

/// The start of one flight to a goal icon or a collector.
struct FlyInfo {
    /// Starts from the piece, which may choose a delay of its own.
    FlyInfo& SetFlyInfo(Ref<EliminateItem> flyItem, ItemType targetType, float delay = -1,
                        ItemType subType = ItemType::None);
    FlyInfo& SetFlyInfo(Vec3 position, Vec3 scale, Vec3 angle, ItemType targetType, EliminateFlyType flyType,
                        float delay = -1);

    ItemType targetType = ItemType::None;  ///< The goal that it counts for, which also chooses the flying copy.
    ItemType subType = ItemType::None;     ///< A variant of that copy.
    Vec3 position{};
    Vec3 eulerAngle{};
    Vec3 scale{};
    float delay = -1;
    EliminateFlyType flyType = EliminateFlyType::None;
    engine::Sprite sprite;  ///< When set, replaces the picture of the copy and of its shadow.
};

/// Flights that are gathered during a reaction and then sent together.
using FlyList = List<FlyInfo>;

}  // namespace core
