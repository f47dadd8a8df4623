/*
 * Tests two plain lookups, one in a table read from comma-separated text and one in the strategy
 * that gives a spawn rate, each against a list of cases and without a running world.
 */
#include <gtest/gtest.h>

#include "core/controller/dynamic_strategy.h"
#include "core/controller/level_table.h"

namespace core {
namespace {

TEST(LevelTable, ReadsWhatItCanAndAnswersZeroForTheRest) {
    const LevelTable table(
        "1,9,9,9,9\n"  // The header, whatever it looks like.
        "2,5\n"
        "3,1,-2,x,4\r\n"
        "four,1,1,1,1\n"
        "5,1,2,3,4,5,6,7,8");
    // The first field of a row is the level and player type 0 is the next, so {3, 1} reads -2 from
    // "3,1,-2,x,4" and {3, 2} meets the x and gives 0. The row "2,5" is too short to count at all,
    // and in the long last row nothing is read beyond player type 6.
    const struct {
        int level, playerType, value;
    } kCells[] = {{1, 0, 0}, {2, 0, 0}, {3, 1, -2}, {3, 2, 0},  {3, 3, 4}, {3, 4, 0},
                  {5, 6, 7}, {5, 7, 0}, {5, 8, 0},  {5, -1, 0}, {6, 0, 0}};
    for (const auto& [level, playerType, value] : kCells) {
        EXPECT_EQ(table.At(level, playerType), value) << "level " << level << ", player type " << playerType;
    }
}

TEST(DynamicStrategy, TheFirstSegmentThatHoldsGivesTheRate) {
    EliminateDynamicStrategy strategy;
    engine::LoadValue(strategy, engine::Value::Parse(R"(
easy:
  - segments:
      - {useStepLeft: true, stepLeft: 2, radius: 1, rate: 0.9}
      - {useStepRate: true, stepRateStart: 0.3, stepRateEnd: 0.1, rate: 0.7}
      - {stepGap: 2, rate: 0.5}
  - segments: [{stepGap: -1, rate: 0.5}]
almostWin:
  - segments: [{targetRateStart: 0.05, stepGap: 0, rate: 0.1}]
)",
                                                     "test.yaml"));
    using enum DynamicStrategy;
    constexpr float kNone = EliminateDynamicStrategy::kNoBias;
    // With 18 of 20 moves used, two are left, so the first segment holds: distance 1 gives 0.9,
    // and distance 2 gives no bias although 18 also fits the gap segment. With 15 used, a quarter
    // of the moves is left, which lies between 0.3 and 0.1 and gives 0.7. A gap of 2 means moves
    // 3, 6, 9 and so on.
    const struct {
        const char* name;
        DynamicStrategyInfo strategy;
        int used, targetsLeft, distance;
        float rate;
    } kCases[] = {
        {"before the first move", {Easy, 0}, 0, 10, 0, kNone},
        {"on every third move", {Easy, 0}, 6, 10, 0, 0.5f},
        {"between them", {Easy, 0}, 7, 10, 0, kNone},
        {"by the share of moves left", {Easy, 0}, 15, 10, 0, 0.7f},
        {"by moves left", {Easy, 0}, 18, 10, 1, 0.9f},
        {"too far away, and no later segment is tried", {Easy, 0}, 18, 10, 2, kNone},
        {"a gap of -1", {Easy, 1}, 6, 10, 0, kNone},
        {"a negative level", {Easy, -1}, 6, 10, 0, kNone},
        {"a strategy without levels", {Hard, 0}, 6, 10, 0, kNone},
        {"the last piece is in any band", {AlmostWin, 0}, 6, 1, 0, 0.1f},
        {"the one before is not", {AlmostWin, 0}, 6, 2, 0, kNone},
    };
    for (const auto& test : kCases) {
        const LevelProgress progress{20, test.used, 20 - test.used, 10, test.targetsLeft};
        EXPECT_EQ(strategy.SpawnSameTypeRate(test.strategy, progress, test.distance), test.rate) << test.name;
    }
}

}  // namespace
}  // namespace core
