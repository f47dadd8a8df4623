// Obstacles that cover the cells around them when they die.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/mechanisms/obstacles/placement.h"
#include "core/rules/react.h"
#include "engine/animation/animator.h"

namespace core {
namespace {

// The ice and the jam spread outwards at this pace, while the cloud covers its cells in one go.
constexpr float kSecondsPerCell = 0.1f;

/// A block of cells, by the offsets of its corners from the generator's cell.
struct Area {
    Cell bottomLeft, topRight;
};

constexpr Area kAroundOneCell{{-1, -1}, {1, 1}};
// Rows -2 to 1 and columns -1 to 2, sixteen cells in all. That is a block of two by two, reaching
// from the generator's cell to row -1 and column 1, with a ring of one cell around it.
constexpr Area kAroundTwoByTwo{{-2, -1}, {1, 2}};

// Both corners of the area are included, and so is the generator's own cell. Without a board the
// list is empty, so the callers' loops do nothing.
GridList GridsIn(const GridTable* grids, Area area, const EliminateGrid& generator) {
    if (!grids) return {};
    return GridsWhere(*grids, [&](const EliminateGrid& grid) {
        const int dh = grid.hIndex - generator.hIndex, dw = grid.wIndex - generator.wIndex;
        return dh >= area.bottomLeft.h && dh <= area.topRight.h && dw >= area.bottomLeft.w && dw <= area.topRight.w;
    });
}

float SpreadDelay(const EliminateGrid& from, const EliminateGrid& to) {
    // Counts steps along rows and columns, not the straight line. A diagonal neighbour is two
    // steps away and waits 0.2 seconds; the farthest corner of the ice, at row -2 and column 2,
    // waits 0.4.
    return kSecondsPerCell * static_cast<float>(std::abs(from.hIndex - to.hIndex) + std::abs(from.wIndex - to.wIndex));
}

/// These never leave their cell, so nothing beneath them could ever be cleared.
bool IsPermanent(ItemType type) {
    return type == ItemType::Generator3 || type == ItemType::PiggyBank || type == ItemType::PopsicleBucket;
}

// One permanent piece in the middle layer or above rules the cell out. Pieces in lower layers and
// empty slots have no say.
bool IsGridItemEnableDestroy(const EliminateGrid& grid) {
    return std::ranges::none_of(grid.items, [](const Ref<EliminateItem>& item) {
        return item && item->GetItemLayer() >= EliminateLayer::Middle && IsPermanent(item->GetItemType());
    });
}

// An empty cell takes the grass, unless something already covers it. A piece with an
// itemController is part of a larger one and keeps the grass off.
bool TakesCoverGrass(const EliminateGrid& grid) {
    if (grid.GetTopCoverItem()) return false;
    const Ref<EliminateItem> piece = grid.GetMatchItem();
    if (!piece) return true;
    const ItemType type = piece->GetItemType();
    return !piece->itemController && !IsPermanent(type) && type != ItemType::Train && type != ItemType::Popcorn &&
           type != ItemType::IronBoxCandy;
}

}  // namespace

Routine EliminateReact::GenerateCloud(Ref<EliminateGrid> generatorGrid, float delay) {
    co_await Delay(delay);
    // The board is read after the delay, so the cells are judged as they stand when the cloud
    // breaks.
    for (const Ref<EliminateGrid>& grid : GridsIn(manager->GetCurrentGrids(), kAroundOneCell, *generatorGrid)) {
        if (TakesCoverGrass(*grid) && GenerateOneItem(ItemType::CoverGrass, ItemType::None, {grid}, false)) {
            manager->FreshTarget(ItemType::CoverGrass, 1, false);
        }
    }
    // Once for the whole spread, after the last cell has been covered.
    manager->RefreshCoverGrassHoneyShow();
}

Routine EliminateReact::GenerateIce(Ref<EliminateGrid> generatorGrid, float delay) {
    co_await Delay(delay);
    for (const Ref<EliminateGrid>& grid : GridsIn(manager->GetCurrentGrids(), kAroundTwoByTwo, *generatorGrid)) {
        // The cell is judged here, when the spread begins, and not again when its own delay has
        // passed.
        if (IsGridItemEnableDestroy(*grid)) Start(GenerateOneUnderIce(grid, SpreadDelay(*generatorGrid, *grid)));
    }
}

Routine EliminateReact::GenerateOneUnderIce(Ref<EliminateGrid> grid, float delay) {
    co_await Delay(delay);
    const Ref<EliminateItem> ground = grid->GetItemInLayer(PrototypeOf(*manager, ItemType::UnderGrass2).layer);
    // Looked up after the delay, in the layer that the prototype of UnderGrass2 occupies. A cell
    // that already has this ice is left alone, so the target does not grow for it.
    if (ground && ground->GetItemType() == ItemType::UnderGrass2) co_return;

    const Ref<EliminateItem> ice = GenerateOneItem(ItemType::UnderGrass2, ItemType::None, {grid}, true);
    if (!ice) co_return;
    // The goal is counted under UnderGrass1, although the piece laid is UnderGrass2.
    manager->FreshTarget(ItemType::UnderGrass1, 1, false);
    const Ref<Node> topLayer = ice->GetNode()->Find("wave/show/2");
    if (const auto freezing = topLayer ? topLayer->GetComponent<engine::Animator>() : nullptr)
        freezing->SetEnabled(true);
}

Routine EliminateReact::GenerateJam(Ref<EliminateGrid> generatorGrid, float delay) {
    co_await Delay(delay);
    for (const Ref<EliminateGrid>& grid : GridsIn(manager->GetCurrentGrids(), kAroundOneCell, *generatorGrid)) {
        if (IsGridItemEnableDestroy(*grid)) Start(GenerateOneJam(grid, SpreadDelay(*generatorGrid, *grid)));
    }
}

Routine EliminateReact::GenerateOneJam(Ref<EliminateGrid> grid, float delay) {
    co_await Delay(delay);
    // The target grows cell by cell as the jam arrives. If no piece could be taken, it stays as it
    // was.
    if (GenerateOneItem(ItemType::Jam, ItemType::None, {grid}, true)) manager->FreshTarget(ItemType::Jam, 1, false);
}

}  // namespace core
