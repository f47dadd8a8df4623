#pragma once

#include <string>

#include "core/board/item_type.h"
#include "core/board/table.h"

namespace core {

/// Estimates the work left on a page's goals, in hits and in cells to travel. A goal's own count would hide that a box
/// has five lives, or that a doughnut is far from its exit.
class GoalWork {
public:
    /// No way to an exit counts for more.
    static constexpr int kLongestPath = 100;

    GoalWork(const GridTable& grids, Ref<EliminateGamingUI> gamingUI) : grids(grids), gamingUI(gamingUI) {}

    /// One estimate for each goal, in the screen's order.
    List<int> OfEachGoal() const;
    int Of(ItemType goal) const;
    /// The steps along the roads to an exit that takes the type; where none leads there, the plain distance.
    int ItemToExitPathLength(ItemType type, Ref<EliminateGrid> start) const;

private:
    struct Tally {
        Tally operator+(Tally other) const { return {lives + other.lives, pieces + other.pieces}; }

        int lives = 0;
        int pieces = 0;
    };

    /// Every piece of every layer, and a controller once in place of all its listeners.
    List<Ref<EliminateItem>> WholePieces() const;
    Tally ItemLifeTotalCounts(ItemType type, bool shouldMergeType = false) const;
    /// The lives on the page, and `livesEach` for every piece of the goal that is yet to appear.
    int WithThoseToCome(ItemType goal, Tally onPage, int livesEach) const;
    int CountCollect(ItemType collectType) const;
    int ControllerListenerMinLifeCounts(ItemType type) const;
    int SpawnerToExitAverageLength(ItemType type) const;
    int CountDoughnutPathLength(int targetCount) const;
    int TargetCount(ItemType goal) const;

    const GridTable& grids;
    Ref<EliminateGamingUI> gamingUI;
};

/// The work that was left at the start of a level and before each of its moves.
class GoalWorkHistory {
public:
    void Add(List<int> workByGoal) { targetCountList.push_back(std::move(workByGoal)); }

    int Left() const;
    /// The share that is done, from 0 to 1; -1 without a record.
    float Progress() const;
    /// An amount of work as a share of that at the start.
    float ShareOf(float work) const;
    /// The work done over the last so many moves. A goal that grew counts for nothing.
    int Advance(int moves) const;
    /// For the log.
    std::string Describe(const List<ItemType>& goals) const;

private:
    List<List<int>> targetCountList;
};

}  // namespace core
