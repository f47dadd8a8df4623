#include <algorithm>

#include "core/board/level_data.h"

namespace core {

ItemType EliminateRandomItemData::GetRandomType(const List<ItemType>& freezedTypes) const {
    if (randomTypes.empty()) return ItemType::None;
    const auto isFree = [&](ItemType type) { return std::ranges::find(freezedTypes, type) == freezedTypes.end(); };

    int total = 0;
    for (int i = 0; i < randomRates.Count(); ++i) {
        if (isFree(randomTypes[i])) total += randomRates[i];
    }
    const int draw = Random::Range(0, total + 1);
    int sum = 0;
    for (int i = 0; i < randomRates.Count(); ++i) {
        if (!isFree(randomTypes[i])) continue;
        sum += randomRates[i];
        // A draw of 0 must not fall to a leading type that the level has switched off.
        if (sum >= draw && (randomRates[i] > 0 || total == 0)) return randomTypes[i];
    }
    const auto firstFree = std::ranges::find_if(randomTypes, isFree);
    return firstFree != randomTypes.end() ? *firstFree : randomTypes[0];
}

}  // namespace core
