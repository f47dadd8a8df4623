/*
 * Answers how strongly a spawner should lean towards its last colour. `SpawnSameTypeRate` picks
 * the list for the strategy's type, and `RateOf` takes the strength at the given level and asks
 * its segments in order whether they hold for the progress so far.
 */
#include "core/controller/dynamic_strategy.h"

#include <algorithm>

namespace core {

ENGINE_COMPONENT(DynamicStrategyAsset);

namespace {

// `auto` keeps the segment's real type, so `AlmostWinSegment::HoldsAt`, which is not virtual, is
// the one called for that list.
float RateOf(const auto& items, int level, const LevelProgress& progress, int distance) {
    if (level < 0 || level >= items.Count()) return EliminateDynamicStrategy::kNoBias;
    for (const auto& segment : items[level].segments) {
        if (!segment.HoldsAt(progress)) continue;
        // A spawner out of reach ends the search too; later segments are not tried. With radius
        // 10, distance 10 gets the rate and 11 gets `kNoBias`.
        return segment.radius >= distance ? segment.rate : EliminateDynamicStrategy::kNoBias;
    }
    return EliminateDynamicStrategy::kNoBias;
}

List<std::string> NamesOf(const auto& items) {
    List<std::string> names;
    for (const auto& item : items) names.push_back(item.name);
    return names;
}

}  // namespace

bool EliminateDynamicStrategy::Segment::HoldsAt(const LevelProgress& progress) const {
    if (useStepLeft) return progress.movesLeft <= stepLeft;
    if (useStepRate) {
        const float share = static_cast<float>(progress.movesLeft) / static_cast<float>(progress.movesTotal);
        return stepRateEnd <= share && share <= stepRateStart;
    }
    // A gap of 1 holds after moves 2, 4 and 6. Ruling out -1 first avoids a division by zero.
    return stepGap != -1 && progress.movesUsed >= 1 && progress.movesUsed % (stepGap + 1L) == 0;
}

bool EliminateDynamicStrategy::AlmostWinSegment::HoldsAt(const LevelProgress& progress) const {
    const float total = static_cast<float>(progress.targetsTotal);
    const float share = total > 0 ? static_cast<float>(progress.targetsLeft) / total : -1;
    // However narrow the band, it takes in the last piece of the goals.
    const float lastPiece = total > 0 ? 1 / total : 0;
    // With 40 pieces in the goals and a start of 0.01, the upper edge becomes 0.025, so one piece
    // left still counts.
    return targetRateEnd <= share && share <= std::max(targetRateStart, lastPiece) && Segment::HoldsAt(progress);
}

List<std::string> EliminateDynamicStrategy::LevelNames(DynamicStrategy type) const {
    switch (type) {
        case DynamicStrategy::Hard: return NamesOf(hard);
        case DynamicStrategy::Easy: return NamesOf(easy);
        case DynamicStrategy::AlmostWin: return NamesOf(almostWin);
        default: return {};
    }
}

float EliminateDynamicStrategy::SpawnSameTypeRate(DynamicStrategyInfo strategy, const LevelProgress& progress,
                                                  int distance) const {
    switch (strategy.type) {
        case DynamicStrategy::Hard: return RateOf(hard, strategy.level, progress, distance);
        case DynamicStrategy::Easy: return RateOf(easy, strategy.level, progress, distance);
        case DynamicStrategy::AlmostWin: return RateOf(almostWin, strategy.level, progress, distance);
        default: return kNoBias;
    }
}

}  // namespace core
