#pragma once

#include <deque>
#include <memory>

#include "core/board/item_type.h"
#include "core/board/table.h"

namespace core {

class EliminateSpawn;
struct MatchInfor;
struct RGrid;

/// A piece of the model: one that is on the board, or one that a spawner is to give.
struct RItem {
    RItem(int id, const EliminateItem& piece, const EliminateGrid& grid);
    RItem(int id, const EliminateSpawn& spawner);
    RItem(int id, ItemType propType) : ID(id), itemType(propType), enableMatch(false) {}

    /// Its colour is still to be chosen.
    bool IsOpen() const { return itemType == ItemType::None; }
    void Fix(ItemType type);

    int ID = -1;
    ItemType itemType = ItemType::None;
    ItemType syntheticType = ItemType::None;       ///< The special piece that it turns into.
    ItemType interSyntheticType = ItemType::None;  ///< The special piece of the swap that it is kept for.
    List<ItemType> spawnItemTypes;                 ///< What an open piece may still become.
    bool enableMatch = true;
    RGrid* finalFallToGrid = nullptr;  ///< Where an open piece lies.
};

/// A cell of the model. Its main road is the straight way down, and its side roads are the slanted ones.
struct RGrid {
    enum class FromPathType {
        None,
        SubHead,            ///< The first cell of a main road that only a side road feeds.
        FromStraight,       ///< Further down such a road.
        FromSpawnStraight,  ///< On a spawner's main road.
    };

    Cell cell;
    Ref<EliminateGrid> grid;
    Ref<EliminateSpawn> spawner;
    bool freezeMatch = false;
    bool enableFall = true;

    RGrid* mainRoad = nullptr;
    RGrid* mainPreRoad = nullptr;
    List<RGrid*> subRoads;
    List<RGrid*> subPreRoads;
    FromPathType fromPathType = FromPathType::None;
    int toSubHeadCount = 0;  ///< The roads that branch off between its own road's head and here.
    int weight = -1;         ///< Grows in the direction of the fall.

    RItem* rItem = nullptr;
    List<RItem*> passItems;    ///< The pieces that fall into it or through it, in order.
    List<RItem*> spawnRItems;  ///< Those that its spawner gives, in order.
    List<std::shared_ptr<MatchInfor>> matchInfors;
};

/// Gives every cell its weight. `cells` are in rows from the bottom left. The roads may run in circles.
void WeighRoads(const List<RGrid*>& cells);

/// A light copy of a page, on which cascades are tried out. It lasts for one rehearsal.
class RehearsalBoard {
public:
    /// Numbers the page's pieces, and later those to be spawned, on from `lastID`.
    RehearsalBoard(const GridTable& grids, int& lastID);
    RehearsalBoard(const RehearsalBoard&) = delete;

    /// In rows from the bottom left. A cell whose content neither falls nor matches is left out.
    const List<RGrid*>& Cells() const { return cells; }
    /// Null off the board or outside the model; for a piece, also in an empty cell.
    RGrid* GridAt(Cell cell) const { return At(rGrids, cell); }
    RItem* ItemAt(Cell cell) const { return GridAt(cell) ? GridAt(cell)->rItem : nullptr; }

    /// Fills every empty cell that a piece can reach. What the spawners give is open.
    void Fall();

    /// Takes a colour out of the choices of the open pieces around a cell.
    void DeleteNeighbor(Cell center, ItemType type);
    /// Colours the open pieces that fall ahead of a known one, so that they make no match while it is on its way.
    void FixForerunners();
    /// Colours every open piece so that it makes no match.
    void MutualSetGrids();

    /// Tells the real cells which pieces pass and which shapes form, and their spawners what to give.
    void WritePlan() const;

private:
    void AddCell(Ref<EliminateGrid> grid);
    void InitializeRoad(RGrid& from);
    RItem* PullInto(RGrid& to, Board<bool>& isSearched);
    ItemType MutualExclusionRandomType(const RGrid& at) const;

    int& lastID;
    // These two own the model, and never move what they hold.
    std::deque<RGrid> gridStore;
    std::deque<RItem> itemStore;

    Board<RGrid*> rGrids{};
    List<RGrid*> cells;
    List<RGrid*> fallOrder;  ///< From where pieces end up towards where they come from.
};

}  // namespace core
