#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/board/clap_board.h"
#include "core/board/enums.h"
#include "core/board/item_type.h"
#include "core/board/portal.h"
#include "core/board/spawn.h"
#include "core/board/table.h"
#include "core/prelude.h"

namespace core {

class EliminateExit;
class EliminateGridBackground;
struct EliminateExitData;
struct EliminateGridData;
struct EliminateItemData;
struct EliminatePortalData;
struct MatchInfor;

/// A cell into which pieces may fall from another.
struct NextGrid {
    Ref<EliminateGrid> grid;
    bool straight = false;  ///< It shares a row or a column with the cell that they leave.
};

/// One cell of a page: nine layers of pieces, its gravity, and the spawners, exits, portal and walls on its sides.
/// The `Middle` layer holds the match piece; pieces above it are covers.
class EliminateGrid : public Component {
public:
    using Slots = Array<Ref<EliminateItem>, 9>;
    using ItemList = List<Ref<EliminateItem>>;

    // Set-up (cell/setup.cpp). The page runs each step for all its cells before the next; gravity works after the last.

    void PreInitialize(Ref<EliminatePage> page, const EliminateGridData& gridData);
    void InitialGrid(const EliminateGridData& gridData, const GridTable& grids);
    void InitialPortal(const EliminatePortalData& portalData, const GridTable& grids);
    void InitialClapBoards(const Array<EliminateClapBoardData, 4>& clapBoardDatas, const GridTable& grids);
    void SetGridBackground(Ref<EliminateGridBackground> tile) { background = tile; }

    Ref<EliminatePage> GetParentPage() const { return parentPage; }
    /// The node under which the pieces of a layer hang.
    Ref<Node> GetLayerRoot(EliminateLayer layer);
    Vec3 Position() const { return OwnNode().Position(); }

    // Slots (cell/grid.cpp)

    Ref<EliminateItem> GetMatchItem() const { return GetItemInLayer(EliminateLayer::Middle); }
    Ref<EliminateItem> GetItemInLayer(EliminateLayer layer) const { return items[static_cast<int>(layer)]; }
    const Slots& GetAllItems() const { return items; }
    Ref<EliminateItem> GetTopCoverItem() const;
    bool IsGridEmpty() const;

    void InitialItem(Ref<EliminateItem> item);
    /// Overwrites the slot of the piece's layer. The flags: set the piece up afresh, put it exactly on the cell,
    /// refresh the fall maps.
    void ReplaceItem(Ref<EliminateItem> item, bool shouldReset, bool shouldResetTrans, bool shouldFrush);
    /// Says whether the piece was in the cell.
    bool RemoveItem(Ref<EliminateItem> item, bool shouldFrush);
    /// Places a new piece in its own layer and plays its birth.
    void Born(Ref<EliminateItem> bornItem, bool isPropBorn, bool shouldLock);

    // What may happen here (cell/queries.cpp)

    bool CanSwitch() const;
    bool CanDoubleTap() const;
    bool CanMatch() const;
    bool CanMatchWithNoBusyInfor() const;
    bool CanBorn() const { return !GetTopCoverItem(); }
    bool EnableGenerateItem() const;
    bool EnableDye() const { return varyType != ItemType::None; }
    /// The match piece, when this cell is about to consume it.
    Ref<EliminateItem> DyeItem() const;
    bool ExistLineStopper() const;
    bool ExistOverMiddleDestroyItem() const;
    /// Whether some piece is busy. `IsGridBusy` goes on using the answer.
    bool IsGridBusyWithNoMissleInfo();
    bool IsGridBusy() const { return isGridBusyWithNoMissleInfo || missleLock || IsFallLocked(); }
    bool ExistGrass() const;
    bool FreezeGrassSpread() const;
    bool CanSpreadGrass() const;
    bool ExistVirus() const { return static_cast<bool>(FindItem(ItemType::Virus)); }
    bool ExistNotDestroyedVirus() const { return ExistLiving(ItemType::Virus); }
    bool CanVirusSpread() const;
    bool ExistPlasticine() const { return static_cast<bool>(FindItem(ItemType::Plasticine)); }
    bool ExistNotDestroyedPlasticine() const { return ExistLiving(ItemType::Plasticine); }
    bool CanPlasticineSpread() const;
    /// The match piece, when a colour ball taking this colour can pick it.
    Ref<EliminateItem> TryExchangeShine(ItemType itemType) const;

    // The pieces that a hit reaches, topmost first. The caller then hits them.

    /// The cell is matched, or hit on its own.
    ItemList TryNormalDestroy(ItemType destroyItemType) const;
    /// The cell lies in the area of a special piece.
    ItemList TryPropDestroy(ItemType destroyItemType) const;
    /// A neighbour was matched.
    ItemList TryEliminateInfluenceDestroy(ItemType itemType) const;
    /// A neighbour was hit by a special piece.
    ItemList TryPropInfluenceDestroy(ItemType itemType) const;
    /// A neighbour of this type was destroyed. Covers give no shelter, and the lowest piece comes first.
    ItemList TryItemDestroyInfluence(ItemType itemType) const;

    // What happens here (cell/grid.cpp)

    /// Says whether grass was laid.
    bool SpreadGrass();
    /// Pushes the pieces away from a blast.
    void Wave(Vec3 influenceCenter, float influenceFactor, float delay);
    void ShowGridEffect();
    void Clicked();
    /// `neighborGrid` is null for a drag off the board or into a hole.
    void SwitchFail(Vec3 endPosition, Ref<EliminateGrid> neighborGrid);

    void OnOneInteractionDoneBeforeReaction();
    void OnOneInteractionDoneAfterReaction();
    void OnOneInteractionReactionDone();
    void OnOneInteractionDone();
    /// Stops the routines of the cell and of its pieces.
    void StopCoroutines();

    // Locks and switches

    /// Marks the cell as the target of a flight; `record` also counts the flight.
    void MissleLock(bool shouldLock, bool record);
    bool IsMissleLock() const { return missleLock; }
    int MissleLockCount() const { return missleLockCount; }
    void GenerateLock(bool shouldLock) { generateLock = shouldLock; }
    bool IsGenerateLock() const { return generateLock; }
    void SetEnableInDisableOut(bool value) { enableInDisableOut = value; }
    bool EnableInDisableOut() const { return enableInDisableOut; }
    void SetEnableSwitch(bool value) { enableSwitch = value; }
    void SetEnableDoubleTap(bool value) { enableDoubleTap = value; }
    void SetConveryBelt(bool value) { existConveyBelt = value; }
    bool ExistConveyBelt() const { return existConveyBelt; }

    // Gravity (cell/gravity.cpp)

    EliminateDirection GetCurrentDirection() const { return direction; }
    void ChangeDirection(EliminateDirection value) { direction = value; }
    /// In the order of the level, without those that walls cut off. Empty for a cell that pieces cannot leave.
    const List<NextGrid>& GetNextGrids() const;
    /// Refreshes the fall maps, which the next four read.
    void OnItemChanged();
    bool IsFallFreezed() const { return isFallFreezed; }
    bool CanFallFrom() const { return canFallFrom; }
    bool CanFallTo(EliminateLayer layer) const { return !IsFallLocked() && CanFallToWithNoFallLock(layer); }
    bool CanFallToWithNoFallLock(EliminateLayer layer) const { return canFallTo[static_cast<int>(layer)]; }
    const Slots& GetGridFallItems() const { return items; }

    /// A positive time lengthens the fall lock, or replaces one set with the largest float. Any other counts the lock
    /// down by a frame, and the answer is true when that ends it.
    bool FallLockCountDown(float newCountDown);
    void ForceSetFallLockCountDown(float newCountDown) {
        fallLockCountDown = newCountDown;
        if (IsFallLocked()) locksSet.fetch_add(1, std::memory_order_relaxed);
    }
    float GetFallLockCountDown() const { return fallLockCountDown; }
    bool IsFallLocked() const { return fallLockCountDown > 0; }
    /// How many times a fall lock has been set on any cell: a board none of whose cells was locked has none still
    /// while this stays the same.
    static std::uint64_t LocksSet() { return locksSet.load(std::memory_order_relaxed); }

    /// A falling piece arrives; it keeps its place in the world.
    Ref<EliminateItem> FallTo(Ref<EliminateItem> fallItem);
    Ref<EliminateItem> LeaveFrom(Ref<EliminateItem> fallItem, float leavingSpeed);
    /// The speed of the last piece that fell out; 0 after any other removal.
    float Speed() const { return speed; }

    /// The spawner that feeds the current direction, or null.
    Ref<EliminateSpawn> GetSpawner() const { return SpawnerFor(direction); }
    bool ExistSpawner() const { return ExistSpawner(direction); }
    bool ExistSpawner(EliminateDirection side) const { return static_cast<bool>(SpawnerFor(side)); }
    bool CanSpawn(ItemType itemType) const;
    /// Empty without a spawner, or when it has nothing to give.
    ItemList Spawn(Ref<EliminateGrid> spawnedToGrid);
    void AddPrePageItems(List<EliminateSpawn::OneGridItems> prePageItems, EliminateDirection side);

    /// Where the piece leaves the board, when an exit in the current direction takes it.
    std::optional<Vec3> Exit(Ref<EliminateItem> exitItem) const;
    std::optional<Vec3> Exit(ItemType itemType) const;
    std::optional<PortalRoute> ExistPortal() const;
    void RemovePortal() { isPortalRemoved = true; }

    // Walls (cell/walls.cpp)

    bool ExistClapBoard(EliminateDirection side) const { return static_cast<bool>(OnSide(clapBoards, side)); }
    void AddClapBoard(Ref<EliminateClapBoard> clapBoard, EliminateDirection side);
    /// The sides whose walls a blast breaks.
    List<EliminateDirection> CoveredClapBoard(const BlastCoverage& outOfRangeMap) const;
    /// Breaks every wall of the cell. The callback gets each wall's node before it is released.
    void RemoveClapBoard(const Action<Ref<Node>>& onOneClapboardDestroyed);
    void RemoveClapBoard(const List<EliminateDirection>& sides, const Action<Ref<Node>>& onOneClapboardDestroyed);
    /// Only forgets the wall on one side.
    void RemoveClapBoard(EliminateDirection side);
    /// Works out anew which neighbours the walls cut off.
    void FrushClapboardInfluence();
    void FrushNeighborClapboardInfluence();

    // The planner's share (cell/plan.cpp)

    void SetDynamicStrategyItemIDs(List<int> itemIDList) { dynamicStrategyItemIDList = std::move(itemIDList); }
    /// Whether the piece is the next one planned here. Both are true in a cell without a plan.
    bool IsDynamicStrategyItemIDMatch(int itemID) const;
    bool IsDynamicStrategyItemIDExist(int itemID) const;
    bool RemoveDynamicStrategyItemID(int itemID) { return dynamicStrategyItemIDList.Remove(itemID); }
    void ResetSpawnerDynamicStrategyItems();
    void SetDynamicStrategySyntheticProp(List<std::shared_ptr<MatchInfor>> propMatchInforList);
    std::shared_ptr<MatchInfor> GetDynamicStrategySyntheticPropMatchInfor() const;
    /// Ticks off the first planned match, here or in all its cells. False when it was planned to make something else.
    bool RemoveDynamicStrategySyntheticProp(ItemType propType, bool shouldRemoveWholeShape);

    int hIndex = 0;  ///< The row, from the bottom.
    int wIndex = 0;  ///< The column, from the left.
    int weight = 0;  ///< Breaks ties for missiles and the planner.
    Ref<EliminatePage> parentPage;
    Ref<EliminateManager> manager;
    Slots items{};  ///< Change it only through the operations above, which keep the fall maps right.
    Ref<EliminateGridBackground> background;
    ItemType varyType = ItemType::None;                       ///< The cell consumes match pieces of this type.
    EliminateDirection direction = EliminateDirection::Down;  ///< The way in which pieces fall.

    bool enableSwitch = true;
    bool enableDoubleTap = true;
    bool enableInDisableOut = false;  ///< Pieces fall in but not out, and count as covered.
    bool existConveyBelt = false;
    bool generateLock = false;  ///< A generated piece is flying here.
    bool missleLock = false;
    int missleLockCount = 0;
    bool isFallFreezed = false;
    bool canFallFrom = false;

    List<int> dynamicStrategyItemIDList;  ///< The planned pieces that will pass through, in order.
    List<std::shared_ptr<MatchInfor>> dynamicStrategySyntheticPropMatchInforList;

private:
    template <class T>
    using PerSide = Array<Ref<T>, 4>;

    template <class T>
    static Ref<T> OnSide(const PerSide<T>& table, EliminateDirection side) {
        return side == EliminateDirection::None ? nullptr : table[static_cast<int>(side)];
    }
    Ref<EliminateSpawn> SpawnerFor(EliminateDirection side) const { return OnSide(spawners, side); }
    void Hold(Ref<EliminateItem> item);

    void InitialNextGrids(const EliminateGridData& gridData, const GridTable& grids);
    void InitialOneItem(const EliminateItemData& record, const GridTable& grids);
    void RegisterPath(Ref<EliminateItem> item, const EliminateItemData& record, const GridTable& grids);
    void SetUpByType(Ref<EliminateItem> item, const EliminateItemData& record, const GridTable& grids);
    void InitialSpawners(const Array<EliminateSpwanData, 4>& spawnDatas);
    void InitialExits(const Array<EliminateExitData, 4>& exitDatas);

    Ref<EliminateItem> FindItem(ItemType type) const;
    bool ExistLiving(ItemType type) const;
    Routine GrowGrass();

    Ref<EliminateGrid> Neighbour(int dh, int dw) const;
    bool ClapBoardStopped(int dh, int dw) const;
    void BreakClapBoard(EliminateDirection side, const Action<Ref<Node>>& onDestroyed);

    float fallLockCountDown = -1;  ///< Seconds for which nothing falls in or out.
    static inline std::atomic<std::uint64_t> locksSet{0};

    Array<Ref<Node>, 9> gridRoots{};
    PerSide<EliminateSpawn> spawners{};  ///< By the direction that they feed.
    PerSide<EliminateExit> exits{};
    PerSide<EliminateClapBoard> clapBoards{};
    Ref<EliminatePortal> portal;
    bool isPortalRemoved = false;

    Array<Array<Ref<EliminateGrid>, 3>, 4> directionGrids{};  ///< The level's next cells for each direction.
    Array<List<NextGrid>, 4> enabledDirGrids{};               ///< Those that no wall cuts off.
    Array<bool, 9> canFallTo{};
    float speed = 0;
    bool isGridBusyWithNoMissleInfo = false;
    bool grassSpreaded = false;
};

inline Cell CellOf(const EliminateGrid& grid) {
    return {grid.hIndex, grid.wIndex};
}

}  // namespace core
