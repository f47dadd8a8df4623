/*
 * Keeps tallies by piece type and by combined pair, in maps that gain an entry only when something
 * is counted.
 */
#include "core/controller/synthetic_counter.h"

#include <algorithm>

namespace core {
namespace {

// Looks the key up with Find, so that asking for a type not yet counted answers 0 and adds no
// entry.
template <class Key>
int CountIn(const OrderedMap<Key, int>& counts, const Key& key) {
    const int* count = counts.Find(key);
    return count ? *count : 0;
}

// Writer and reader both order the pair here, so a bomb with a missile and a missile with a bomb
// share one count.
std::pair<ItemType, ItemType> PairOf(ItemType a, ItemType b) {
    return {std::min(a, b), std::max(a, b)};
}

}  // namespace

SyntheticInfo EliminateSyntheticCounter::GetCounts() const {
    return {.missle = GetCount(ItemType::Missle),
            .horizon = GetCount(ItemType::Horizon),
            .vertical = GetCount(ItemType::Vertical),
            .bomb = GetCount(ItemType::Bomb),
            .exchange = GetCount(ItemType::Exchange)};
}

int EliminateSyntheticCounter::GetCount(ItemType type) const {
    return CountIn(IsSpecialPiece(type) ? made : destroyed, type);
}

int EliminateSyntheticCounter::GetCount(ItemType propType1, ItemType propType2) const {
    return CountIn(combined, PairOf(propType1, propType2));
}

void EliminateSyntheticCounter::AddSyntheticCount(ItemType type, int count) {
    if (IsSpecialPiece(type)) made[type] += count;
}

void EliminateSyntheticCounter::AddPropGroupTriggerCount(ItemType propType1, ItemType propType2) {
    ++combined[PairOf(propType1, propType2)];
}

}  // namespace core
