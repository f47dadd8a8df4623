#pragma once

#include <string_view>

#include "core/prelude.h"

namespace core {

/// The pictures of a tile that sits where four cells meet. A region of cells is drawn by giving each such tile a state
/// that says which of its four cells belong to the region.
///
/// An "out" piece is named after the corner of the one cell that it rounds, an "in" piece after the missing quadrant,
/// and an edge after the side of the region on which it lies.
class CornerPieces {
public:
    static constexpr int kCount = 13;
    /// What a template calls the pieces: the fill, four outer corners, four inner corners and four edges.
    using Names = Array<std::string_view, kCount>;

    static constexpr Names kRegionNames = {"fill",           "outLeftTop", "outLeftBottom", "outRightTop",
                                           "outRightBottom", "inLeftTop",  "inLeftBottom",  "inRightTop",
                                           "inRightBottom",  "up",         "down",          "left",
                                           "right"};
    static constexpr Names kPathNames = {
        "fill",        "out_left_top",   "out_left_bottom", "out_right_top",   "out_right_bottom",
        "in_left_top", "in_left_bottom", "in_right_top",    "in_right_bottom", "line_top",
        "line_bottom", "line_left",      "line_right"};

    /// Shows a state that weighs the cells lower left 1, lower right 2, upper right 4, upper left 8.
    void ShowRegion(int state) const;
    /// Shows a state that weighs the cells upper right 1, upper left 2, lower right 4, lower left 8.
    void ShowPath(int state) const;
    void HideAll() const;

    void ListAs(auto& field, const Names& names) {
        for (int i = 0; i < kCount; ++i) field(names[i], pieces[i]);
    }

private:
    Array<Ref<Node>, kCount> pieces{};  ///< Any of them may be absent.
};

}  // namespace core
