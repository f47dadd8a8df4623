#pragma once

#include <optional>

#include "core/controller/controller_move.h"
#include "core/controller/move.h"

namespace core {

/// Finds and takes the steps of a piece that covers several cells, as one rigid shape.
class ControllerRoute {
public:
    ControllerRoute(ControllerMove& piece, const GridTable& grids) : piece(piece), grids(grids) {}

    /// The next step of the bottom left part, when all the others can follow it.
    FallStep ControllerNextGrid(EliminateMove& mover, bool ignoreDynamicStrategy) const;
    /// Puts every part, which must have left its cell, where a step that was found takes it.
    void ControllerFallTo(Ref<EliminateGrid> nextGrid);

private:
    using Part = ControllerMove::Part;

    FallStep FindStep(EliminateMove& mover, bool ignoreDynamicStrategy) const;
    std::optional<Cell> PartialPortalShift() const;
    bool FrontAgreesOn(Cell shift) const;
    bool FrontPassesPortals(Ref<EliminateGrid> firstExit) const;
    bool CanShift(Cell shift, const FallMaps& maps) const;
    bool HasRoomAt(Ref<EliminateGrid> nextGrid) const;
    Ref<EliminateGrid> Destination(const Part& part, Ref<EliminateGrid> nextGrid) const;
    List<const Part*> FrontParts() const;

    ControllerMove& piece;
    const GridTable& grids;
};

}  // namespace core
