#pragma once

#include <string_view>

#include "core/prelude.h"

namespace core {

/// The grass of one cell, in the shape that fits its neighbours.
class EliminateGrassShow : public Component {
public:
    static constexpr int kPieceCount = 22;

    /// `state` sums the grassed cells: up left 256, up 128, up right 64, left 32, this one 16, right 8, down left 4,
    /// down 2, down right 1.
    void SetGrass(int state);
    void HideAll();

    void Fields(auto& field) {
        for (int i = 0; i < kPieceCount; ++i) field(PieceName(i), pieces[i]);
    }

private:
    static std::string_view PieceName(int index);

    Array<Ref<Node>, kPieceCount> pieces{};
};

}  // namespace core
