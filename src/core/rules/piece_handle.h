#pragma once

#include "core/prelude.h"

namespace core {

/// Names one piece across frames. A plain `Ref` would go on naming its object after the pool has handed that out again
/// as another piece.
class PieceHandle {
public:
    PieceHandle() = default;
    PieceHandle(Ref<EliminateItem> piece);

    /// The piece while it is on the board and not dying; otherwise null.
    Ref<EliminateItem> Alive() const;

private:
    Ref<EliminateItem> item;
    int useCount = 0;
};

}  // namespace core
