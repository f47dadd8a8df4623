#pragma once

#include <memory>
#include <optional>

#include "core/board/react_info.h"
#include "core/board/table.h"
#include "core/prelude.h"
#include "core/rules/match_infor.h"
#include "core/rules/matching/shapes.h"
#include "core/rules/missle_target.h"
#include "core/rules/targeting/item_weight.h"

namespace core {

struct EliminateTargetData;

/// The match engine of one level. It reads the current page and answers questions about it: what matches, what two
/// pieces make together, what to hint, how to reshuffle, where a missile should go. It moves nothing itself.
class EliminateRule : public Component {
public:
    using MatchInfors = List<std::shared_ptr<MatchInfor>>;

    Ref<EliminateRule> InitialRule(Ref<EliminateManager> owner);

    // Matching

    /// Every match on the page. With `forbidEmptyAndFalling` a new match waits a moment, in case pieces that are
    /// still falling make it a better one, and the difficulty planner may hold it back.
    List<EliminateReactInfo> MatchSynthetic(bool forbidEmptyAndFalling);
    /// The matches of the piece that was just swapped onto the cell; one that covers the cell is born there.
    List<EliminateReactInfo> MatchSynthetic(Ref<EliminateGrid> matchGrid);

    /// The colours on the page, in order of first appearance.
    static List<ItemType> GetAllMatchItemTypes(const GridTable& grids, bool includeWaterBalloon);
    static RowMasks InitialCanMatchStates(const GridTable& grids);
    /// The cells among `canMatch` whose piece is of this type.
    static RowMasks InitialMatchStates(const GridTable& grids, const RowMasks& canMatch, ItemType matchItemType);
    /// Clears every group of like pieces that lies next to an empty cell or includes a busy piece.
    static void ForbidEmptyAndFalling(RowMasks& canMatch, const GridTable& grids);

    static bool IsMiniGameItemType(ItemType itemType);
    static bool ExistMiniGameTargets(const List<EliminateTargetData>& targetsData);

    // Special pieces

    /// The reaction of a swapped pair, or of `toItem` alone when `fromItem` is null.
    EliminateReactInfo Combine(Ref<EliminateItem> toItem, Ref<EliminateItem> fromItem, bool isDoubleTap = false) const;
    /// The colours that a colour ball takes: `firstType` or else the most frequent one, and in super mode a second.
    Array<ItemType, 2> GetGridsMaxMatchTypes(ItemType firstType) const;
    /// Marks a colour as taken by a running colour ball, so that no other picks it. Other types are ignored.
    void SetMatchTypeExchangeState(ItemType exchangeItemType, bool isExchanging);

    // Hints and reshuffles

    /// The best move. A record without cells means that there is a move but nothing to highlight.
    std::optional<EliminateHintInfo> FindMostHint() const;
    /// Scatters the free colour pieces so that a move exists; nothing when no three cells can hold one.
    std::optional<List<EliminateRefreshInfo>> RefreshGrids();
    /// The shuffle booster's layout, which favours the player; nothing only without a page.
    std::optional<List<EliminateRefreshInfo>> UIRefreshGrids();

    static RowMasks GetCanSwitchArray(const GridTable& grids);
    static bool IsStoppedByClapboard(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG);
    /// Whether the pattern lies in `states` at `start` and its move may be played.
    static bool Fits(const MatchAfterSwitchInfo& pattern, Cell start, const RowMasks& states, const GridTable& grids,
                     const RowMasks& canSwitch);

    // Planning

    /// The shapes of an imagined board, one list per shape group. Bit i of a cell says that it may hold colour i.
    /// With `isInteractionShape` the groups that leave a special piece list what one swap would complete.
    List<MatchInfors> RehearsalMatchSynthetic(const Board<int>& gridStates, bool isInteractionShape) const;
    /// Appends the first variant that fits at each start cell. Nothing is consumed, so the results may overlap.
    static void RehearsalOneTypeOneShapeMatchSynthetic(ItemType matchType, const RowMasks& states,
                                                       const MatchInfo& shape, MatchInfors& matchResults);
    /// The same for a group of one-swap patterns.
    static void OneTypeOneInterShapeMatchSynthetic(ItemType matchType, const RowMasks& states,
                                                   const MatchAfterSwitchGroup& group, MatchInfors& matchResults,
                                                   const GridTable& grids, const RowMasks& canSwitch);

    /// The cells that may be given a special piece; none without a page.
    Board<bool> GetCanGenerateGrids() const;
    /// All such cells that hold a colour piece, best first. Callers take the `count` that they need from the front.
    List<Ref<EliminateGrid>> GetCanGenerateGrids(int count) const;
    /// What the special pieces on the page pay when the bonus phase is skipped.
    int CountGridsPropBonus() const;

    // Missile targeting

    void SetLevelMissleDestroyWeights(const List<ItemType>& missleTypes, const List<int>& missleHitWeights,
                                      const List<int>& missleTargetWeights, const List<ItemType>& rocketTypes,
                                      const List<int>& rocketHitWeights, const List<int>& rocketTargetWeights);
    /// The best cell for a missile that carries `missleType`, or for a `Rocket`.
    MissleTarget FindMostDestroyGrid(bool ignoreUnderGrass, ItemType missleType) const;
    /// What one cell is worth now.
    int CountOneGridPriority(Ref<EliminateGrid> grid, bool ignoreUnderGrass, ItemType missleType) const;
    /// Whether a multi-cell piece takes at most one hit from a reaction, however many of its cells are struck.
    static bool MultiGridLimitDestroyTimes(Ref<EliminateItem> controller);

private:
    void OneTypeMatchSynthetic(RowMasks states, const GridTable& grids, List<EliminateReactInfo>& matchResults,
                               Ref<EliminateGrid> syntheticPoint, bool shouldJudge);
    void OneTypeMatchSyntheticWithForbid(const RowMasks& states, const GridTable& grids,
                                         List<EliminateReactInfo>& matchResults);
    void OneShapeMatchSynthetic(RowMasks& states, const GridTable& grids, const MatchInfo& shape,
                                List<EliminateReactInfo>& matchResults, Ref<EliminateGrid> syntheticPoint,
                                bool shouldJudge);
    bool HasWaitedEnough(const EliminateReactInfo& match);
    double& FirstSeen(Ref<EliminateItem> item);
    const EliminateItemWeight& WeightsOf(ItemType missleType) const;

    Ref<EliminateManager> manager;
    Board<double> matchSyntheticTimeRecord{};  ///< When a waiting match was first seen on each cell; 0 for none.
    Array<bool, kMatchTypes.size()> isMatchTypeExchanging{};
    EliminateItemWeight missleWeights;
    EliminateItemWeight rocketWeights;
};

}  // namespace core
