#pragma once

#include <array>
#include <optional>

#include "tools/player/areas.h"
#include "tools/player/entries.h"
#include "tools/player/level_progress.h"

namespace tools {

/// Whether there is an entry, and its piece still exists.
inline bool IsLive(const Entry* entry) {
    return entry && entry->IsLive();
}

/// One layer of the board, with an entry for each cell that holds a piece.
template <class T>
class SnapshotGrid {
public:
    /// Null for an empty cell and outside the grid. The pointer lasts until the next snapshot.
    const T* operator[](core::Cell cell) const {
        return IsInGrid(cell) && entries[Index(cell)] ? &*entries[Index(cell)] : nullptr;
    }

    /// Row by row from the bottom left.
    void ForEach(auto visit) const {
        for (const std::optional<T>& entry : entries)
            if (entry) visit(*entry);
    }

    int CountLive(core::ItemType type) const {
        int count = 0;
        ForEach([&](const T& entry) { count += entry.itemType == type && entry.IsLive(); });
        return count;
    }

private:
    friend class BoardSnapshot;

    static int Index(core::Cell cell) { return cell.h * kGridWidth + cell.w; }

    engine::Ref<engine::Node> pageObject;
    std::array<std::optional<T>, kGridHeight * kGridWidth> entries;
};

/// The board as the automatic player sees it. It is read from the scene, not from the game's model, so it knows no
/// more than a person does, and sometimes less: walls, portals and the way that pieces fall are not in it.
class BoardSnapshot {
public:
    BoardSnapshot(const Weights& weights, const LevelProgress& progress) : weights(weights), progress(progress) {}
    BoardSnapshot(const BoardSnapshot&) = delete;

    /// Finds the layers of the page on show.
    void GetPageObject();
    /// Reads every layer again.
    void Rebuild();

    /// Whether every piece sits on its cell.
    bool AllItemStopping() const;
    /// Whether something lies, or until now lay, on the cell's piece.
    bool IsCovered(core::Cell cell) const { return topItem[cell] || topItemTableCloth[cell]; }
    bool HaveAnyObstaic(core::Cell cell) const;
    bool GamingHaveMissile() const { return middleItem.CountLive(core::ItemType::Missle) > 0; }
    /// Whether a rocket or a blanket on the board collects this colour.
    bool HaveRocketOrBlanker(core::ItemType color) const;
    /// Logs the middle layer's types, and points out the yellow rockets.
    void TestRocket() const;

    const Weights& weights;
    const LevelProgress& progress;

    SnapshotGrid<MiddleItem> middleItem;
    SnapshotGrid<Entry> bottomItem;
    SnapshotGrid<Entry> topItem;
    SnapshotGrid<TopItemTableCloth> topItemTableCloth;
    SnapshotGrid<Entry> bottomGrassItem;

private:
    /// Which piece stands for a cell that holds several.
    enum class Keep { First, Last };

    template <class T>
    void Read(SnapshotGrid<T>& grid, Keep keep, const auto&... extra);
    void FavourCellsUnderDoughnuts();
};

}  // namespace tools
