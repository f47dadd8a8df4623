/*
 * Sets up the two ends of a portal and tells falling pieces their route through it. Set-up stores
 * the far cell and an offset from it; each later query works out the exit from where that cell
 * lies by then.
 */
#include "core/board/portal.h"

#include "core/board/cell/sides.h"
#include "core/board/grid.h"
#include "core/controller/manager.h"

namespace core {

ENGINE_COMPONENT(EliminatePortal);

namespace {

constexpr float kMarkerDistance = 0.1f;

/// `distance` counts along the cell's gravity.
void PlaceMarker(std::string_view name, Ref<EliminateGrid> grid, float distance) {
    const Ref<Node> marker = grid->manager->GetInstance(name, false);
    HangAt(marker, grid->GetNode(), Towards(grid->direction, distance));
    marker->SetEulerAngles({0, 0, MarkerAngle(grid->direction)});
}

}  // namespace

void EliminatePortal::InitialPortal(Ref<EliminateGrid> innerGrid, Ref<EliminateGrid> farGrid, bool visible) {
    outterGrid = farGrid;
    // Negative, so that a piece reappears one cell against the far cell's gravity and then falls
    // into it.
    freightOffset = Towards(farGrid->direction, -kCellSize);
    OwnNode().SetPosition(innerGrid->Position() + Towards(innerGrid->direction, kCellSize));
    // An invisible portal has the same route and lacks only the markers.
    if (!visible) return;
    PlaceMarker(EliminateConstant::GRID_PORTALIN, innerGrid, kMarkerDistance);
    PlaceMarker(EliminateConstant::GRID_PORTALOUT, farGrid, -kMarkerDistance);
}

PortalRoute EliminatePortal::GetPortalInfo() const {
    return {OwnNode().Position(), outterGrid->Position() + freightOffset, outterGrid};
}

}  // namespace core
