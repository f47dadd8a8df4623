#pragma once

#include "core/mechanisms/regions/corner_pieces.h"

namespace core {

/// One corner tile of a train, linker, wafer or honey path.
class EliminateTrainPath : public Component {
public:
    /// The state weighs the cells upper right 1, upper left 2, lower right 4, lower left 8.
    void SetShow(int newState);
    int GetState() const { return state; }

    void Fields(auto& field) { pieces.ListAs(field, CornerPieces::kPathNames); }

    int state = 0;  ///< The last one shown.

private:
    CornerPieces pieces;
};

}  // namespace core
