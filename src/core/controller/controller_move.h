#pragma once

#include "core/board/table.h"

namespace core {

/// Lets a piece that covers several cells fall as one. Its bottom left part falls like any piece, and the other parts
/// and the controller keep their offsets from it.
class ControllerMove {
public:
    /// Takes the shape of the piece that `listener` is a part of, as it stands now.
    void Initialize(Ref<EliminateItem> listener);

    Ref<EliminateItem> ItemToMove() const { return parts[0].item; }
    /// The cells of the bottom row, from the left.
    List<Ref<EliminateGrid>> FrontGrids() const;

    // What the fall of the first part does to the others.
    void StartFall();
    void UpdatePosition();
    void LeaveFrom(float speed);
    void FinishFall();
    /// The parts that no belt carries are shown in their cells: a belt has taken the rest in the middle of a step.
    void SettleUncarried();

private:
    friend class ControllerRoute;

    struct Part {
        Ref<EliminateItem> item;
        Vec3 offset{};
        Cell offsetIndex;
        int nextItemIndex = -1;  ///< The part directly below.
        int columnCount = 0;     ///< The parts in its column.
    };

    /// False for a part that has left the board.
    bool IsPresent(const Part& part) const;
    void ForEachOther(auto visit);

    List<Part> parts;  ///< Row by row from the bottom left.
    Ref<EliminateItem> controller;
    Vec3 controllerOffset{};
    int controllerIndex = 0;  ///< The part that shares the controller's cell.
};

}  // namespace core
