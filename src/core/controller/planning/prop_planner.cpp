/*
 * Picks a strategy segment for a move, turns it into an order for special pieces and matches, and
 * keeps rehearsing cascades until the order can be met or the budget is spent.
 * `GetOneDynamicStrategyPropSegment` chooses, `ResetInfor` starts the run, `Rehearsal` writes a
 * plan to the board, and `JudgeShape` holds real matches against it. Births and matches reported
 * meanwhile are counted in `run`. `ResetInfor` wipes `run`, so `RecordRound` has to be called
 * before the next move's reset.
 */
#include "core/controller/planning/prop_planner.h"

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/dynamic_strategy.h"
#include "core/controller/manager.h"
#include "core/controller/planning/rehearsal.h"
#include "core/presentation/gaming_ui.h"

namespace core {

using Planner = DynamicStrategyGeneratePropInfor;

namespace {

// A won level has no segment to draw a budget from, so it uses these.
constexpr int kBonusRehearsals = 50;
constexpr int kBonusDepth = 2;
/// What a rehearsal that had nothing to do costs beyond its one, so that a stuck plan is soon given up.
constexpr int kIdleRehearsalCost = 10;

// The cast drops any fraction: a draw of 7.9 becomes 7.
int DrawBudget(PropSegment::Range range) {
    return static_cast<int>(Random::Range(range.x, range.y));
}

// Clears the three places that hold a plan: the item numbers on a cell, its planned shape, and the
// queue of its spawner.
void ErasePlan(const GridTable& grids) {
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (!grid) continue;
        grid->SetDynamicStrategyItemIDs({});
        grid->SetDynamicStrategySyntheticProp({});
        grid->ResetSpawnerDynamicStrategyItems();
    }
}

/// The one planned shape that the match's cells are waiting for; null for none or several.
std::shared_ptr<MatchInfor> PlannedShapeOf(const EliminateReactInfo& match) {
    std::shared_ptr<MatchInfor> planned;
    for (const Ref<EliminateItem>& item : match.matchItems) {
        // Cells of one planned shape share one `MatchInfor`, so comparing pointers tells shapes
        // apart. Cells without a plan are passed over and do not spoil the answer.
        const std::shared_ptr<MatchInfor> here = item->parentGrid->GetDynamicStrategySyntheticPropMatchInfor();
        if (!here) continue;
        if (planned && planned != here) return nullptr;
        planned = here;
    }
    return planned;
}

}  // namespace

void Planner::StartLevel() {
    records.clear();
    work = {};
    // Drawn once and kept, so that qualifying again later in the level holds the segments against
    // the same numbers.
    level.rate = Random::Range(0.0f, 1.0f);
    level.subRate = Random::Range(0.0f, 1.0f);
    level.difficultyRate = Random::Range(0.0f, 1.0f);
}

void Planner::ResetPropsQualification() {
    const DifficultySettings& player = manager->difficulty;
    if (!player.dynamicStrategyData) return;
    level.number = manager->GetCurrentLevel();
    level.difficulty = manager->GetLevelDifficulty();
    for (PropSegment& segment : player.dynamicStrategyData->props) {
        // The result is stored in the strategy record itself. A record that is replaced during a
        // level needs this run again before its segments are judged.
        segment.isQualified = segment.qualification.Admits(player, level);
    }
}

const PropSegment* Planner::GetOneDynamicStrategyPropSegment(bool isStartShow) {
    const DifficultySettings& player = manager->difficulty;
    // Even with planning off, since the host may switch it on in the middle of the level.
    if (isStartShow) ResetPropsQualification();
    // Comes after the qualification above, so the flags are up to date even when planning is off.
    if (!player.dynamicStrategyPropEnable) {
        if (manager->enableLog) Log::Info("<color=red>道具生成策略已被禁止</color>");
        return nullptr;
    }
    if (!player.dynamicStrategyData || player.dynamicStrategyData->props.empty()) return nullptr;

    if (!isStartShow) return JudgeCondition(player.dynamicStrategyData->props);
    if (manager->enableLog) LogQualification(player.dynamicStrategyData->props);
    return nullptr;
}

void Planner::LogQualification(const List<PropSegment>& props) const {
    std::string text = fmt::format("道具生成策略资格列表(此次关卡随机概率={0}, 用户标签概率={1}, 关卡难度概率={2})：",
                                   level.rate, level.subRate, level.difficultyRate);
    for (const PropSegment& segment : props) {
        text += segment.isQualified ? fmt::format("\n<color=green>{}</color> 有资格", segment.name)
                                    : fmt::format("\n<color=red>{}</color> 没资格", segment.name);
    }
    Log::Info("{}", text);
}

const PropSegment* Planner::JudgeCondition(const List<PropSegment>& props) const {
    const MoveSituation now{.movesUsed = manager->GetInteractionUsedCount(),
                            .movesTotal = manager->GetInteractionTotalCount(),
                            .movesLeft = manager->GetInteractionLeftCount(),
                            .notGenerateSteps = notGenerateSteps};
    for (const PropSegment& segment : props) {
        // The first segment that fits wins, so the order of the list is its priority.
        if (segment.isQualified && segment.condition.HoldsAt(now, work)) return &segment;
    }
    return nullptr;
}

void Planner::ResetInfor(const PropSegment* segment, bool isStart) {
    // Nothing of the last move's order, budget or counts may leak into this one.
    run = {};
    // Winning takes precedence over any segment. The order stays empty and `isSegment` false, so
    // this phase leaves no record.
    if (manager->isWin) {
        run.enable = true;
        run.roundExcuteTimes = kBonusRehearsals;
        run.roundExcuteDepth = kBonusDepth;
    } else if (segment) {
        StartSegment(*segment);
    } else {
        ClearAllDynamicPath();
        if (manager->enableLog) Log::Info("<color=gray>无策略</color>");
    }
    // Runs after `StartSegment`, so a segment that cleared the counters leaves them at 1 here, not
    // 0; only the start of a level leaves 0.
    for (int& steps : notGenerateSteps) steps = isStart ? 0 : steps + 1;
}

/// Copies all that it needs: the host may replace the strategy record while the segment runs.
void Planner::StartSegment(const PropSegment& segment) {
    run.enable = run.isSegment = true;
    run.segmentName = segment.name;
    // `left` shrinks as pieces are born, while `origin` stays as drawn for the comparison in
    // `RecordRound`.
    run.origin = run.left = segment.generate.DrawFirstPhase();
    run.inter = segment.generate.DrawSecondPhase();
    run.roundExcuteTimes = DrawBudget(segment.generate.times);
    run.roundExcuteDepth = DrawBudget(segment.generate.depth);
    if (segment.condition.clearNotGenerateStepCount) notGenerateSteps = {};
    if (manager->enableLog) Log::Info("<color=orange>策略 {}</color>", segment.name);
}

int Planner::GetPropCount(ItemType propType) const {
    const std::optional<int> kind = PropKindOf(propType);
    return kind ? run.left.counts[*kind] : 0;
}

void Planner::RecordTargetCounts(Ref<EliminateGamingUI> gamingUI, bool isStart) {
    // Done before the early return, so a new level drops the old history even when there is
    // nothing to record yet.
    if (isStart) work = {};
    const GridTable* grids = manager->GetCurrentGrids();
    if (!gamingUI || !grids) return;
    work.Add(GoalWork(*grids, gamingUI).OfEachGoal());
    if (manager->enableLog) Log::Info("{}", work.Describe(gamingUI->GetTargetItemTypes()));
}

void Planner::ChangePropCount(ItemType propType, int count) {
    const std::optional<int> kind = PropKindOf(propType);
    if (!kind) return;
    // Births beyond the order stop at zero here but still show in `generateCounts`: with one bomb
    // ordered and two born, `left` is 0 and the count is 2.
    run.left.counts[*kind] = std::max(0, run.left.counts[*kind] + count);
    notGenerateSteps[*kind] = 0;
    ++run.generateCounts[*kind];
}

void Planner::ChangeMatchCount() {
    run.left.matchCount = std::max(0, run.left.matchCount - 1);
    ++run.matchGenerateCount;
}

void Planner::ClearDestroyedItemID(Ref<EliminateItem> destroyedItem, const GridTable& grids) {
    const int id = destroyedItem->DynamicStrategyID();
    // An item numbered -1 carries no number of the plan, and items of other layers are ignored.
    if (id == -1 || destroyedItem->layer != EliminateLayer::Middle) return;
    // The number may be noted on cells other than the item's own, so the whole board is searched.
    for (const Cell cell : kAllCells) {
        if (const Ref<EliminateGrid> grid = At(grids, cell)) grid->RemoveDynamicStrategyItemID(id);
    }
}

void Planner::ClearAllDynamicPath() {
    // The flag spares a sweep of the board on repeated calls, such as those that come after the
    // budget has run out.
    if (std::exchange(isCleared, true)) return;
    if (const GridTable* grids = manager->GetCurrentGrids()) ErasePlan(*grids);
}

void Planner::Rehearsal() {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!run.enable || !grids) return;
    // The budget is lowered before it is tested: a budget of 3 plays two rehearsals, and the third
    // call clears the plan instead.
    if (--run.roundExcuteTimes < 1 || manager->ShouldTutoral()) return ClearAllDynamicPath();

    RehearsalBoard board(*grids, lastItemID);
    CascadeRehearsal rehearsal(manager, board, run.left, run.inter);
    rehearsal.Play(run.roundExcuteDepth);
    // With 25 left on entry, an idle rehearsal leaves 24 - 10 = 14.
    if (rehearsal.WasIdle()) run.roundExcuteTimes = std::max(0, run.roundExcuteTimes - kIdleRehearsalCost);

    // The old plan has to go before the new one is written; the other way round would wipe what
    // was just planned. Resetting `isCleared` lets a later clear do its work.
    ErasePlan(*grids);
    board.WritePlan();
    isCleared = false;

    if (rehearsal.IsComplete()) {
        run.rehearsalState = RehearsalState::Whole;
    } else if (rehearsal.PlannedProp() || (rehearsal.PlannedMatch() && run.origin.matchCount >= 1)) {
        // `std::max` keeps an earlier Whole from falling back to Part, which relies on the states
        // being declared in rising order. A planned match counts only if the segment asked for
        // one.
        run.rehearsalState = std::max(run.rehearsalState, RehearsalState::Part);
    }
}

ShapeState Planner::JudgeShape(const EliminateReactInfo& shape, const GridTable& grids) const {
    if (!run.enable) return ShapeState::OK;
    const std::shared_ptr<MatchInfor> planned = PlannedShapeOf(shape);
    if (!planned) return ShapeState::Discard;
    // A planned shape was found through one of the match's items, so the list cannot be empty
    // here.
    const ItemType colour = shape.matchItems[0]->GetItemType();
    if (colour != planned->matchType) return ShapeState::Wrong;

    // The planned shape cannot come about once another colour has settled in it, and is not on its way out.
    for (int i = 0; i < planned->CellCount(); ++i) {
        const Ref<EliminateItem> item = At(grids, planned->CellAt(i))->GetMatchItem();
        // Empty cells and pieces that are dying or busy can still give way to the right colour, so
        // they do not rule the shape out.
        if (item && !item->IsDying() && !item->IsItemBusy() && item->GetItemType() != colour) return ShapeState::Wrong;
    }

    CellSet found;
    for (const Ref<EliminateItem>& item : shape.matchItems) found.Add(CellOf(*item->parentGrid));
    // The match must lie within the planned cells and yield the same special piece. A match of
    // three on the way to a planned shape of five is therefore not yet OK if its type differs.
    const bool isAsPlanned = CellSet(*planned).Covers(found) && shape.syntheticType == planned->syntheticType;
    return isAsPlanned ? ShapeState::OK : ShapeState::Discard;
}

std::optional<Planner::Record> Planner::RecordRound() {
    if (!run.isSegment) return std::nullopt;
    Record record{.step = manager->GetInteractionUsedCount(),
                  .strategyName = run.segmentName,
                  .rehearsalState = run.rehearsalState};
    // Compared with `origin`, since `left` has been counted down by the births themselves.
    record.Compare(run.origin, run.generateCounts, run.matchGenerateCount);
    if (manager->enableLog) Log::Info("{}", record.Describe());
    // The list keeps the record and the caller gets a copy.
    return records.emplace_back(std::move(record));
}

List<Planner::Record> Planner::GetDynamicStrategyPropExcuteState() const {
    if (manager->enableLog) {
        std::string text = "道具生成信息列表：";
        for (const Record& record : records) text += '\n' + record.Summary();
        Log::Info("{}", text);
    }
    return records;
}

}  // namespace core
