#pragma once

#include "core/board/item_type.h"

namespace core {

/// Whether the type is one of the five special pieces.
constexpr bool IsPropItemType(ItemType type) {
    return IsBetween(type, ItemType::Missle, ItemType::Exchange);
}

/// Whether it is a goal that is collected by falling off the board.
constexpr bool IsFallingGoalType(ItemType type) {
    return type == ItemType::DoughNut || type == ItemType::DoughNut1 || type == ItemType::Penguin;
}

/// A colour's place in every table of the six.
constexpr int ColourIndexOf(ItemType colour) {
    return static_cast<int>(colour) - static_cast<int>(ItemType::Match1);
}

}  // namespace core
