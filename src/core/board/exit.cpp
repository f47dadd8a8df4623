/*
 * Hangs an exit's marker on its cell and decides which pieces may leave; both checks are static
 * and read nothing of the exit itself.
 */
#include "core/board/exit.h"

#include "core/board/cell/sides.h"
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/level_data.h"
#include "core/controller/manager.h"

namespace core {

ENGINE_COMPONENT(EliminateExit);

void EliminateExit::InitialExit(Ref<EliminateManager> manager, Ref<EliminateGrid> belongedGrid,
                                const EliminateExitData& exitData) {
    constexpr float kMarkerDistance = 0.494f;
    const Ref<Node> marker = manager->GetInstance(EliminateConstant::GRID_EXIT, false);
    HangAt(marker, belongedGrid->GetNode(), Towards(exitData.direction, kMarkerDistance));
    marker->SetEulerAngles({0, 0, MarkerAngle(exitData.direction)});
}

bool EliminateExit::Exit(Ref<EliminateItem> exitItem) {
    const ItemType type = exitItem->GetItemType();
    // `lifeIndex` is the lives left less one: a penguin at 1 is refused, while at 0, its last
    // life, it passes.
    return Exit(type) && (type != ItemType::Penguin || exitItem->lifeIndex == 0);
}

bool EliminateExit::Exit(ItemType itemType) {
    // Knows no lives, so a penguin still in ice passes here.
    return itemType == ItemType::DoughNut || itemType == ItemType::DoughNut1 || itemType == ItemType::Penguin;
}

}  // namespace core
