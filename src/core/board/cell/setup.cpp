/*
 * Builds a cell from its level record. `PreInitialize` must come first, as it stores the page and
 * manager that the later steps use; `InitialGrid` then links the neighbours, creates the pieces,
 * spawners and exits, and ends by announcing the change. Each piece record passes through
 * creation, slotting, path registration and set-up by type, with the page keeping the lists that
 * span several cells. Portals are set up by a call of their own.
 */
#include "core/board/cell/sides.h"
#include "core/board/exit.h"
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/controller/manager.h"
#include "core/mechanisms/belt/conveyer_belt.h"

namespace core {

using enum EliminateItemType;

namespace {

// Relies on the letter types lying next to each other in the enum, from `Letter1x2` to
// `Letter6x3`.
bool IsJellyBear(ItemType type) {
    return IsBetween(type, Letter1x2, Letter6x3);
}

/// `None` for anything but a candy stripe.
ItemType StripeListenerOf(ItemType type) {
    if (IsBetween(type, CandyStripeHardUp, CandyStripeHardRight)) return CandyStripeHardListener;
    if (IsBetween(type, CandyStripeSoftUp, CandyStripeSoftRight)) return CandyStripeSoftListener;
    return None;
}

/// Controllers leave the slots to their listeners, and a belt only runs under the cell.
bool TakesSlot(ItemType type) {
    switch (type) {
        case Collector:
        case ConveyerBelt:
        case Magnet:
        case MilkConveyer:
        case GrassGenerator:
        case ChargeLightning:
        case Fragstone: return false;
        default: return !IsJellyBear(type) && StripeListenerOf(type) == None;
    }
}

}  // namespace

void EliminateGrid::PreInitialize(Ref<EliminatePage> page, const EliminateGridData& gridData) {
    parentPage = page;
    manager = page->GetManager();
    hIndex = gridData.hIndex;
    wIndex = gridData.wIndex;
    weight = gridData.weight;
    varyType = gridData.varyType;
    direction = gridData.direction;
    // The middle layer has no root of its own: its pieces hang straight from the cell's node.
    gridRoots[static_cast<int>(EliminateLayer::Middle)] = GetNode();
}

void EliminateGrid::InitialGrid(const EliminateGridData& gridData, const GridTable& grids) {
    InitialNextGrids(gridData, grids);
    for (const EliminateItemData& record : gridData.items) InitialOneItem(record, grids);
    InitialSpawners(gridData.spawners);
    InitialExits(gridData.exits);
    // Comes last, when pieces, spawners and exits are all in place to be looked at.
    OnItemChanged();
}

void EliminateGrid::InitialOneItem(const EliminateItemData& record, const GridTable& grids) {
    const ItemType type = record.itemType;
    // The page fills random cells and lays tracks once all cells stand.
    if (type == None || type == ItemType::Random || type == TrainPathListener) return;
    // A jigsaw is handed over to the page whole, so none of the steps below apply to it.
    if (type == Jigsaw) return parentPage->InitilizeOneJigSaw(record, grids);

    const std::string_view asset = EliminateConstant::GetItemAssetName(type, manager->IsBabyItemType(type));
    // All letter sizes ask for an instance under the one type `Letter`; the asset name still tells
    // them apart.
    const Ref<Node> instance = manager->GetItemInstance(asset, IsJellyBear(type) ? Letter : type);
    const Ref<EliminateItem> item = instance ? instance->GetComponent<EliminateItem>() : nullptr;
    // Covers both a missing instance and an instance without the component. The record is logged
    // and skipped, and the cell's other pieces are still built.
    if (!item) {
        return Log::Error("grid[{},{}] type=<color=orange>{}</color> assetName={}", hIndex, wIndex, NameOf(type),
                          asset);
    }

    // Done before anything else, so that what the record sets below lands on top of the template
    // values.
    item->RestoreTemplateValues();
    if (TakesSlot(type)) {
        // One piece per layer: a later record for the same layer takes the slot over.
        items[static_cast<int>(item->layer)] = item;
        NotePieceBusyChange();
    }
    if (IsJellyBear(type)) parentPage->AddOneLetter(item, type);
    instance->SetParent(GetLayerRoot(item->layer));
    if (!record.pathH.empty()) RegisterPath(item, record, grids);
    // A belt is run by the page through its own component, registered just above, and needs no
    // set-up as a piece.
    if (type == ConveyerBelt) return;

    InitialItem(item);
    item->SetSortingOrder(hIndex, wIndex);
    SetUpByType(item, record, grids);

    // Jigsaws and flagstones use the collect record only for their size.
    if (const ItemType collected = record.collectData.collectType;
        collected != None && collected != Jigsaw && collected != Fragstone) {
        item->SetCollector(record, grids);
        // Filed under the position in the record, so that the page can find the collector by row
        // and column.
        parentPage->collectors[record.gridH][record.gridW] = item;
    }
    if (item->enableGrassSpread) manager->OnGrassChanged();
}

// Tells the page about pieces that span several cells. `pathH` and `pathW` are parallel lists, one
// row and one column per step, and must be equally long. Other types with a path, such as
// phonographs, are dealt with in `SetUpByType`.
void EliminateGrid::RegisterPath(Ref<EliminateItem> item, const EliminateItemData& record, const GridTable& grids) {
    switch (record.itemType) {
        case Train:
            for (int i = 0; i < record.pathH.Count(); ++i)
                item->pathGrids.push_back(grids[record.pathH[i]][record.pathW[i]]);
            return parentPage->AddOneWholeTrainPath(item, record.pathH, record.pathW, this);
        case ConveyerBelt:
            return parentPage->AddOneWholeConveyerBeltPath(
                record.pathH, record.pathW, this, item->GetNode()->GetComponent<EliminateConveyerBelt>(), record);
        case Magnet: return parentPage->AddOneWholeMagnet(item, record);
        case MilkConveyer: return parentPage->AddOneWholeMilkConveyer(item, record);
        default: return;
    }
}

// The first branch that fits wins, so `lifeCount` is applied only to pieces that none of the
// special cases claim. A train or phonograph without a path falls through to the later branches.
void EliminateGrid::SetUpByType(Ref<EliminateItem> item, const EliminateItemData& record, const GridTable& grids) {
    const ItemType type = record.itemType;
    const bool hasPath = !record.pathH.empty();
    if (type == Train && hasPath) {
        // The direction is the step from the path's last cell to this one: a train at row 3,
        // column 4 whose path ends at row 3, column 5 gets (0, -1).
        item->ChangeTrainDirection(hIndex - record.pathH.back(), wIndex - record.pathW.back());
    } else if (item->phonograph && hasPath) {
        item->SetPhonographGrids(record);
    } else if (IsBetween(type, FishBowlWithFish1, FishBowlWithFish5)) {
        parentPage->AddOneFish(item);
    } else if (StripeListenerOf(type) != None) {
        item->SetCandyStripe(record, grids, StripeListenerOf(type));
        parentPage->AddOneShrinkingPiece(item);
    } else if (type == GrassGenerator) {
        item->SetGrassGenerator(record, grids);
        parentPage->AddOneShrinkingPiece(item);
    } else if (type == Fragstone) {
        item->SetFragstone(hIndex, record.collectData.height, wIndex, record.collectData.width, grids);
    } else if (record.lifeCount > 0) {
        item->ResetTotalLifeCount(record.lifeCount);
    }
}

void EliminateGrid::InitialSpawners(const Array<EliminateSpwanData, 4>& spawnDatas) {
    for (const EliminateSpwanData& record : spawnDatas) {
        // `None` marks an unused record and has no side to index by.
        if (record.direction == EliminateDirection::None) continue;
        const Ref<Node> node = manager->GetInstance(EliminateConstant::GRID_SPAWNER, false);
        // The spawner sits one cell back against its direction, so its pieces move into this cell:
        // for `Down` it hangs 0.76 units above the centre.
        HangAt(node, GetNode(), Towards(record.direction, -kCellSize));
        const Ref<EliminateSpawn> spawner = node->GetComponent<EliminateSpawn>();
        spawners[static_cast<int>(record.direction)] = spawner;
        spawner->InitialSpawner(manager, this, record, record.direction);
    }
}

void EliminateGrid::InitialExits(const Array<EliminateExitData, 4>& exitDatas) {
    for (int i = 0; i < exitDatas.Count(); ++i) {
        const EliminateExitData& record = exitDatas[i];
        if (record.direction == EliminateDirection::None) continue;
        const Ref<Node> node = Node::Create(fmt::format("exit_{}", i), GetNode());
        // One cell ahead in the direction of travel, the opposite way from a spawner.
        node->SetLocalPosition(Towards(record.direction, kCellSize));
        const Ref<EliminateExit> exit = node->AddComponent<EliminateExit>();
        exits[static_cast<int>(record.direction)] = exit;
        exit->InitialExit(manager, this, record);
    }
}

void EliminateGrid::InitialPortal(const EliminatePortalData& portalData, const GridTable& grids) {
    if (portalData.direction == EliminateDirection::None) return;
    // The portal hangs beside the cell, under the same parent, rather than under the cell itself.
    portal = Node::Create("portal", OwnNode().Parent())->AddComponent<EliminatePortal>();
    // The outer cell is looked up directly, so an active record must name a position inside the
    // table.
    portal->InitialPortal(this, grids[portalData.outterGridH][portalData.outterGridW], portalData.visible);
}

}  // namespace core
