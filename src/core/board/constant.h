#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "core/board/asset_names.h"
#include "core/board/enums.h"
#include "core/board/item_type.h"

/// The core's fixed numbers and names.
namespace core::EliminateConstant {

inline constexpr int MAX_GRID_WIDTH = 9;
inline constexpr int MAX_GRID_HEIGHT = 12;
inline constexpr int MAX_LAYER_NUMBER = 9;

inline constexpr float GRID_TEXEL_SIZE = 76.0f;
/// The distance between neighbouring cell centres, in world units.
inline constexpr float GRID_SIDE_SIZE = 0.76f;
inline constexpr float GRID_HALF_SIDE_SIZE = 0.38f;
/// A hair less than a cell, so that no point lies in two.
inline constexpr float GRID_COLLIDER_SIZE = 0.759f;

inline constexpr float ScreenPixelPerCameraSize = 200.0f;
inline constexpr float PixelsPerUnit = 100.0f;
inline constexpr float QurdSizePerCameraSize = 2.0f;
inline constexpr float BackgroundAspect = 0.5625f;
inline constexpr float WholeScreenPictureHeight = 13.7025f;

/// A lock longer than this lasts until it is replaced.
inline constexpr float FLOAT_MAXVALUE_HALF = std::numeric_limits<float>::max() / 2;
inline constexpr int FLY_SORTING_ORDER_BASE = 9000;
inline constexpr int REACTION_MAX_COUNT = 99999;
inline constexpr int ITEM_LAYER_BASE_COUNT = 500;
inline constexpr int LevelResourceBackUpThreshold = 500;

// State words of the pieces that have one (`EliminateItemData::typeState`).
inline constexpr int ICECREAM_DEFAULT_STATE = 0x20414082;
inline constexpr int BEAR_GENERATOR_DEFAULT_STATE = 14;
inline constexpr int64_t BULB_DEFAULT_STATE = 0x108420;
/// The bulb's colours are six fields of six bits, not five of five.
inline constexpr int64_t BULB_NEW_STATE_TAG = int64_t{1} << 38;
/// The bulb takes the colours of the page's first spawner.
inline constexpr int64_t BULB_USE_SPAWN_TAG = int64_t{1} << 37;

/// The separators of the level text, by depth.
inline constexpr std::string_view SplitSymbol = "*#_+=|~`$()[]{}<>";

inline constexpr std::string_view LAYER_GRID = "EGrid";
inline constexpr std::string_view LAYER_BASE = "EBase";
inline constexpr std::string_view LAYER_UI = "EUI";
inline constexpr std::string_view LAYER_HOLE = "EHole";
inline constexpr std::string_view TAG_ELIMINATE = "eliminate";

inline constexpr std::string_view SORTING_LAYER_BOTTOM_NAME = "EItemBottom";
inline constexpr std::string_view SORTING_LAYER_MIDDLE_NAME = "EItemMiddle";
inline constexpr std::string_view SORTING_LAYER_TOP_NAME = "EItemTop";
inline constexpr int SORTING_LAYER_BOTTOM_ID = 888881;
inline constexpr int SORTING_LAYER_MIDDLE_ID = 888882;
inline constexpr int SORTING_LAYER_TOP_ID = 888883;

/// The cells of a page, holes included.
constexpr int GetTotalGridCount() {
    return MAX_GRID_HEIGHT * MAX_GRID_WIDTH;
}

/// Whether the type is one of the six colours.
constexpr bool IsMatchItemType(ItemType itemType) {
    return IsBetween(itemType, ItemType::Match1, ItemType::Match6);
}

}  // namespace core::EliminateConstant
