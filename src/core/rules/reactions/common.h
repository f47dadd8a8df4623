#pragma once

// What the files of the reaction engine have in common.

#include <limits>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/controller/manager.h"
#include "core/rules/piece_kinds.h"
#include "core/rules/react.h"
#include "core/rules/reactions/worth.h"

namespace core::reactions {

using namespace EliminateConstant;

inline constexpr float kNoDelay = -1;
/// What a countdown may have left and still be over. Frame times do not add up exactly, and without it a delay of a
/// whole number of frames would now and then take one more.
inline constexpr float kTimeSlack = 1e-4f;
inline constexpr float kHitDelay = EliminateItem::kDelayDestroyTime;
/// A fall lock that holds until a shorter one replaces it.
inline constexpr float kUntilReleased = std::numeric_limits<float>::max();
/// How long an arrived copy stays out of the pool, so that its trail can fade.
inline constexpr float kTargetFlyLinger = 1;
/// The coins that a special piece pays when it goes off during the bonus phase.
inline constexpr int kLesserPropCoins = 1;
inline constexpr int kGreaterPropCoins = 2;

/// The cells that a missile strikes as it takes off.
inline constexpr Cell kMissleCross[] = {{1, 0}, {0, -1}, {0, 0}, {0, 1}, {-1, 0}};
inline constexpr int kBombRadius = 2;

inline const EliminateMoveConfig& Config() {
    return EliminateMoveConfig::Instance();
}

inline Cell CellOf(Ref<EliminateGrid> grid) {
    return {grid->hIndex, grid->wIndex};
}

/// The cell's match piece when it is a dye bag that nothing covers.
inline Ref<EliminateItem> ExposedDyeBag(Ref<EliminateGrid> grid) {
    const Ref<EliminateItem> item = grid->GetMatchItem();
    if (!item || grid->GetTopCoverItem()) return nullptr;
    const ItemType type = item->GetItemType();
    return type == ItemType::DyeBag || type == ItemType::DyeOnlyBag ? item : nullptr;
}

inline void SpreadGrassIf(bool carriesGrass, Ref<EliminateGrid> grid) {
    if (carriesGrass && grid->CanSpreadGrass()) grid->SpreadGrass();
}

inline void SetChildActive(Ref<Node> node, std::string_view path, bool active) {
    if (const Ref<Node> child = node->Find(path)) child->SetActive(active);
}

}  // namespace core::reactions
