/*
 * Builds a light model of the real cells and simulates falling on it. Cells are copied first, then
 * joined by roads, then weighed and sorted, and Fall pulls pieces along those roads into empty
 * cells. On the way it records which pieces pass each cell and which ones each spawner gives. The
 * colouring methods rely on these records and on where open pieces lie, and WritePlan finally
 * copies the records to the real cells and spawners.
 */
#include "core/controller/planning/rehearsal_board.h"

#include <span>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"

namespace core {
namespace {

constexpr Cell kNeighborIndex[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
/// The cells that make a line of three with a cell, and those that make a square with it.
constexpr Cell kSameCouples[][2] = {{{2, 0}, {1, 0}}, {{1, 0}, {-1, 0}}, {{-1, 0}, {-2, 0}},
                                    {{0, 2}, {0, 1}}, {{0, 1}, {0, -1}}, {{0, -1}, {0, -2}}};
constexpr Cell kSameTripples[][3] = {
    {{1, 0}, {1, 1}, {0, 1}}, {{0, 1}, {-1, 1}, {-1, 0}}, {{-1, 0}, {-1, -1}, {0, -1}}, {{0, -1}, {1, -1}, {1, 0}}};

bool IsItemAlive(const Ref<EliminateItem>& item) {
    return item && item->IsAlive();
}

bool HoldsLiving(const EliminateGrid& grid, auto holds) {
    return std::ranges::any_of(grid.GetAllItems(),
                               [&](const Ref<EliminateItem>& item) { return IsItemAlive(item) && holds(*item); });
}

bool IsGridEnableFall(const EliminateGrid& grid) {
    if (grid.EnableInDisableOut() || HoldsLiving(grid, std::mem_fn(&EliminateItem::FreezeFall))) return false;
    // A cell without a living piece still lets others through.
    return !IsItemAlive(grid.GetMatchItem()) || grid.GetMatchItem()->enableFall;
}

/// A cover that falls with its piece freezes that piece, and not the cell.
bool IsGridFreezeMatch(const EliminateGrid& grid, bool enableFall) {
    return HoldsLiving(
        grid, [&](const EliminateItem& item) { return item.freezeMatch && (!item.enableFall || !enableFall); });
}

bool WeightRGridSort(const RGrid* a, const RGrid* b) {
    // The position breaks ties, so cells of equal weight have one fixed order: the higher row
    // first, then the greater column.
    return std::tie(a->weight, a->cell.h, a->cell.w) > std::tie(b->weight, b->cell.h, b->cell.w);
}

/// The side road that most pieces have taken is tried first.
bool WeightNextRoadSort(const RGrid* a, const RGrid* b) {
    return std::tuple(a->passItems.size(), a->cell.h, a->cell.w) >
           std::tuple(b->passItems.size(), b->cell.h, b->cell.w);
}

template <class T>
List<T> FieldOfEach(const List<RItem*>& items, T RItem::*field) {
    List<T> values;
    values.reserve(items.size());
    for (const RItem* item : items) values.push_back(item->*field);
    return values;
}

}  // namespace

RItem::RItem(int id, const EliminateItem& piece, const EliminateGrid& grid) : ID(id), itemType(piece.GetItemType()) {
    const auto isCarriedCover = [](const Ref<EliminateItem>& item) {
        return item && item->freezeMatch && item->enableFall;
    };
    // A cover that falls along keeps its piece from matching wherever it goes, so this is stored
    // with the piece. A cover that stays put is stored with the cell, as freezeMatch.
    enableMatch = piece.enableMatch && std::ranges::none_of(grid.GetAllItems(), isCarriedCover);
}

// Starts open, because itemType keeps its default of None until Fix sets a colour.
RItem::RItem(int id, const EliminateSpawn& spawner) : ID(id), spawnItemTypes(spawner.GetCanDynamicSpawnTypes()) {}

void RItem::Fix(ItemType type) {
    itemType = type;
    // If the type is None, the piece stays open, but without this cell FixForerunners passes over
    // it until it falls again.
    finalFallToGrid = nullptr;
}

RehearsalBoard::RehearsalBoard(const GridTable& grids, int& lastID) : lastID(lastID) {
    for (const Cell cell : kAllCells) {
        if (const Ref<EliminateGrid> grid = At(grids, cell)) AddCell(grid);
    }
    // Roads can be joined only after all cells are added, since a link to a cell that is not yet
    // in rGrids would be dropped. The weights in turn need the finished roads.
    for (RGrid* cell : cells) {
        if (cell->enableFall) InitializeRoad(*cell);
    }
    WeighRoads(cells);
    // Sorted as a copy, because cells must stay in rows from the bottom left.
    fallOrder = cells;
    std::ranges::sort(fallOrder, WeightRGridSort);
}

void RehearsalBoard::AddCell(Ref<EliminateGrid> grid) {
    const Ref<EliminateItem> piece = IsItemAlive(grid->GetMatchItem()) ? grid->GetMatchItem() : nullptr;
    const bool enableFall = IsGridEnableFall(*grid);
    const bool freezeMatch = IsGridFreezeMatch(*grid, enableFall);
    // A cell that cannot fall is still kept if its piece can match where it lies.
    if (!enableFall && (freezeMatch || (piece && !piece->enableMatch))) return;

    RGrid& added = gridStore.emplace_back();
    added.cell = CellOf(*grid);
    added.grid = grid;
    added.spawner = grid->GetSpawner();
    added.freezeMatch = freezeMatch;
    added.enableFall = enableFall;
    if (piece) {
        added.rItem = &itemStore.emplace_back(++lastID, *piece, *grid);
        // The real piece gets the same number as its copy, so that the ID lists from WritePlan can
        // refer to it.
        piece->SetDynamicStrategyID(lastID);
    }
    rGrids[added.cell.h][added.cell.w] = &added;
    cells.push_back(&added);
}

void RehearsalBoard::InitializeRoad(RGrid& from) {
    const auto link = [&](const EliminateGrid& grid, bool isStraight) {
        RGrid* to = GridAt(CellOf(grid));
        if (!to) return;
        if (isStraight && !from.mainRoad) {
            from.mainRoad = to;
            to->mainPreRoad = &from;
        } else {
            from.subRoads.push_back(to);
            to->subPreRoads.push_back(&from);
        }
    };
    // The portal is linked first, so it takes the main road, and a straight neighbour then becomes
    // a side road.
    if (const std::optional<PortalRoute> portal = from.grid->ExistPortal()) link(*portal->outterGrid, true);
    for (const NextGrid& next : from.grid->GetNextGrids()) link(*next.grid, next.straight);
}

void RehearsalBoard::Fall() {
    // Starting where pieces end up lets a column close in one pass: with the lowest of three cells
    // empty, it takes the middle piece, and the middle cell, now empty, then takes the top one.
    for (RGrid* cell : fallOrder) {
        if (cell->rItem) continue;
        Board<bool> isSearched{};
        cell->rItem = PullInto(*cell, isSearched);
        if (cell->rItem && cell->rItem->IsOpen()) cell->rItem->finalFallToGrid = cell;
    }
}

/// Looks up the roads, depth first, for a piece to bring down to a cell. A cell that gave none would give none a second
/// time, so each is searched once; that also ends the search on a circular road.
RItem* RehearsalBoard::PullInto(RGrid& to, Board<bool>& isSearched) {
    if (std::exchange(isSearched[to.cell.h][to.cell.w], true)) return nullptr;
    // Taking a resting piece empties its cell, which is filled in turn when the loop in Fall comes
    // to it.
    if (to.rItem) return std::exchange(to.rItem, nullptr);
    // A spawner always has a piece to give, so the search ends here. The piece goes into
    // spawnRItems of this cell, and into passItems only of the cells below it on the way down.
    if (to.spawner) return to.spawnRItems.emplace_back(&itemStore.emplace_back(++lastID, *to.spawner));

    RItem* found = to.mainPreRoad ? PullInto(*to.mainPreRoad, isSearched) : nullptr;
    if (!found) {
        // Sorted anew on each search, because the numbers of passed pieces change as the board
        // fills.
        std::ranges::sort(to.subPreRoads, WeightNextRoadSort);
        for (int i = 0; !found && i < to.subPreRoads.Count(); ++i) found = PullInto(*to.subPreRoads[i], isSearched);
    }
    if (found) to.passItems.push_back(found);
    return found;
}

void RehearsalBoard::DeleteNeighbor(Cell center, ItemType type) {
    for (const Cell step : kNeighborIndex) {
        // This can take away the last choice. The piece then stays open, and MutualSetGrids skips
        // it.
        if (RItem* item = ItemAt(center + step); item && item->IsOpen()) std::erase(item->spawnItemTypes, type);
    }
}

void RehearsalBoard::FixForerunners() {
    for (const RGrid* cell : cells) {
        bool isFollowedByKnown = false;
        // Walks from the last piece to the first, so the flag tells whether a known piece comes
        // later. In the order open, known, open, only the first open piece is coloured.
        for (int i = cell->passItems.Count() - 1; i >= 0; --i) {
            RItem& item = *cell->passItems[i];
            if (!item.IsOpen()) {
                isFollowedByKnown = true;
            } else if (isFollowedByKnown && item.finalFallToGrid) {
                item.Fix(MutualExclusionRandomType(*item.finalFallToGrid));
            }
        }
    }
}

void RehearsalBoard::MutualSetGrids() {
    for (const RGrid* cell : cells) {
        RItem* item = cell->rItem;
        if (item && item->IsOpen() && !item->spawnItemTypes.empty()) item->Fix(MutualExclusionRandomType(*cell));
    }
}

/// One of the piece's choices that makes no match where it lies; any of them when all would. `None` leaves the choice
/// to its spawner.
ItemType RehearsalBoard::MutualExclusionRandomType(const RGrid& at) const {
    const List<ItemType>& all = at.rItem->spawnItemTypes;
    if (all.empty()) {
        if (at.grid->manager->enableLog) {
            Log::Info("<color=red>rGrids[{0},{1}]无法设置元素生成类型</color>", at.cell.h, at.cell.w);
        }
        return ItemType::None;
    }

    List<ItemType> harmless = all;
    // Cells that are empty, open or outside the model read as None.
    const auto typeAt = [&](Cell step) {
        const RItem* item = ItemAt(at.cell + step);
        return item ? item->itemType : ItemType::None;
    };
    const auto avoidCompleting = [&](std::span<const Cell> steps) {
        const ItemType type = typeAt(steps.front());
        // Two equal neighbours in a couple rule out their colour, while two different ones rule
        // out nothing, since this piece could not complete that line.
        if (std::ranges::all_of(steps, [&](Cell step) { return typeAt(step) == type; })) std::erase(harmless, type);
    };
    for (const auto& couple : kSameCouples) avoidCompleting(couple);
    for (const auto& tripple : kSameTripples) avoidCompleting(tripple);

    const List<ItemType>& choices = harmless.empty() ? all : harmless;
    return choices[Random::Range(0, choices.Count())];
}

void RehearsalBoard::WritePlan() const {
    for (const RGrid* cell : cells) {
        cell->grid->SetDynamicStrategyItemIDs(FieldOfEach(cell->passItems, &RItem::ID));
        cell->grid->SetDynamicStrategySyntheticProp(cell->matchInfors);
        // Only PullInto fills this list, and only where there is a spawner, so the check also
        // keeps the call below from using a null one.
        if (cell->spawnRItems.empty()) continue;
        // Both lists come from the same pieces in the same order, so an ID and its type share an
        // index. A piece left open passes on None.
        cell->spawner->SetDynamicStrategyGenerateItems(FieldOfEach(cell->spawnRItems, &RItem::ID),
                                                       FieldOfEach(cell->spawnRItems, &RItem::itemType));
    }
}

}  // namespace core
