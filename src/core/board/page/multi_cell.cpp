// Setting up the pieces that cover several cells.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page/displays.h"
#include "core/board/piece_shape.h"
#include "core/controller/controller_move.h"
#include "core/controller/manager.h"
#include "core/mechanisms/belt/conveyer_belt.h"
#include "core/mechanisms/fish/fish.h"
#include "core/mechanisms/jigsaw/jigsaw.h"
#include "core/mechanisms/lightning/charge_lightning.h"
#include "core/mechanisms/milk/milk_conveyer.h"

namespace core {
namespace {

/// From the top left cell of a charge lightning to its middle.
constexpr Vec3 kLightningOffset{0.38f, -0.76f, 0};

List<Cell> WayFrom(const EliminateItemData& record) {
    return WayOf({record.gridH, record.gridW}, record.pathH, record.pathW);
}

}  // namespace

// Only queues the letter. IntializeLetterListeners looks for the ice under it later, so the ice
// has to be in the grids by then.
void EliminatePage::AddOneLetter(Ref<EliminateItem> letter, ItemType letterType) {
    waiting.letters.push_back({letter, letterType});
}

// The fish hangs under the page's fishRoot, not under its bowl, and the bowl only keeps a link to
// it. The bowl must already sit in a grid, which gives the fish its place and column.
void EliminatePage::AddOneFish(Ref<EliminateItem> fishBowlItem) {
    const EliminateGrid& grid = *fishBowlItem->parentGrid;
    const Ref<Node> node = PlaceInstance(*this, EliminateConstant::ITEM_FISH, fishRoot, grid.Position());
    const auto fish = node->GetComponent<EliminateFish>();
    fish->Initialize(grid.Position(), fishRoot, grid.wIndex);
    node->SetActive(true);
    fishBowlItem->SetFish(fish);
}

void EliminatePage::AddOneWholeMagnet(Ref<EliminateItem> magnetItem, const EliminateItemData& magnetItemData) {
    waiting.magnets.push_back({magnetItem, WayFrom(magnetItemData)});
}

// The record's isFilthy travels as the isLoop of the queued piece, and InitializeMilkConveyers
// hands it to SetMilkConveyer.
void EliminatePage::AddOneWholeMilkConveyer(Ref<EliminateItem> milkConveyerItem, const EliminateItemData& record) {
    waiting.milkConveyers.push_back({milkConveyerItem, WayFrom(record), record.isFilthy});
}

// The path is used twice. The queue takes just the path cells, which get listeners in
// CreateTrainPathListeners, while the display takes the way that starts at the train's own cell,
// so that the track reaches it.
void EliminatePage::AddOneWholeTrainPath(Ref<EliminateItem> train, const List<int>& pathH, const List<int>& pathW,
                                         Ref<EliminateGrid> trainGrid) {
    waiting.trains.push_back({train, ToCells(pathH, pathW)});
    displays->trains.Add(WayOf(CellOf(*trainGrid), pathH, pathW));
}

// The outline is only noted here and appears with the display's Merge. The list in
// mechanisms.belts is what Convey goes through on each run.
void EliminatePage::AddOneWholeConveyerBeltPath(const List<int>& pathH, const List<int>& pathW,
                                                Ref<EliminateGrid> conveyerBeltGrid,
                                                Ref<EliminateConveyerBelt> conveyerBelt,
                                                const EliminateItemData& itemData) {
    displays->belts.Add(WayOf(CellOf(*conveyerBeltGrid), pathH, pathW));
    conveyerBelt->Initialize(manager, itemData, grids, displays->belts.Root());
    mechanisms.belts.push_back(conveyerBelt);
}

void EliminatePage::InitilizeOneJigSaw(const EliminateItemData& itemData, const GridTable& pageGrids) {
    mechanisms.jigsaw->InitializeOneJigsaw(itemData, pageGrids);
}

void EliminatePage::InitialItemControllers(const List<EliminateItemData>& itemControllers) {
    for (const EliminateItemData& record : itemControllers) {
        record.itemType == ItemType::Jigsaw ? InitilizeOneJigSaw(record, grids) : InitialItemController(record);
    }
    // Heaviest first, and the higher ID first among equals: (weight 2, ID 1), (5, 2), (5, 3)
    // become (5, 3), (5, 2), (2, 1). BatteryChargeLightning gives a battery to the first one that
    // still collects, so this order decides which is charged first.
    std::ranges::stable_sort(mechanisms.chargeLightnings, std::greater(),
                             [](const Ref<EliminateChargeLightning>& one) { return std::pair(one->weight, one->ID); });
}

// Makes a controller and its listeners from one record, listeners first, because the controller's
// setup needs the finished list. Parts for which no piece can be taken are skipped. The cells
// named by the record must exist, as they are used unchecked.
void EliminatePage::InitialItemController(const EliminateItemData& record) {
    const Ref<EliminateItem> controller = EliminateItem::Take(manager, record.itemType);
    if (!controller) return;

    Items listeners;
    for (const EliminateItemData& part : record.itemListeners) {
        const Ref<EliminateItem> listener = EliminateItem::Take(manager, part.itemType);
        if (!listener) continue;
        EliminateGrid& grid = *grids[part.gridH][part.gridW];
        // Only the listener's own layer is cleared here, and the old piece goes back to the
        // manager before the new one takes its place.
        if (const Ref<EliminateItem> replaced = grid.GetItemInLayer(listener->layer)) {
            manager->ReleaseItemInstance(replaced->GetNode(), replaced, replaced->itemType);
        }
        grid.ReplaceItem(listener, true, true, true);
        listener->SetItemController(controller);
        listeners.push_back(listener);
    }

    // The controller is placed even if it got no listeners, but then everything below, from its
    // listeners to its type's setup, is left out.
    controller->InitialItem(grids[record.gridH][record.gridW]);
    controller->SetSortingOrder(record.gridH, record.gridW);
    if (listeners.empty()) return;
    controller->SetItemListeners(listeners, record.controllerType);
    SetUpController(controller, record, listeners);

    // The first listener stands for them all: if it can fall, the controller gets a move that is
    // tied to it.
    if (listeners[0]->enableFall) {
        controller->SetControllerMove(std::make_shared<ControllerMove>());
        controller->GetControllerMove()->Initialize(listeners[0]);
    }
}

// Runs once the controller has its place and its listeners. Linkers and wafers are only added to
// their displays, so their pictures change with the next Merge.
void EliminatePage::SetUpController(Ref<EliminateItem> controller, const EliminateItemData& record,
                                    const Items& listeners) {
    // This comes before the switch and doesn't replace it: a collector or rocket is entered in the
    // table under its record's cell, and then still goes through the cases.
    if (record.itemType == ItemType::Collector || ShapeOf(record.itemType).kind == PieceShape::Kind::Rocket) {
        controller->SetCollector(record, grids);
        collectors[record.gridH][record.gridW] = controller;
    }
    switch (record.itemType) {
        case ItemType::Linker: return displays->linkers.Add(controller, listeners);
        case ItemType::WaferBiscuits: return displays->wafers.Add(controller, listeners);
        case ItemType::Icecream: return controller->SetIcereamTypes(record.typeState);
        case ItemType::Slots: return controller->SetSlots(record.slotsTypes);
        case ItemType::BearGenerator: return controller->SetBearGenerator(record);
        case ItemType::Bulb: return controller->SetBulbTypes(record.typeState, grids);
        case ItemType::ChargeLightning: {
            // Its record keeps the batteries in the collect count, and its weight in the width.
            const EliminateCollectData& settings = record.collectData;
            controller->GetNode()->SetPosition(GetGridPosition(record.gridH, record.gridW) + kLightningOffset);
            // Appended in the order of the records; InitialItemControllers sorts the list once all
            // of them are in.
            return mechanisms.chargeLightnings.push_back(
                controller->SetChargeLightning(settings.count, settings.width));
        }
        default: return;
    }
}

// Puts a listener on each cell of a path, in path order, after destroying the match piece that is
// in the way. The cells must exist. The piece gets its list even when that is empty, so callers
// check GetListeners before they go on.
void EliminatePage::LayListeners(const PathPiece& path, ItemType listenerType) {
    Items listeners;
    for (const Cell cell : path.cells) {
        EliminateGrid& grid = *At(grids, cell);
        if (const Ref<EliminateItem> inTheWay = grid.GetMatchItem()) inTheWay->ForceDestroy(-1, -1);
        const Ref<EliminateItem> listener = EliminateItem::Take(manager, listenerType);
        if (!listener) continue;
        grid.ReplaceItem(listener, true, false, true);
        listener->SetItemController(path.piece);
        listeners.push_back(listener);
    }
    path.piece->JustSetItemListeners(std::move(listeners));
}

void EliminatePage::CreateTrainPathListeners() {
    // Taking the queue out leaves it empty, so a second call lays nothing twice. The magnets, milk
    // conveyers and letters below are handled in the same way.
    for (const PathPiece& train : std::exchange(waiting.trains, {})) LayListeners(train, ItemType::TrainPathListener);
}

void EliminatePage::InitializeMagnets() {
    for (const PathPiece& magnet : std::exchange(waiting.magnets, {})) {
        LayListeners(magnet, ItemType::MagnetListener);
        // A magnet without listeners is neither set up nor watched as a shrinking piece.
        if (magnet.piece->GetListeners().empty()) continue;
        magnet.piece->SetMagnet();
        AddOneShrinkingPiece(magnet.piece);
    }
}

void EliminatePage::InitializeMilkConveyers() {
    for (const PathPiece& conveyer : std::exchange(waiting.milkConveyers, {})) {
        LayListeners(conveyer, ItemType::MilkConveyerListener);
        if (conveyer.piece->GetListeners().empty()) continue;
        mechanisms.milkConveyers.push_back(conveyer.piece->SetMilkConveyer(conveyer.isLoop));
    }
}

// Ties each letter to the ice it covers. The letter's grid is the corner of a rectangle as large
// as its type's shape, and cells without a grid or without ice are passed over: a letter of two
// cells with ice on one gets one listener. With no ice at all it gets no listeners, only a warning
// in the log.
void EliminatePage::IntializeLetterListeners() {
    for (const auto& [letter, type] : std::exchange(waiting.letters, {})) {
        const EliminateLayer iceLayer = LayerOf(ItemType::UnderGrass1);
        const Cell corner = CellOf(*letter->parentGrid);
        Items listeners;
        for (const Cell cell : RectangleCells(corner, ShapeOf(type).columns, ShapeOf(type).rows)) {
            const Ref<EliminateGrid> grid = At(grids, cell);
            const Ref<EliminateItem> ice = grid ? grid->GetItemInLayer(iceLayer) : nullptr;
            // The layer may hold other pieces too, so the type is checked as well.
            if (!ice || !IsBetween(ice->GetItemType(), ItemType::UnderGrass1, ItemType::UnderGrass2)) continue;
            ice->SetItemController(letter);
            listeners.push_back(ice);
        }
        if (listeners.empty()) {
            Log::Warning("<color=red>冰下果冻小熊[{},{}]没有覆盖的冰块！</color>", corner.h, corner.w);
        } else {
            letter->SetItemListeners(std::move(listeners), type);
        }
    }
}

}  // namespace core
