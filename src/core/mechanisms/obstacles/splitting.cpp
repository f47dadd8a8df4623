// Boxes of several cells that fall apart into smaller boxes or loose pieces.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/type_table.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "core/mechanisms/obstacles/placement.h"
#include "core/rules/random_pick.h"
#include "core/rules/react.h"

namespace core {
namespace {

constexpr int kBiscuitsPerHalf = 2;

/// Parts of one kind that a box falls into.
struct Split {
    TypeRange boxes;
    ItemType part;
    int count;
    Vec3 firstOffset;  ///< From the box to where the first part sets off; the second mirrors it.
    /// For parts of two cells, which also keep off belts: what fills them, and where the second lies.
    ItemType listener = ItemType::None;
    EliminateDirection partnerSide = EliminateDirection::None;

    bool IsDouble() const { return listener != ItemType::None; }
};

constexpr Vec3 kBelow{0, -0.38f, 0};
constexpr Vec3 kLeftOf{-0.38f, 0, 0};
constexpr Vec3 kCentre{0, 0, 0};

using enum EliminateItemType;
constexpr Split kSplits[] = {
    {{Diaper2, Diaper3}, Diaper1, 2, kBelow},
    {{Diaper4, Diaper6}, Diaper3, 2, kLeftOf, DiaperListener, EliminateDirection::Down},
    {FishBiscuitBox, FishBiscuitBoxHorizon, 1, kCentre, FishBiscuitBoxMoveListener, EliminateDirection::Right},
    {FishBiscuitBox, FishBiscuitBoxVertical, 1, kCentre, FishBiscuitBoxMoveListener, EliminateDirection::Down},
    {FishBiscuitBoxHorizon, FishBiscuit, 2, kLeftOf},
    {FishBiscuitBoxVertical, FishBiscuit, 2, kBelow},
};

/// The box's own cells, and every other that is free for the parts.
GridList RoomFor(const Split& split, EliminateItem& box, const GridTable& grids) {
    const GridList& ownCells = box.GetListenerGrids();
    return GridsWhere(grids, [&](EliminateGrid& grid) {
        if (box.parentGrid == &grid || ownCells.Contains(&grid)) return true;
        return IsOpenToThrow(grid) && !grid.IsGenerateLock() && !grid.EnableInDisableOut() &&
               !(split.IsDouble() && grid.ExistConveyBelt());
    });
}

/// Divides the room into places that do not overlap, each with the cells of one part.
List<GridList> PlacesIn(GridList room, const Split& split, const GridTable& grids) {
    List<GridList> places;
    for (const Ref<EliminateGrid>& grid : GridList(room)) {
        if (!room.Contains(grid)) continue;
        GridList place{grid};
        if (split.IsDouble()) {
            const Ref<EliminateGrid> partner = At(grids, Cell{grid->hIndex, grid->wIndex} + StepOf(split.partnerSide));
            if (!room.Contains(partner)) continue;
            if (partner->ExistClapBoard(EliminateUtility::OppositeDirection(split.partnerSide))) continue;
            place.push_back(partner);
        }
        for (const Ref<EliminateGrid>& cell : place) room.Remove(cell);
        places.push_back(std::move(place));
    }
    return places;
}

}  // namespace

void EliminateReact::GenerateItemController(Ref<EliminateItem> destroyItem) {
    const ItemType type = destroyItem->GetItemType();
    for (const Split& split : kSplits) {
        if (!IsBetween(type, split.boxes.first, split.boxes.last)) continue;
        const GridTable* grids = manager->GetCurrentGrids();
        if (!grids) return;

        const GridList room = RoomFor(split, *destroyItem, *grids);
        List<GridList> places = PlacesIn(room, split, *grids);
        if (places.empty() && type == FishBiscuitBox) {
            DropLooseBiscuits(room, destroyItem->parentGrid->Position());
        } else if (places.empty()) {
            FlyList flyList;
            CreditUnplaced(PrototypeOf(*manager, split.part), destroyItem->parentGrid->Position(), flyList);
            TargetFlyReaction(flyList, false);
        }

        for (int i = 0; i < split.count && !places.empty(); ++i) {
            const GridList place = TakeAtRandom(places);
            const Vec3 start = destroyItem->Position() + (i == 0 ? split.firstOffset : -split.firstOffset);
            GenerateOneItemFly(type, split.part, split.listener, start, place,
                               TakeThrownCopy(*manager, split.part, FlyType::Generate, false));
        }
    }
}

/// Stands in for a half box that has no two cells side by side to land on.
void EliminateReact::DropLooseBiscuits(GridList room, Vec3 boxPosition) {
    FlyList flyList;
    for (int i = 0; i < kBiscuitsPerHalf; ++i) {
        if (room.empty()) {
            CreditUnplaced(PrototypeOf(*manager, FishBiscuit), boxPosition, flyList);
        } else {
            GenerateOneItem(FishBiscuit, None, {TakeAtRandom(room)}, true);
        }
    }
    TargetFlyReaction(flyList, false);
}

}  // namespace core
