/*
 * Selects the arrow segments that fit a belt's way through a cell and places arrows along them.
 * SetMoveSegments comes first, then Initialize on each segment, since PlaceArrow and RestArrow use
 * the values it derives.
 */
#include "core/mechanisms/belt/conveyer_belt_move.h"

#include "core/board/utility.h"

namespace core {

ENGINE_COMPONENT(EliminateConveyerBeltMove);

void EliminateConveyerBeltSegment::Initialize() {
    const float distance = startToStayDistance + stayToEndDistance;
    // Distances 1 and 3 put the resting place at 0.25; their sum must not be 0.
    startToStayRate = startToStayDistance / distance;
    stayToEndRate = stayToEndDistance / distance;
    pathPoints = {startPoint->Position(), stayPoint->Position(), endPoint->Position()};
    startToEndVector = endPoint->Position() - startPoint->Position();
    startToEndAngle = endAngle - startAngle;
}

void EliminateConveyerBeltSegment::PlaceArrow(Node& placed, float t) const {
    static const List<int> kPascalTriangle3 = EliminateUtility::CountPascalTriangle(3);
    placed.SetPosition(besier ? Vec3(EliminateUtility::GetBesierPoint(kPascalTriangle3, pathPoints, t), 0)
                              : startPoint->Position() + startToEndVector * t);
    // Angles are blended as plain numbers: 0 to 270 turns through 270 degrees, not back through
    // 90.
    placed.SetEulerAngles({0, 0, startAngle + startToEndAngle * t});
}

void EliminateConveyerBeltSegment::RestArrow(Node& placed) const {
    PlaceArrow(placed, startToStayRate);
    // A curve does not pass through its corner point, so only a straight segment rests exactly
    // there.
    if (!besier) placed.SetPosition(stayPoint->Position());
}

void EliminateConveyerBeltMove::SetMoveSegments(EliminateDirection arriving, EliminateDirection leaving) {
    if (arriving == EliminateDirection::None || leaving == EliminateDirection::None) return;
    if (leaving == EliminateUtility::OppositeDirection(arriving)) return;

    moveSegments = Shape(arriving, leaving);
    for (const EliminateConveyerBeltSegment& segment : moveSegments) {
        segment.arrow->SetParent(GetNode());
        segment.arrow->SetActive(true);
    }
}

}  // namespace core
