/*
 * Holds one template node for each kind of rail piece and the node under which the copies are
 * placed. Fields binds the templates by name, and Build then copies them along a path, so the
 * fields must be filled first. The enum, the names and the templates are tied together by position
 * alone.
 */
#pragma once

#include <string_view>

#include "core/board/enums.h"
#include "core/prelude.h"

namespace core {

/// The rails under a milk conveyer. Each cell lays two pieces, on the corners at which the conveyer enters it.
class MilkTrack {
public:
    /// `directions` leads from each of `centres` to the next.
    void Build(const List<Vec3>& centres, const List<EliminateDirection>& directions, bool isEndToEnd) const;

    void Fields(auto& field) {
        for (int i = 0; i < kNames.Count(); ++i) field(kNames[i], pieces[i]);
        field("conveyer_instance_root", instanceRoot);
    }

    // The numeric value is an index into both kNames and pieces. OutRightTop is 2, so Lay copies
    // the node that was bound as conveyer_out_right_top.
    enum class Piece {
        OutLeftTop,
        OutLeftBottom,
        OutRightTop,
        OutRightBottom,
        InLeftTop,
        InLeftBottom,
        InRightTop,
        InRightBottom,
        LineTop,
        LineBottom,
        LineLeft,
        LineRight,
        UTurnUp,
        UTurnDown,
        UTurnLeft,
        UTurnRight,
        EndUp,
        EndDown,
        EndLeft,
        EndRight
    };

private:
    // Must keep the order and the number of Piece, as a swapped name would bind the wrong picture
    // without an error.
    static constexpr Array<std::string_view, 20> kNames = {
        "conveyer_out_left_top", "conveyer_out_left_bottom", "conveyer_out_right_top", "conveyer_out_right_bottom",
        "conveyer_in_left_top",  "conveyer_in_left_bottom",  "conveyer_in_right_top",  "conveyer_in_right_bottom",
        "conveyer_line_top",     "conveyer_line_bottom",     "conveyer_line_left",     "conveyer_line_right",
        "conveyer_u_turn_up",    "conveyer_u_turn_down",     "conveyer_u_turn_left",   "conveyer_u_turn_right",
        "conveyer_end_up",       "conveyer_end_down",        "conveyer_end_left",      "conveyer_end_right"};

    void Lay(Piece piece, Vec3 position) const;
    void LayEnd(EliminateDirection outwards, Vec3 position) const;

    // Sized by kNames, so a new piece needs an entry in the enum and in the names.
    Array<Ref<Node>, kNames.size()> pieces{};
    Ref<Node> instanceRoot;
};

}  // namespace core
