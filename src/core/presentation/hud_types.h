#pragma once

#include "core/board/enums.h"
#include "core/prelude.h"

namespace core {

enum class EliminateSceneCorner { None, TopLeft, TopRight, BottomLeft, BottomRight };

/// How the boosters won in an event arrive at the start of a level.
enum class ActivityPropSendShowStyle { None, Three1, Three2, Three3 };

/// Where a flight to a goal ends, in the board's world.
struct TargetPose {
    Vec3 position{};
    Vec3 scale{1, 1, 1};
    Vec3 angle{};
};

/// Each goal's icon and remaining count, in screen order.
struct TargetCurrentInfo {
    List<Ref<Node>> targetIcons;
    List<int> targetCounts;
};

inline constexpr int kMaxTargets = 4;
inline constexpr int kPropTypeCount = 4;
inline constexpr Array<PropType, kPropTypeCount> kPropTypes = {PropType::Hammer, PropType::Horizon, PropType::Vertical,
                                                               PropType::Shuffle};

}  // namespace core
