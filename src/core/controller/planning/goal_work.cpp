/*
 * Reduces a page's goals to one integer apiece and keeps those integers move by move. `Of` picks a
 * formula by goal type: many sum the remaining lives of the pieces gathered by `WholePieces`, some
 * add a fixed amount for pieces yet to appear, and doughnuts are priced by the cells they must
 * travel, found by a search over the grids. `GoalWorkHistory` compares the resulting lists by
 * index, so the order and number of goals must hold still while one history is in use.
 */
#include "core/controller/planning/goal_work.h"

#include <numeric>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/presentation/gaming_ui.h"
#include "core/presentation/target_type.h"

namespace core {
namespace {

// These weights put contents that are yet to come out into the same unit as lives. Raising one
// makes its goal look further from done, which also shifts the shares and advances taken from the
// history.
constexpr int kBearsPerGenerator = 3;
constexpr int kIcePerGenerator = 32;
constexpr int kJamPerJar = 9;
constexpr int kJarLives = 2;
constexpr int kBiscuitsPerBox = 8;
constexpr int kBiscuitsPerHalfBox = 2;

int TotalWork(const List<int>& workByGoal) {
    return std::accumulate(workByGoal.begin(), workByGoal.end(), 0);
}

}  // namespace

List<int> GoalWork::OfEachGoal() const {
    List<int> work;
    for (const ItemType goal : gamingUI->GetTargetItemTypes()) work.push_back(Of(goal));
    return work;
}

int GoalWork::Of(ItemType goal) const {
    using enum EliminateItemType;
    // Sums lives and pieces over several exact types. Nothing is merged here, so variants of a
    // type have to be listed by hand.
    const auto tally = [this](auto... types) { return (ItemLifeTotalCounts(types) + ...); };

    switch (goal) {
        case Train:
        case Linker:
        case ObstacleFive:
        case ObstacleFour:
        case ObstacleThree:
        case ObstacleTwo:
        case ObstacleOne:
        case CoverGrass:
        case CoverGrass2:
        case Icecream:
        case Bottles:
        case ObstacleColor:
        case HardBottles:
        case Bulb:
        case CandyStripeHard:
        case CandyStripeSoft:
        case Coke:
        // With merging on, a piece's type goes through `MergeNoNecessaryType` before it is held
        // against the goal.
        case Tile: return ItemLifeTotalCounts(goal, true).lives;
        case Letter:
        case BearGenerator: return tally(goal).lives;
        case DoughNut:
        case DoughNut1: return CountDoughnutPathLength(TargetCount(goal));
        case Cookie1:
        case Cookie2:
        // Cookie1 and Cookie2 are both counted, whichever variant is the goal. With a target of 5
        // and 3 pieces holding 4 lives, the first term is 4 + 2 * (5 - 3) = 8; the lives of the
        // boxes come on top.
        case Cookie3: return WithThoseToCome(goal, tally(Cookie1, Cookie2), 2) + tally(CookieBox).lives;
        case GemStone1:
        case GemStone2: return WithThoseToCome(goal, tally(GemStone1, GemStone2), 2);
        case Coconut1:
        case Coconut2: return WithThoseToCome(goal, tally(Coconut1, Coconut2), 2);
        case UnderGrass1:
        case UnderGrass2:
            // A generator counts twice, for its own lives and for what it holds: two with 3 lives
            // each beside 10 lives of grass give 16 + 32 * 2 = 80.
            return tally(UnderGrass1, UnderGrass2, IceGenerator).lives + kIcePerGenerator * tally(IceGenerator).pieces;
        case Shell: return WithThoseToCome(goal, tally(Shell), 3);
        case JamJar: return WithThoseToCome(goal, tally(JamJar), kJarLives);
        case Jam: {
            const Tally jars = tally(JamJar);
            // A jar still to come brings its lives and its jam, 11 in all; one on the page adds
            // only the 9 to its remaining lives. With one jar of 2 lives, a JamJar target of 3 and
            // 4 lives of loose jam: 2 + 11 * 2 + 9 + 4 = 37.
            return WithThoseToCome(JamJar, jars, kJarLives + kJamPerJar) + kJamPerJar * jars.pieces + tally(Jam).lives;
        }
        case Acorn: return WithThoseToCome(goal, tally(Acorn), 2);
        case WaferBiscuits: return ControllerListenerMinLifeCounts(goal);
        case FishBiscuit: {
            const Tally boxes = tally(FishBiscuitBox);
            const Tally halves = tally(FishBiscuitBoxHorizon, FishBiscuitBoxVertical);
            // One box with 3 lives, one half box with 1 and two loose biscuits with 1 each give 6
            // + 8 + 2 = 16.
            return (boxes + halves + tally(FishBiscuit)).lives + kBiscuitsPerBox * boxes.pieces +
                   kBiscuitsPerHalfBox * halves.pieces;
        }
        // No piece is counted for coins; the countdown that the screen reports stands for the
        // work.
        case Coin: return gamingUI->InteractionCountDown();
        default: return TargetCount(goal) + CountCollect(goal);
    }
}

int GoalWork::TargetCount(ItemType goal) const {
    return gamingUI->TargetCount(goal, false);
}

List<Ref<EliminateItem>> GoalWork::WholePieces() const {
    List<Ref<EliminateItem>> pieces;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (!grid) continue;
        for (const Ref<EliminateItem>& item : grid->GetAllItems()) {
            if (!item) continue;
            // Listeners of one controller all map to it, and the `Contains` test then keeps a
            // single entry. Without this a piece spread over several cells would have its lives
            // added once per cell.
            const Ref<EliminateItem> whole = item->itemController ? item->itemController : item;
            if (!pieces.Contains(whole)) pieces.push_back(whole);
        }
    }
    return pieces;
}

GoalWork::Tally GoalWork::ItemLifeTotalCounts(ItemType type, bool shouldMergeType) const {
    Tally tally;
    for (const Ref<EliminateItem>& piece : WholePieces()) {
        const ItemType own = piece->GetItemType();
        if ((shouldMergeType ? MergeNoNecessaryType(own) : own) == type)
            tally = tally + Tally{piece->BroadLifeCount(), 1};
    }
    return tally;
}

int GoalWork::WithThoseToCome(ItemType goal, Tally onPage, int livesEach) const {
    // More pieces on the page than the target asks for must not lower the estimate, hence the
    // floor at zero.
    return onPage.lives + livesEach * std::max(0, TargetCount(goal) - onPage.pieces);
}

/// Collectors are reached through the pieces they stand over: a piece on its own collects nothing.
int GoalWork::CountCollect(ItemType collectType) const {
    List<Ref<EliminateItem>> controllers;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (!grid) continue;
        for (const Ref<EliminateItem>& item : grid->GetAllItems()) {
            if (item && item->GetItemController() && !controllers.Contains(item->GetItemController()))
                controllers.push_back(item->GetItemController());
        }
    }
    int count = 0;
    for (const Ref<EliminateItem>& controller : controllers) {
        // `LifeIndex` counts from zero, so a collector at index 0 still has one to go.
        if (controller->CollectType() == collectType) count += controller->LifeIndex() + 1;
    }
    return count;
}

int GoalWork::ControllerListenerMinLifeCounts(ItemType type) const {
    int count = 0;
    for (const Ref<EliminateItem>& piece : WholePieces()) {
        if (piece->GetItemType() != type) continue;
        // The listener with the fewest lives decides for its piece: life indices of 2, 0 and 1 add
        // 1. A piece without listeners adds nothing.
        std::optional<int> fewest;
        for (const Ref<EliminateItem>& listener : piece->GetListeners()) {
            if (listener && (!fewest || listener->LifeIndex() + 1 < *fewest)) fewest = listener->LifeIndex() + 1;
        }
        count += fewest.value_or(0);
    }
    return count;
}

// A breadth-first search in which `reached` is both the queue and the list of cells seen. `start`
// must not be null, as its indices are read at once.
int GoalWork::ItemToExitPathLength(ItemType type, Ref<EliminateGrid> start) const {
    struct SearchGrid {
        Ref<EliminateGrid> grid;
        int depth = 0;
    };
    List<SearchGrid> reached;
    Board<bool> isReached{};
    const auto reach = [&](Ref<EliminateGrid> grid, int depth) {
        // Marking a cell when it is queued, not when it is visited, lets it in only once, so roads
        // that loop still end.
        if (!std::exchange(isReached[grid->hIndex][grid->wIndex], true)) reached.push_back({grid, depth});
    };

    reach(start, 0);
    for (int i = 0; i < reached.Count(); ++i) {
        // Taken by value because `reach` appends to the list, which may move its elements while
        // this one is in use.
        const auto [grid, depth] = reached[i];
        // Cells leave the queue in order of depth, so the first exit met is the nearest.
        if (grid->Exit(type)) return std::min(depth, kLongestPath);
        // A portal replaces the cell's ordinary neighbours; the jump costs one step.
        if (const std::optional<PortalRoute> portal = grid->ExistPortal()) {
            reach(portal->outterGrid, depth + 1);
        } else {
            for (const NextGrid& next : grid->GetNextGrids()) reach(next.grid, depth + 1);
        }
    }

    // The search ran dry, so rows plus columns to the closest exit stand in, never above
    // `kLongestPath`, which is also the answer when no exit takes the type.
    int nearest = kLongestPath;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (!grid || !grid->Exit(type)) continue;
        nearest = std::min(nearest, std::abs(cell.h - start->hIndex) + std::abs(cell.w - start->wIndex));
    }
    return nearest;
}

int GoalWork::SpawnerToExitAverageLength(ItemType type) const {
    int total = 0;
    int spawners = 0;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (!grid || !grid->CanSpawn(type)) continue;
        total += ItemToExitPathLength(type, grid);
        ++spawners;
    }
    // Whole-number division: lengths of 7 and 10 average to 8. Zero without spawners also guards
    // the division.
    return spawners > 0 ? total / spawners : 0;
}

// Doughnuts on the page cost their own path; those to come cost the average one. With a target of
// 6, an average of 8, one doughnut 5 cells from its exit and a generator with 2 lives: 5 + (2 + 3
// * 8) + (6 - 1 - 3) * 8 = 47.
int GoalWork::CountDoughnutPathLength(int targetCount) const {
    const int average = SpawnerToExitAverageLength(ItemType::DoughNut);
    int length = 0;
    List<Ref<EliminateItem>> generators;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        const Ref<EliminateItem> item = grid ? grid->GetMatchItem() : nullptr;
        if (!item) continue;

        const ItemType type = item->GetItemType();
        const Ref<EliminateItem> generator = type == ItemType::BearGeneratorListener ? item->itemController : nullptr;
        if (type == ItemType::DoughNut || type == ItemType::DoughNut1) {
            length += ItemToExitPathLength(ItemType::DoughNut, grid);
            --targetCount;
        } else if (generator && !generators.Contains(generator)) {
            generators.push_back(generator);
            length += generator->BroadLifeCount() + kBearsPerGenerator * average;
            targetCount -= kBearsPerGenerator;
        }
    }
    return length + std::max(0, targetCount) * average;
}

int GoalWorkHistory::Left() const {
    return targetCountList.empty() ? 0 : TotalWork(targetCountList.back());
}

float GoalWorkHistory::Progress() const {
    // Work can grow past where it began, which would make the share negative: 100 at the start and
    // 120 now clamps to 0, while 30 left gives 0.7.
    return targetCountList.empty() ? -1 : std::clamp(1 - ShareOf(static_cast<float>(Left())), 0.0f, 1.0f);
}

float GoalWorkHistory::ShareOf(float work) const {
    const int atStart = targetCountList.empty() ? 0 : TotalWork(targetCountList.front());
    // The floor of 1 keeps a level that began with no work, or an empty history, from dividing by
    // zero.
    return work / static_cast<float>(std::max(atStart, 1));
}

int GoalWorkHistory::Advance(int moves) const {
    int advance = 0;
    // Six records and two moves compare 3 with 4 and 4 with 5. Starting no lower than 1 keeps `i -
    // 1` valid when more moves are asked for than were recorded.
    for (int i = std::max(1, targetCountList.Count() - moves); i < targetCountList.Count(); ++i) {
        const List<int>& before = targetCountList[i - 1];
        // Gains are taken goal by goal: from {10, 4} to {7, 6} is an advance of 3, not 1.
        for (int goal = 0; goal < before.Count(); ++goal)
            advance += std::max(0, before[goal] - targetCountList[i][goal]);
    }
    return advance;
}

std::string GoalWorkHistory::Describe(const List<ItemType>& goals) const {
    std::string text = "目标数量记录";
    for (int i = 0; i < targetCountList.Count(); ++i) {
        const List<int>& work = targetCountList[i];
        text += fmt::format("\n{}:", i);
        // `goals` is read by the record's index, so it must be at least as long and in the order
        // used when recording.
        for (int goal = 0; goal < work.Count(); ++goal) text += fmt::format(" {}={}", NameOf(goals[goal]), work[goal]);
        text += fmt::format(" 总量={}", TotalWork(work));
        // Positive when work was done, negative when it grew.
        if (i > 0) text += fmt::format(" 变化={}", TotalWork(targetCountList[i - 1]) - TotalWork(work));
    }
    return text;
}

}  // namespace core
