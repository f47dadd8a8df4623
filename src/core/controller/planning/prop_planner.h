#pragma once

#include <optional>

#include "core/board/react_info.h"
#include "core/board/table.h"
#include "core/controller/planning/goal_work.h"
#include "core/controller/planning/prop_record.h"
#include "core/controller/planning/prop_segment.h"
#include "core/controller/types.h"

namespace core {

/// The planner of special pieces. When a segment of the strategy calls for them, it chooses the colours of the pieces
/// that are about to fall in so that the wanted shapes form. The controller owns one, and its `difficulty` settings and
/// move counts are what the planner goes by.
class DynamicStrategyGeneratePropInfor {
public:
    using Record = EliminateStrategyGeneratePropInforItem;

    void Initialize(Ref<EliminateManager> owner) { manager = owner; }

    // Which segment runs

    /// Forgets the last level's records, and draws the three numbers that this level's qualification is held against.
    void StartLevel();
    /// Works out anew which segments may run. Does nothing without a strategy record.
    void ResetPropsQualification();
    /// The segment for the move just made, or null. At the start of a level it only qualifies, and answers null.
    const PropSegment* GetOneDynamicStrategyPropSegment(bool isStartShow);
    /// Starts a segment, or ends the running one for null. On a won level it plans only to keep matches from forming.
    void ResetInfor(const PropSegment* segment, bool isStart);
    bool IsEnabled() const { return run.enable; }
    /// Empty when no segment runs.
    const std::string& GetSegmentName() const { return run.segmentName; }
    /// How many special pieces of a type are still to be planned.
    int GetPropCount(ItemType propType) const;

    // What it hears of the game

    /// Notes the work that is left on each goal.
    void RecordTargetCounts(Ref<EliminateGamingUI> gamingUI, bool isStart);
    /// A special piece was born, when `count` is -1.
    void ChangePropCount(ItemType propType, int count);
    /// Falling pieces made a plain match.
    void ChangeMatchCount();
    void ClearDestroyedItemID(Ref<EliminateItem> destroyedItem, const GridTable& grids);

    // The plan

    /// Plays the coming cascades on a model of the board, and writes the outcome to its cells and spawners.
    void Rehearsal();
    /// Holds a match that falling pieces have made against the plan.
    ShapeState JudgeShape(const EliminateReactInfo& shape, const GridTable& grids) const;

    // The records

    /// Adds and answers the record of the move that has ended; nothing when no segment ran in it.
    std::optional<Record> RecordRound();
    List<Record> GetDynamicStrategyPropExcuteState() const;

private:
    /// A segment's share of one move, or the bonus phase.
    struct Run {
        bool enable = false;
        bool isSegment = false;
        std::string segmentName;
        int roundExcuteTimes = -1;  ///< The rehearsals that it may still take.
        int roundExcuteDepth = -1;  ///< The cascade steps of each.
        RehearsalState rehearsalState = RehearsalState::None;

        PropOrder origin;  ///< The first phase as it was drawn.
        PropOrder left;    ///< What of it has yet to form.
        PropOrder inter;   ///< The second phase.
        ByKind<int> generateCounts{};
        int matchGenerateCount = 0;
    };

    void StartSegment(const PropSegment& segment);
    const PropSegment* JudgeCondition(const List<PropSegment>& props) const;
    void LogQualification(const List<PropSegment>& props) const;
    void ClearAllDynamicPath();

    Ref<EliminateManager> manager;
    Run run;
    bool isCleared = true;  ///< The board carries no plan.
    int lastItemID = 0;     ///< The last number given to a piece.

    // The level.
    QualifyingLevel level;
    ByKind<int> notGenerateSteps{};  ///< The moves since each kind was last made.
    GoalWorkHistory work;
    List<Record> records;
};

}  // namespace core
