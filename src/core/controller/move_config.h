#pragma once

#include "engine/scene/world.h"

namespace core {

/// The speeds, durations and locks of the core's motions. Times are seconds and speeds world units per second, unless
/// a comment says otherwise.
struct EliminateMoveConfig {
    static EliminateMoveConfig& Instance() { return engine::World::Shared<EliminateMoveConfig>(); }

    // Falling
    float fallStartSpeed = 4.33f;
    float spawnStartSpeed = 4.33f;
    float fallSpeedAcceleration = 0.67f;  ///< Added once a frame.
    float fallMaxSpeed = 13.33f;
    float fallLockCountDown = 0.03f;  ///< Locks the cell that a piece leaves, which spaces out a column.
    /// A fall starts no slower than the piece ahead of it left, less this.
    float fallStartFollowSpeedMinus = 67;

    // Swaps, matches and blasts
    float switchSpeed = 5;        ///< Swaps per second.
    float syntheticSpeed = 6.5f;  ///< Gatherings into a new special piece per second.
    float waveScale = 0;          ///< How far a blast bumps the cells around it.
    float waveSpeed = 0;
    float itemDestroyLockGridFall = 0.2f;
    float propReactLockGridFall = 0.5f;
    float itemSyntheticLockGridFall = 0;
    float matchDestroyTimeGap = 0;
    float propDelayTime = 0.05f;  ///< How long a falling special piece waits before it may match.
    float matchDelayTime = 0.1f;  ///< The same for other pieces.

    // The colour ball
    float exchangeBallStagger = 0.08f;
    float exchangeBallShootSpeed = 3;  ///< Beam lengths per second.
    float exchangeBallTargetFlyDelay = -1;
    float exchangeBallBombTriggerGap = 0.03f;
    float exchangeBallTwoTypeGap = 0.5f;

    // Flights
    float missleFlyDelay = 0.25f;
    float targetFlyTimeCost = 1.8f;
    float targetCornerScale = 1.6f;
    float targetCornerAngle = -5;  ///< Degrees.
    float targetShakeTimeCost = 1;
    float targetPopTimeCost = 0.8f;
    float targetShadowCornerScale = 0.3f;
    float stepAddCornerHeightScale = 2;  ///< Cells.
    float stepAddFlyTimeCost = 1;
    float stepAddFlyDelayTime = 0.1f;
    float generateFlyTimeCost = 3;
    float trainMoveSpeed = 1.5f;

    // The bonus phase
    float bonusTimeCoinFlyTimeCost = 0.1f;  ///< Per unit of path.
    float stepToPropFlyTimeCost = 0.03f;    ///< Per unit of path.
    float bonusTimeInteractionDelay = 2;
};

}  // namespace core
