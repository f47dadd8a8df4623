/*
 * Fills in the start of a flight: one overload asks the piece for its place, scale, angle and
 * delay, then hands them to the other, which returns the same object.
 */
#include "core/rules/fly_info.h"

#include "core/board/item.h"

namespace core {

FlyInfo& FlyInfo::SetFlyInfo(Ref<EliminateItem> flyItem, ItemType goal, float wait, ItemType variant) {
    const FlyStart start = flyItem->GetTargetFlyInfo(wait, variant);
    // Set here, since the other overload leaves `subType` alone.
    subType = variant;
    return SetFlyInfo(start.position, start.scale, start.angle, goal, flyItem->FlyType(), start.delay);
}

FlyInfo& FlyInfo::SetFlyInfo(Vec3 startPosition, Vec3 startScale, Vec3 angle, ItemType goal, EliminateFlyType kind,
                             float wait) {
    position = startPosition;
    scale = startScale;
    eulerAngle = angle;
    targetType = goal;
    flyType = kind;
    delay = wait;
    return *this;
}

}  // namespace core
