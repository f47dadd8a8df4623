#pragma once

#include <string_view>

/// A leaderboard of pooled rows, as the avatar tests and the list's benchmark draw it: each program names its own row
/// and form classes, `_ranking_row` with `row` and `_ranking_form` with `form`.
inline constexpr std::string_view kRankingPieces = R"(
_ranking_row:
  params: {row: ~}
  RectTransform: {size: [540, 128]}
  Image: {sprite: ui/panel;fill=#ffd38a, type: Sliced}
  $(row): {}
  children:
    rank: {extends: _form_label, with: {size: [70, 60], fontSize: 44}, position: [-225, 0]}
    avatar: {extends: _head_item, with: {size: 104}, position: [-135, 0]}
    name: {extends: _name_item, with: {size: [300, 56], fontSize: 36}, position: [85, 0]}
_ranking_form:
  params: {form: ~}
  extends: _form_popup
  with: {title: Leaderboard, width: 640, height: 1000}
  $(form): {uiType: {UIForms_Type: PopUp, UIForm_LucencyType: Translucence}}
  children:
    window:
      children:
        content:
          children:
            list:
              RectTransform: {size: [560, 780]}
              Image: {color: "#00000000"}
              ScrollView: {content: content, vertical: true}
              RecyclingScrollView: {spacing: 12, TopSpacing: 8, mAdaptationNum: 20}
              children:
                content: {RectTransform: {anchor: [0, 1, 1, 1], pivot: [0, 1]}}
)";
