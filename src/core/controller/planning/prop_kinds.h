#pragma once

#include <optional>

#include "core/board/item_type.h"
#include "core/prelude.h"

namespace core {

inline constexpr int kPropKinds = 5;

/// One value for each kind of special piece, from the greatest.
template <class T>
using ByKind = Array<T, kPropKinds>;

inline constexpr ByKind<ItemType> kIndexToPropType{ItemType::Exchange, ItemType::Bomb, ItemType::Horizon,
                                                   ItemType::Vertical, ItemType::Missle};

/// A special piece's place in a table by kind.
constexpr std::optional<int> PropKindOf(ItemType type) {
    for (int kind = 0; kind < kPropKinds; ++kind) {
        if (kIndexToPropType[kind] == type) return kind;
    }
    return std::nullopt;
}

constexpr int SumOf(const ByKind<int>& counts) {
    int sum = 0;
    for (const int count : counts) sum += count;
    return sum;
}

/// What one phase of a plan is to bring about.
struct PropOrder {
    ByKind<int> counts{};
    int matchCount = 0;              ///< Plain matches.
    ByKind<ByKind<bool>> gathers{};  ///< Whether two kinds are to be born near each other.
};

}  // namespace core
