#pragma once

#include <limits>

#include "core/board/table.h"
#include "core/rules/targeting/item_weight.h"

namespace core {

/// Works out what a missile would gain on each cell of the page as it stands. Make one for each question.
class CellValuer {
public:
    /// The value of a hole, and of a cell that the tutorial keeps missiles from.
    static constexpr int kOutOfReach = -100000;

    /// With `ignoreUnderGrass` the missile carries no grass, and so gains nothing from a bare cell.
    CellValuer(Ref<EliminateManager> manager, const GridTable& grids, const EliminateItemWeight& weights,
               bool ignoreUnderGrass);

    /// Values every cell, starting from `base`.
    void CountAll(int base = 0);
    /// After `CountAll`, adds what a line or a bomb would reach from each cell. Other types add nothing.
    void AddPayload(ItemType payload);
    const Board<int>& Priorities() const { return priority; }
    /// The highest value reached on the way, which a cell may have lost again.
    int Maximum() const { return maximum; }

    /// Values one cell on its own.
    int CountOne(Cell cell);

private:
    /// A cell's share of a piece that takes only one hit from a reaction, and so counts once within an area.
    struct LimitedShare {
        Cell cell;
        Ref<EliminateItem> controller;
        int amount;
    };

    /// Where a piece that is to fall off the board stands.
    struct Footing {
        Ref<EliminateGrid> lowest;
        int wMin;
        int wMax;
    };

    bool InReach(Cell cell) const;
    int& PriorityOf(Cell cell) { return priority[cell.h][cell.w]; }
    void ResetMaximum();
    void ResetMaximumOverCells();

    int CountOneGridPriority(Cell cell);
    bool IsWanted(Ref<EliminateItem> item) const;
    void RecordShare(Cell cell, Ref<EliminateItem> controller, int amount);

    static Footing GetControllerDownGrid(Ref<EliminateItem> controller, Ref<EliminateGrid> grid);
    int CountFallingGoal(Ref<EliminateItem> item, Ref<EliminateGrid> grid, int layer);
    void RaiseFallPath(const Footing& footing, int weight);

    void AddLinePayload(int Cell::*line);
    void AddBombPayload();
    int AreaValue(Cell centre, const Board<int>& unsharedValues) const;

    Ref<EliminateManager> manager;
    const GridTable& grids;
    const EliminateItemWeight& weights;
    bool ignoreUnderGrass;
    const Board<bool>* tutoralLocks;
    List<ItemType> collectorTypes;

    Board<int> priority{};
    int maximum = std::numeric_limits<int>::min();
    Board<bool> visited{};      ///< The lowest cells of the falling goals that have been dealt with.
    List<LimitedShare> shares;  ///< In the order of the cells.
};

}  // namespace core
