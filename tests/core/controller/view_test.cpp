/*
 * Checks two plain functions by table: the camera size for a screen shape and its top inset,
 * compared within 0.001, and the direction read from a swipe.
 */
#include <gtest/gtest.h>

#include "core/controller/board_view.h"
#include "core/controller/interaction.h"

namespace core {
namespace {

TEST(BoardView, TheCameraFitsTheScreenAndItsNotch) {
    const struct {
        float aspect, topInset, size;
    } kScreens[] = {
        {9.0f / 16, 0, 6.8228f}, {3.0f / 4, 0, 6.9237f}, {2, 0, 7},
        {0.45f, 0, 7.854f},      {0.45f, 0.1f, 7.854f},  {0.6f, 0.1f, 6.8491f / 0.8507f},
    };
    for (const auto& [aspect, topInset, size] : kScreens) {
        EXPECT_NEAR(BoardView::CameraSize(aspect, topInset), size, 0.001f) << aspect << " with inset " << topInset;
    }
}

TEST(Interaction, ASwipeFollowsItsLongerAxisAndADiagonalGoesUpOrDown) {
    using enum EliminateDirection;
    // Ties go to the vertical axis: (-5, 5) gives Up and (5, -5) gives Down by the sign of y, and
    // a swipe of no length also gives Down.
    const std::pair<Vec2, EliminateDirection> kSwipes[] = {{{5, 4}, Right}, {{-5, -4}, Left}, {{4, 5}, Up},
                                                           {{-5, 5}, Up},   {{5, -5}, Down},  {{0, 0}, Down}};
    for (const auto& [swipe, direction] : kSwipes) {
        EXPECT_EQ(EliminateInteraction::SwipeDirection(swipe), direction) << swipe.x << ", " << swipe.y;
    }
}

}  // namespace
}  // namespace core
