#pragma once

#include "core/mechanisms/regions/corner_pieces.h"

namespace core {

/// One corner tile of a belt's outline.
class EliminateConveyerBeltShow : public Component {
public:
    /// The state weighs the cells upper right 1, upper left 2, lower right 4, lower left 8.
    void SetShow(int state) { pieces.ShowPath(state); }

    void Fields(auto& field) { pieces.ListAs(field, CornerPieces::kPathNames); }

private:
    CornerPieces pieces;
};

}  // namespace core
