#pragma once

// The small records and callbacks that pass through the controller's operations.

#include "core/board/enums.h"
#include "core/board/item_type.h"
#include "core/prelude.h"
#include "core/presentation/hud_types.h"

namespace core {

/// A missile, a line, a bomb or a colour ball.
constexpr bool IsSpecialPiece(ItemType type) {
    return IsBetween(type, ItemType::Missle, ItemType::Exchange);
}

/// Hears (isFinished, rate, speed) in every frame of a flight: (false, 0, 0) while it waits, (true, 1, 0) on arrival.
/// A flight whose object is hidden or destroyed on the way never reports its arrival.
using FlyProgress = Action<bool, float, float>;

/// Hears (progress, isComplete).
using LoadingProgress = Action<float, bool>;

/// Which set of speed curves a flight along a path follows.
enum class SegmentMoveType { Normal, Coin };

/// What the planner makes of a match that forms while its plan is falling into place.
enum class ShapeState {
    OK,       ///< Let it react.
    Discard,  ///< Hold it back: it is not what was planned, and the plan may still come true.
    Wrong,    ///< Let it react; the plan is lost.
};

/// A level's goals in order, as the host shows them.
struct TargetsInfo {
    List<Ref<Node>> icons;
    List<int> counts;
    List<ItemType> types;
};

/// A level's goals as its data gives them, before it is shown: a slot for every goal, filled up to the first goal
/// whose icon is missing, when `complete` is false and the later slots stay empty.
struct TargetOriginInfo {
    TargetsInfo targets;
    bool complete = false;
};

/// How the top of the screen that a notch covers shrinks the board.
struct ScreenOffset {
    float screenScale = 0;  ///< The inset as a fraction of the screen's height.
    float gridsScale = 1;
};

struct ScoreInfo {
    List<int> scores;  ///< The star thresholds.
    int score = 0;
    int star = 0;
};

/// The special pieces made on a level.
struct SyntheticInfo {
    int missle = 0;
    int horizon = 0;
    int vertical = 0;
    int bomb = 0;
    int exchange = 0;
};

struct LevelBasicInfor {
    int level = 0;
    int failTimes = 0;   ///< The play count with which the level was loaded.
    int retryTimes = 0;  ///< Continues bought since the game started.
    LevelDifficulty difficulty = LevelDifficulty::Normal;
};

struct DynamicStrategyInfo {
    DynamicStrategy type = DynamicStrategy::None;
    int level = 0;
};

}  // namespace core
