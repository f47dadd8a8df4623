#pragma once

#include <array>

#include "core/board/item_type.h"

namespace core {

/// One piece type, or a run of consecutive ones.
struct TypeRange {
    constexpr TypeRange(ItemType only) : first(only), last(only) {}
    constexpr TypeRange(ItemType from, ItemType to) : first(from), last(to) {}

    ItemType first;
    ItemType last;
};

/// A constant table by piece type, written as rows for the types that have a value. Any other number, valid type or
/// not, looks up a default `Value`.
template <class Value>
class TypeTable {
public:
    struct Row {
        TypeRange types;
        Value value;
    };

    constexpr TypeTable(std::initializer_list<Row> rows) {
        for (const Row& row : rows) {
            for (ItemType type = row.types.first; type <= row.types.last; type = Offset(type, 1)) {
                values[static_cast<size_t>(type)] = row.value;
            }
        }
    }

    constexpr Value operator[](ItemType type) const {
        const auto index = static_cast<size_t>(type);
        return index < values.size() ? values[index] : Value{};
    }

private:
    std::array<Value, kItemTypeCount> values{};
};

}  // namespace core
