/*
 * Feeds EliminateWind::CountWindShowDelays a hand-made column of linked cells and one gravity for
 * the whole map, then compares the delay of each cell and the largest delay.
 */
#include <gtest/gtest.h>

#include "core/board/level_data.h"
#include "core/mechanisms/wind/wind.h"

namespace core {
namespace {

TEST(WindRipple, RunsAlongGravityAndSkipsCellsWithoutAny) {
    // A column of three cells, each of which can fall into the one below and the one above.
    List<EliminateGridData> column(3);
    for (int h = 0; h < column.Count(); ++h) {
        // The links at the two ends point outside the column, to -1 and 3, so the count has to
        // stop there by itself.
        column[h].hIndex = h;
        for (const EliminateDirection side : {EliminateDirection::Up, EliminateDirection::Down}) {
            column[h].nextGridsH[static_cast<int>(side)].nexts[0] = h + StepOf(side).h;
            column[h].nextGridsW[static_cast<int>(side)].nexts[0] = 0;
        }
    }

    // Each cell waits 0.1 longer than the one before it along gravity. With Down, index 2 starts
    // at 0, index 1 at 0.1 and index 0 at 0.2; Up reverses this. Without gravity nothing waits.
    const std::pair<EliminateDirection, Vec3> kCases[] = {
        {EliminateDirection::Down, {0.2f, 0.1f, 0}},
        {EliminateDirection::Up, {0, 0.1f, 0.2f}},
        {EliminateDirection::None, {0, 0, 0}},
    };
    for (const auto& [gravity, delays] : kCases) {
        EliminateWind::GravityMap wave{};
        for (auto& row : wave) row.fill(gravity);
        const EliminateWind::Ripple ripple = EliminateWind::CountWindShowDelays(column, wave);
        EXPECT_EQ(Vec3(ripple.delays[0][0], ripple.delays[1][0], ripple.delays[2][0]), delays);
        // The longest wait is at one end of the column or the other, so the middle value need not
        // be compared.
        EXPECT_EQ(ripple.maxDelay, std::max(delays.x, delays.z));
    }
}

}  // namespace
}  // namespace core
