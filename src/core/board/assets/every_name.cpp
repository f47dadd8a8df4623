/*
 * Collects asset names by calling the lookup functions with every item type and a spread of their
 * other arguments, keeping the first occurrence of each non-empty name.
 */
#include <algorithm>

#include "core/board/asset_names.h"

namespace core::EliminateConstant {

namespace {

/// More lives than any piece shows an effect for.
constexpr int kLivesWithEffects = 10;

}  // namespace

std::vector<std::string_view> EveryAssetName() {
    std::vector<std::string_view> names;
    const auto add = [&](std::string_view name) {
        if (!name.empty() && std::ranges::find(names, name) == names.end()) names.push_back(name);
    };
    for (int number = 0; number < kItemTypeCount; ++number) {
        const auto type = static_cast<ItemType>(number);
        for (const bool isBaby : {false, true}) {
            add(GetItemAssetName(type, isBaby));
            add(TargetPath(type, isBaby));
        }
        for (const FlyType flight : {FlyType::Target, FlyType::Generate}) add(GetFlyItemName(type, type, flight));
        // Starts at -1 to include a count below the valid range. Stepping through lives also
        // reaches names that depend on one exact count, such as ef_dye_bow at life 1.
        for (int life = -1; life < kLivesWithEffects; ++life) {
            for (const bool isDying : {false, true}) add(GetParticleName(type, isDying, life));
        }
    }
    return names;
}

}  // namespace core::EliminateConstant
