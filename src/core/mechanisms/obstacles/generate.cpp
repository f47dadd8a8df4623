// New pieces: their flight to a cell, and how they take it.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/controller_move.h"
#include "core/controller/manager.h"
#include "core/mechanisms/obstacles/placement.h"
#include "core/rules/react.h"

namespace core {
namespace {

constexpr float kThrownCornerScale = 1.5f;
/// More than any piece of several cells has lives.
constexpr int kMostHitsToKill = 20;

FlyInfo PlainFlight(Vec3 position, ItemType goal, EliminateFlyType flyType) {
    return FlyInfo().SetFlyInfo(position, Vec3(1), Vec3(0), goal, flyType);
}

/// Returns to the pool a piece that never reached the board, and so does not count as destroyed.
void PutBack(EliminateManager& manager, const EliminateItem& unused) {
    // Takes the original type, not the current one, to name the pool.
    manager.ReleaseItemInstance(unused.GetNode(), nullptr, unused.GetOriginItemType());
}

}  // namespace

// Locks the target cells, throws flyGO to their middle and lets GenerateOneItem place the piece on
// landing. Without a flyGO the piece is placed at once. The list of cells must not be empty unless
// the type is None, which ends the call before any cell is locked.
void EliminateReact::GenerateOneItemFly(ItemType generatorType, ItemType generateType, ItemType listenerType,
                                        Vec3 startPosition, const GridList& generateGrids, Ref<Node> flyGO) {
    if (generateType == ItemType::None) {
        if (flyGO) manager->ReleaseEffect(flyGO);
        return;
    }

    Vec3 end{};
    for (const Ref<EliminateGrid>& grid : generateGrids) {
        // Undone at the start of GenerateOneItem, so each path that gets here has to go on to call
        // it.
        grid->MissleLock(true, false);
        end += grid->Position();
    }
    // The mean of the cells: for a block of two by two, the point where the four meet.
    end /= static_cast<float>(generateGrids.size());
    if (!flyGO) {
        GenerateOneItem(generateType, listenerType, generateGrids, true);
        return;
    }

    if (generatorType == ItemType::Generator3)
        manager->PlaySound(EliminateSoundType::GeneratorCreateFly, startPosition);
    for (const Ref<EliminateGrid>& grid : generateGrids) {
        // Holds for the whole flight, however long it takes; the landing replaces it with a short
        // lock.
        grid->FallLockCountDown(kLockUntilReleased);
        grid->GenerateLock(true);
    }
    // Counts the pieces of this type in the air, and is taken back on landing.
    ++generateItemFlyCount[generateType];

    // Runs after this function has returned, so it keeps its own copies of the list and the
    // references.
    const Callback land = Bind([this, generateType, listenerType, generateGrids, flyGO] {
        manager->ReleaseEffect(flyGO);
        GenerateOneItem(generateType, listenerType, generateGrids, true);
        for (const Ref<EliminateGrid>& grid : generateGrids) {
            // Opened after the piece has been placed. The other way round, something could fall
            // into the cells first.
            grid->FallLockCountDown(kReleasingLock);
            grid->GenerateLock(false);
        }
        --generateItemFlyCount[generateType];
    });
    ThrowInArc(*manager, flyGO, startPosition, end, -1, kThrownCornerScale, BusyUntilArrival(land));
}

// Without a listener type the piece takes the first cell alone; with one it spans all the given
// cells by way of listeners. The result is null for None, for Grass and when no item can be taken.
// A result that is not null does not mean that the piece stands on the board.
Ref<EliminateItem> EliminateReact::GenerateOneItem(ItemType generateType, ItemType listenerType,
                                                   const GridList& generateGrids, bool playParticle) {
    if (generateType == ItemType::None) return nullptr;
    for (const Ref<EliminateGrid>& grid : generateGrids) grid->MissleLock(false, false);

    const Ref<EliminateGrid> first = generateGrids[0];
    // Grass is a state of the cell here and not an item, so there is nothing to return.
    if (generateType == ItemType::Grass) {
        first->SpreadGrass();
        return nullptr;
    }
    const Ref<EliminateItem> item = EliminateItem::Take(manager, generateType);
    if (!item) return nullptr;

    FlyList flyList;
    if (listenerType == ItemType::None) {
        PlaceSingleItem(item, first, playParticle, flyList);
    } else if (PlaceMultiCellItem(item, listenerType, generateGrids, flyList)) {
        if (playParticle) ShowBaseParticle(EliminateConstant::PARTICLE_GENERATE, item->Position());
    } else {
        // It dies where it would have stood, and its death does the crediting.
        item->InitialItem(first);
        item->SetSortingOrder(first->hIndex, first->wIndex);
        // The limit ends the loop for a piece that takes no damage from this listener type.
        for (int hit = 0; hit < kMostHitsToKill && item->IsAlive(); ++hit) {
            item->FromListenerDestroy(listenerType, nullptr, ReactionCount());
        }
    }
    // Sends off in one go the flights of what was cleared away and of what could not be placed.
    TargetFlyReaction(flyList, false);
    return item;
}

void EliminateReact::PlaceSingleItem(Ref<EliminateItem> item, Ref<EliminateGrid> grid, bool playParticle,
                                     FlyList& flyList) {
    const Ref<EliminateItem> occupant = grid->GetItemInLayer(item->GetItemLayer());
    if (!GivesWay(occupant)) {
        // Credits before the item goes back, since its goal and flight are read from it.
        CreditUnplaced(*item, grid->Position(), flyList);
        PutBack(*manager, *item);
        return;
    }

    ClearAway(occupant, flyList);
    // The occupant has to be cleared first, as both use the same layer.
    grid->ReplaceItem(item, true, false, true);
    item->SetSortingOrder(grid->hIndex, grid->wIndex);
    manager->OnOneItemGenerateDone();
    if (playParticle) ShowBaseParticle(EliminateConstant::PARTICLE_GENERATE, grid->Position());
    // A dyed cell acts on what lands in it, so the new piece may take a hit right away. The exit
    // is tried last, when the piece has settled.
    if (const Ref<EliminateItem> dyed = grid->DyeItem()) GridDye(dyed);
    manager->TryExitMove(grid);
}

bool EliminateReact::PlaceMultiCellItem(Ref<EliminateItem> item, ItemType listenerType, const GridList& grids,
                                        FlyList& flyList) {
    const EliminateItem& kind = PrototypeOf(*manager, listenerType);
    const auto hasRoom = [&](const Ref<EliminateGrid>& grid) { return GivesWay(grid->GetItemInLayer(kind.layer)); };
    // All cells are asked before the first is cleared, so a piece that clearly does not fit leaves
    // the board untouched.
    if (!std::ranges::all_of(grids, hasRoom)) return false;

    const Ref<EliminateGrid> first = grids[0];
    EliminateItem::ItemList listeners;
    for (const Ref<EliminateGrid>& grid : grids) {
        // Clearing one cell can fire a special piece, and so change what stands in the next.
        if (!hasRoom(grid)) break;
        const Ref<EliminateItem> listener = EliminateItem::Take(manager, listenerType);
        ClearAway(grid->GetItemInLayer(kind.layer), flyList);
        grid->ReplaceItem(listener, true, true, true);
        listener->SetItemController(item);
        // The listeners sort by the first cell and not by their own, so the whole piece is drawn
        // at one depth.
        listener->SetSortingOrder(first->hIndex, first->wIndex);
        listeners.push_back(listener);
    }

    if (listeners.size() < grids.size()) {
        for (const Ref<EliminateItem>& listener : listeners) {
            // Cut loose first, so that destroying a listener does not reach the item it belonged
            // to. What was cleared from the cells does not come back.
            listener->SetItemController(nullptr);
            listener->ForceDestroy(kNoReactionIndex, -1);
        }
        if (const ItemType goal = kind.TargetTypeOnDestroy(); manager->IsTarget(goal)) {
            // One flight for each cell asked for, not for each listener placed: if two of four
            // were placed, four are sent.
            for (const Ref<EliminateGrid>& grid : grids) {
                flyList.push_back(PlainFlight(grid->Position(), goal, EliminateFlyType::TargetNormal));
            }
        }
        return false;
    }

    item->InitialItem(first);
    item->SetSortingOrder(first->hIndex, first->wIndex);
    item->SetItemListeners(listeners, item->GetOriginItemType());
    // The list is as long as grids here, so it has a first entry. A piece that can fall gets a
    // mover that is set up with that listener.
    if (listeners[0]->enableFall) {
        item->SetControllerMove(std::make_shared<ControllerMove>());
        item->GetControllerMove()->Initialize(listeners[0]);
    }
    return true;
}

bool EliminateReact::GivesWay(Ref<EliminateItem> occupant) {
    // Asks with the flag false what ClearAway later does with true, and passes no fly list. It can
    // thus be asked repeatedly, as PlaceMultiCellItem does.
    return !occupant || DestroyOneItemDefinitely(occupant, nullptr, false, ReactionCount());
}

void EliminateReact::ClearAway(Ref<EliminateItem> occupant, FlyList& flyList) {
    // If the normal destruction is refused, the piece is removed by force, so the layer is free
    // for the newcomer.
    if (occupant && !DestroyOneItemDefinitely(occupant, &flyList, true, ReactionCount())) ForceDestroyOneItem(occupant);
}

// Counts a piece that found no room as if it had been destroyed. A collector for the goal takes
// the whole credit. Otherwise the baby target is checked, and then the goal drops by one directly
// if the kind has no flight, or is credited through a flight if it has.
void EliminateReact::CreditUnplaced(const EliminateItem& kind, Vec3 position, FlyList& flyList) {
    const ItemType goal = kind.TargetTypeOnDestroy();
    if (const Ref<EliminateItem> collector = GetTypeCollector(goal)) {
        return CollectFlyReaction(PlainFlight(position, goal, kind.FlyTypeOnDestroy()), collector);
    }
    CheckBabyTarget(nullptr, goal, position, -1);
    if (!manager->IsTarget(goal)) return;
    if (kind.FlyTypeOnDestroy() == EliminateFlyType::None) {
        manager->FreshTarget(goal, -1, false);
    } else {
        flyList.push_back(PlainFlight(position, goal, EliminateFlyType::TargetNormal));
    }
}

}  // namespace core
