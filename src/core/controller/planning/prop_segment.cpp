/*
 * Decides when a planning rule applies and draws what it asks for. Admits tests the rule against
 * the player and the level, HoldsAt tests it against the state of play after a move, and the two
 * draws turn its ranges into an order for each phase. None of them changes the rule.
 */
#include "core/controller/planning/prop_segment.h"

#include "core/controller/host.h"
#include "core/controller/planning/goal_work.h"

namespace core {
namespace {

using Ranges = List<PropSegment::Range>;

// An empty list gives false here but true in Meets, so empty exclude lists bar no level, while two
// empty include lists admit none.
bool LiesInAny(const Ranges& ranges, float value) {
    return std::ranges::any_of(ranges, [value](Vec2 range) { return range.x <= value && value <= range.y; });
}

/// No ranges set no condition.
bool Meets(const Ranges& ranges, float value) {
    return ranges.empty() || LiesInAny(ranges, value);
}

/// A value that the table has no rate for passes.
bool Reaches(const auto& rates, auto value, float draw) {
    const int index = static_cast<int>(value);
    return index < 0 || index >= rates.Count() || rates[index] >= draw;
}

/// A bound that falls just short of a whole number counts as that number.
int FloatToInt(float value) {
    return static_cast<int>(value + 0.01f);
}

int DrawCount(PropSegment::Range range) {
    // The + 1 brings the upper bound in: a range of 1 to 3 asks for 1 to 4 and yields 1, 2 or 3.
    return std::max(0, Random::Range(FloatToInt(range.x), FloatToInt(range.y) + 1));
}

PropOrder DrawKinds(const ByKind<PropSegment::Generate::Kind>& kinds) {
    PropOrder order;
    for (int kind = 0; kind < kPropKinds; ++kind) {
        order.counts[kind] = DrawCount(kinds[kind].range);
        for (const PropSegment::PropType named : kinds[kind].gather) {
            const int other = static_cast<int>(named);
            // Nearness is mutual, so a bomb that names the missile sets both [1][4] and [4][1].
            // Values outside the table are skipped.
            if (other >= 0 && other < kPropKinds) order.gathers[kind][other] = order.gathers[other][kind] = true;
        }
    }
    return order;
}

}  // namespace

bool PropSegment::Qualification::Admits(const DifficultySettings& player, const QualifyingLevel& level) const {
    // One draw serves strategy and branch alike: with rates of 0.5 and 0.3, a draw of 0.4 passes
    // the first and fails the second.
    const bool isLucky = Reaches(strategyRates, player.dynamicStrategyType, level.rate) &&
                         Reaches(branchRates, player.playerType, level.rate) &&
                         Reaches(playerTagRates, player.playerSubType, level.subRate) &&
                         Reaches(levelDifficultyRates, level.difficulty, level.difficultyRate);
    if (!isLucky || !player.dynamicStrategyPropNumbers.Contains(number)) return false;

    const float levelNumber = static_cast<float>(level.number);
    const float share = levelNumber / static_cast<float>(player.totalLevelNumber);
    // Exclusion wins over inclusion.
    if (LiesInAny(excludeLevelRates, share) || LiesInAny(excludeLevelNumbers, levelNumber)) return false;
    return LiesInAny(includeLevelRates, share) || LiesInAny(includeLevelNumbers, levelNumber);
}

bool PropSegment::Condition::HoldsAt(const MoveSituation& now, const GoalWorkHistory& work) const {
    if (!Meets(targetRates, work.Progress()) || !Meets(targetLeftNumbers, static_cast<float>(work.Left())))
        return false;

    if (targetAdvanceStep > 0) {
        if (now.movesUsed < targetAdvanceStep) return false;
        const float advance = static_cast<float>(work.Advance(targetAdvanceStep));
        if (!Meets(targetAdvanceRate, work.ShareOf(advance)) || !Meets(targetAdvanceNumber, advance)) return false;
    }

    // A stepGap of 2 divides by 3, so it lets through moves 3, 6 and 9.
    return Meets(stepRates, static_cast<float>(now.movesUsed) / static_cast<float>(now.movesTotal)) &&
           (stepGap < 1 || now.movesUsed % (stepGap + 1L) == 0) && Meets(stepLeft, static_cast<float>(now.movesLeft)) &&
           IsEnoughStepNotGenerateProp(now);
}

bool PropSegment::Condition::IsEnoughStepNotGenerateProp(const MoveSituation& now) const {
    // Not a test for equality: greater_equal makes it pass when each kind's count has reached its
    // own minimum, and -1 is met by any count from 0.
    return std::ranges::equal(now.notGenerateSteps, notGenerateSteps, std::greater_equal());
}

PropOrder PropSegment::Generate::DrawFirstPhase() const {
    PropOrder order = DrawKinds(kinds);
    order.matchCount = DrawCount(matchRange);
    return order;
}

PropOrder PropSegment::Generate::DrawSecondPhase() const {
    return DrawKinds(interKinds);
}

}  // namespace core
