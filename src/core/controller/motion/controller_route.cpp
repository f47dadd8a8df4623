#include "core/controller/motion/controller_route.h"

#include <algorithm>

#include "core/board/grid.h"
#include "core/board/item.h"

namespace core {
namespace {

/// One straight step for a part; null unless there is one and every straight next cell would take it.
Ref<EliminateGrid> StraightStep(Ref<EliminateGrid> from, const EliminateItem& part) {
    Ref<EliminateGrid> reached;
    for (const NextGrid& next : from->GetNextGrids()) {
        if (!next.straight) continue;
        if (!next.grid->CanFallTo(part.layer)) return nullptr;
        reached = next.grid;
    }
    return reached;
}

bool FallsStraightTo(const EliminateItem& part, Cell target) {
    Ref<EliminateGrid> grid = part.parentGrid;
    for (int steps = 0; steps < kRows; ++steps) {
        grid = StraightStep(grid, part);
        if (!grid) return false;
        if (CellOf(*grid) == target) return true;
    }
    return false;
}

bool CanEnter(const EliminateItem& part, Cell shift, const FallMaps& maps) {
    const Cell target = CellOf(*part.parentGrid) + shift;
    return std::ranges::any_of(part.parentGrid->GetNextGrids(), [&](const NextGrid& next) {
        const EliminateGrid& grid = *next.grid;
        return CellOf(grid) == target && grid.CanFallTo(part.layer) && !grid.IsMissleLock() && !grid.IsGenerateLock() &&
               (next.straight || !At(maps.highWeights, target));
    });
}

}  // namespace

FallStep ControllerRoute::ControllerNextGrid(EliminateMove& mover, bool ignoreDynamicStrategy) const {
    const FallStep step = FindStep(mover, ignoreDynamicStrategy);
    return step && HasRoomAt(step.grid) ? step : FallStep();
}

FallStep ControllerRoute::FindStep(EliminateMove& mover, bool ignoreDynamicStrategy) const {
    const Ref<EliminateItem> first = piece.ItemToMove();
    const Cell origin = CellOf(*first->parentGrid);

    if (const std::optional<Cell> shift = PartialPortalShift()) {
        return FrontAgreesOn(*shift) ? FallStep{At(grids, origin + *shift)} : FallStep();
    }

    const FallStep step = mover.NextGridToFall(first, ignoreDynamicStrategy);
    if (!step) return step;
    const bool allFollow =
        step.portal ? FrontPassesPortals(step.grid) : CanShift(CellOf(*step.grid) - origin, mover.GetFallInfor());
    return allFollow ? step : FallStep();
}

/// When only some of the front row stand on portals: how far the first that leads straight on would carry its part.
std::optional<Cell> ControllerRoute::PartialPortalShift() const {
    std::optional<Cell> chosen;
    bool allOnPortals = true;
    for (const Part* part : FrontParts()) {
        const EliminateGrid& grid = *part->item->parentGrid;
        const std::optional<PortalRoute> portal = grid.ExistPortal();
        if (!portal) {
            allOnPortals = false;
        } else if (const Cell shift = CellOf(*portal->outterGrid) - CellOf(grid); shift.h == 0 || shift.w == 0) {
            chosen = chosen.value_or(shift);
        }
    }
    return allOnPortals ? std::nullopt : chosen;
}

/// Whether every front part gets that far, through its portal or by falling straight.
bool ControllerRoute::FrontAgreesOn(Cell shift) const {
    return std::ranges::all_of(FrontParts(), [shift](const Part* part) {
        const EliminateItem& item = *part->item;
        const Cell target = CellOf(*item.parentGrid) + shift;
        const std::optional<PortalRoute> portal = item.parentGrid->ExistPortal();
        if (!portal) return FallsStraightTo(item, target);
        return CellOf(*portal->outterGrid) == target && portal->outterGrid->CanFallTo(item.layer);
    });
}

/// Whether the front row comes out side by side, with room beyond the exits for the rest of each column.
bool ControllerRoute::FrontPassesPortals(Ref<EliminateGrid> firstExit) const {
    return std::ranges::all_of(FrontParts(), [firstExit](const Part* part) {
        const EliminateItem& item = *part->item;
        const std::optional<PortalRoute> portal = item.parentGrid->ExistPortal();
        if (!portal) return false;

        Ref<EliminateGrid> grid = portal->outterGrid;
        if (CellOf(*grid) != CellOf(*firstExit) + part->offsetIndex || !grid->CanFallTo(item.layer)) return false;
        for (int i = 1; grid && i < part->columnCount; ++i) grid = StraightStep(grid, item);
        return static_cast<bool>(grid);
    });
}

/// Whether the front row and, in a slide, the column that leads it have free cells to move into.
bool ControllerRoute::CanShift(Cell shift, const FallMaps& maps) const {
    const ItemType type = piece.controller->GetItemType();
    if (shift.w != 0 && (type == ItemType::Penguin || type == ItemType::PenguinListener)) return false;

    int rightmost = 0;
    for (const Part& part : piece.parts) rightmost = std::max(rightmost, part.offsetIndex.w);

    for (int i = 1; i < piece.parts.Count(); ++i) {
        const Part& part = piece.parts[i];
        const Cell place = part.offsetIndex;
        const bool leads = place.h == 0 || (shift.w == 1 && place.w == rightmost) || (shift.w == -1 && place.w == 0);
        if (leads && piece.IsPresent(part) && !CanEnter(*part.item, shift, maps)) return false;
    }
    return true;
}

/// Whether every part has a cell to go to, and would not displace another piece there.
bool ControllerRoute::HasRoomAt(Ref<EliminateGrid> nextGrid) const {
    return std::ranges::all_of(piece.parts, [&](const Part& part) {
        if (!piece.IsPresent(part)) return true;
        const Ref<EliminateGrid> grid = Destination(part, nextGrid);
        if (!grid) return false;
        const Ref<EliminateItem> held = grid->GetItemInLayer(part.item->layer);
        return !held || held->GetItemController() == piece.controller;
    });
}

/// Half-way through a portal there may be no cell at a part's offset. It then moves up behind the part below it.
Ref<EliminateGrid> ControllerRoute::Destination(const Part& part, Ref<EliminateGrid> nextGrid) const {
    if (const Ref<EliminateGrid> grid = At(grids, CellOf(*nextGrid) + part.offsetIndex)) return grid;
    if (part.nextItemIndex < 0 || !piece.IsPresent(piece.parts[part.nextItemIndex])) return nullptr;
    return piece.parts[part.nextItemIndex].item->parentGrid;
}

void ControllerRoute::ControllerFallTo(Ref<EliminateGrid> nextGrid) {
    // All are found first, because a destination may be the cell that another part is about to give up.
    List<Ref<EliminateGrid>> destinations;
    for (const Part& part : piece.parts) destinations.push_back(Destination(part, nextGrid));
    for (int i = 0; i < piece.parts.Count(); ++i) {
        if (piece.IsPresent(piece.parts[i])) destinations[i]->FallTo(piece.parts[i].item);
    }

    piece.controller->FallTo(destinations[piece.controllerIndex]);
    piece.controller->GetNode()->SetPosition(piece.ItemToMove()->Position() + piece.controllerOffset);
}

List<const ControllerRoute::Part*> ControllerRoute::FrontParts() const {
    List<const Part*> front;
    for (const Part& part : piece.parts) {
        if (part.offsetIndex.h == 0 && piece.IsPresent(part)) front.push_back(&part);
    }
    return front;
}

}  // namespace core
