#pragma once

#include <string_view>

/// The layouts that the layout tests build their screens from: `_column`, a column `width` wide at its parent's top
/// left corner that lays out its children with padding and fits its height to them, and `_grid`, five cells in a grid
/// at the bottom right corner whose height fits its rows.
inline constexpr std::string_view kLayoutTemplates = R"(
_column:
  params: {width: ~}
  RectTransform: {anchor: [0, 1], pivot: [0, 1], size: [$(width), 0]}
  VerticalLayoutGroup: {padding: {left: 10, right: 10, top: 8, bottom: 12}, spacing: 4, controlChildWidth: true,
                        controlChildHeight: true, childForceExpandWidth: true}
  ContentSizeFitter: {verticalFit: PreferredSize}
_grid:
  RectTransform: {anchor: [1, 0], pivot: [1, 0], size: [330, 0]}
  GridLayoutGroup: {cellSize: [100, 80], spacing: [10, 10], childAlignment: UpperCenter}
  ContentSizeFitter: {verticalFit: PreferredSize}
  children:
    cell$(i): {for: {i: 1..5}, RectTransform: {}}
)";
