#pragma once

#include <optional>
#include <string_view>

#include "core/prelude.h"

namespace core {

/// Animates one cell joining or leaving a region: virus flowing in, or a train's path shrinking out. The shape that
/// plays depends on which of the eight neighbours belong to the region.
class EliminateLiquidAnimation : public Component {
public:
    /// The bubble at each corner of the cell, as `[upper][right]`.
    using BubbleIndexes = Array<Array<int, 2>, 2>;

    static constexpr int kPieceCount = 53;

    /// Gives every piece that the template left out an empty stand-in.
    void Initialize();
    /// `state` sums the neighbours in the region: below right 1, below 2, below left 4, right 8, left 32, above right
    /// 64, above 128, above left 256. It replaces an animation that still plays, whose callback is then never run.
    void PlayAnimation(Vec3 position, int state, const std::optional<BubbleIndexes>& bubbleIndexes,
                       Callback onComplete);
    /// Leaves `single` as it is.
    void HideAll();
    /// The last event of every piece's clip.
    void OnAnimationDone();

    void Fields(auto& field) {
        for (int i = 0; i < kPieceCount; ++i) field(PieceName(i), pieces[i]);
        field("single", single);
        field("bubbles", bubbles);
        field("bubbleRoot", bubbleRoot);
    }

private:
    static std::string_view PieceName(int index);
    Ref<Node> PieceFor(int state) const;
    void MakeBubbleGroups();

    Array<Ref<Node>, kPieceCount> pieces{};  ///< Each plays the state that has its node's name.
    Ref<Node> single;                        ///< For a cell without neighbours.
    List<Ref<Node>> bubbles;                 ///< Originals, in the order of the corner tiles' bubbles.
    Ref<Node> bubbleRoot;

    Array<Array<List<Ref<Node>>, 2>, 2> bubblesList{};  ///< A copy of every bubble for each corner.
    Callback onAnimationComplete;
};

}  // namespace core
