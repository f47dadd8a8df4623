// Flights whose course the mover lays out itself.

#include <algorithm>
#include <cmath>

#include "core/board/grid.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"

namespace core {
namespace {

using EliminateConstant::GRID_SIDE_SIZE;
using engine::Lerp;

// Measures the straight lines between the points. A curve drawn from the same points is never
// longer, so this is an upper bound for its length. Fewer than two points give 0.
float Length(const List<Vec2>& points) {
    float length = 0;
    for (int i = 1; i < points.Count(); ++i) length += glm::distance(points[i - 1], points[i]);
    return length;
}

/// Two factors near 1, so that no two missiles take the same way.
Vec2 DrawSpread() {
    const float x = Random::Range(0.8f, 1.2f);
    const float y = Random::Range(0.8f, 1.2f);
    return {x, y};
}

/// A curve through one corner. `pull` draws two more points towards it, which makes the turn sharper.
CurveFlight AroundCorner(Vec2 start, Vec2 corner, Vec2 end, float pull, float secondsPerUnit) {
    // With the start at (0, 0) and the corner at (10, 0), a pull of 0.1 puts the second point at
    // (1, 0) and one of 0.85 at (8.5, 0). The extra points lie on the straight lines to the
    // corner, so the length, and with it the time, does not depend on the pull.
    List<Vec2> points{start, Lerp(start, corner, pull), corner, Lerp(end, corner, pull), end};
    // Has to be worked out before the points are moved into the flight.
    const float timeCost = Length(points) * secondsPerUnit;
    return {.points = std::move(points), .timeCost = timeCost};
}

}  // namespace

// Y grows upwards, so the top left corner holds the smallest x and the largest y.
Vec2 EliminateMove::LimitToScreen(Vec2 point) const {
    const Vec3 topLeft = manager->GetScreenCornerPosition(EliminateSceneCorner::TopLeft);
    const Vec3 bottomRight = manager->GetScreenCornerPosition(EliminateSceneCorner::BottomRight);
    return {std::max(topLeft.x, std::min(point.x, bottomRight.x)),
            std::max(bottomRight.y, std::min(point.y, topLeft.y))};
}

/// Up and to the left first; then, for a target that it would have to turn right back for, in a second loop.
List<Vec2> EliminateMove::MissleCourse(Vec2 start, Vec2 target) const {
    // The root keeps far shots from looping too wide: four times the distance only doubles the
    // height. Near ones still rise by about three cells.
    const float height = std::max(std::sqrt(glm::distance(start, target)), 3 * GRID_SIDE_SIZE);
    const Vec2 corner = LimitToScreen(start + Vec2(-height, height) * DrawSpread());
    List<Vec2> points{start, corner};

    const Vec2 back = target - corner;
    // True when the target lies below and to the right of the corner. The swing is as long each
    // way as the distance back, apart from the spread. For a way back of (8, -6) it is about (10,
    // 10), and the extra point goes up and right of the corner, as 8 > 6. For (3, -4) it is about
    // (5, 5), and the point goes down and left.
    if (back.y < 0 && back.x > 0) {
        const Vec2 swing = glm::length(back) * DrawSpread();
        points.push_back(LimitToScreen(std::abs(back.x) > std::abs(back.y) ? corner + swing : corner - swing));
    }
    points.push_back(target);
    return points;
}

RoutineHandle EliminateMove::MissleFly(Ref<EliminateGrid> missleGrid, Vec3 targetPosition, Ref<Node> go, float delay,
                                       FlyProgress OnComplete) {
    constexpr float kSecondsPerUnit = 0.07f;
    const Vec2 start = missleGrid->Position();
    CurveFlight flight{.points = MissleCourse(start, targetPosition), .cornerScale = 2, .moveCurve = curves.missleFly};
    // A course of length 10 takes 0.7 seconds plus 0.25 to 0.3.
    flight.timeCost = Length(flight.points) * kSecondsPerUnit + Random::Range(0.25f, 0.3f);

    // It hovers over its cell for a moment before it leaves.
    const float showDelay = std::max(delay, 0.0f);
    // A negative delay counts as none. The object is shown after showDelay, and the flight waits
    // for missleFlyDelay on top of that.
    flight.delay = showDelay + EliminateMoveConfig::Instance().missleFlyDelay;
    SetSortingOrder(go);
    go->SetPosition(Vec3(start, 0));
    Start(DelayShowMissleFlyGO(showDelay, go));
    // The handle belongs to the flight alone. The routine that shows the object runs apart from
    // it.
    return Start(BezierMoveN(go, std::move(flight), std::move(OnComplete)));
}

// The object is tested only after the wait, as it may be gone by then.
Routine EliminateMove::DelayShowMissleFlyGO(float delay, Ref<Node> go) {
    co_await Delay(delay);
    if (go) go->SetActive(true);
}

void EliminateMove::PropToBonusFly(Vec2 startP, Ref<Node> flyGO, float delay, FlyProgress OnComplete) {
    // The corner lies one to six cells to the right of the start and two to three below it, so the
    // object sinks before it heads for the bonus display.
    const float right = Random::Range(GRID_SIDE_SIZE, 6 * GRID_SIDE_SIZE);
    const float down = Random::Range(-3 * GRID_SIDE_SIZE, -2 * GRID_SIDE_SIZE);
    CurveFlight flight = AroundCorner(startP, startP + Vec2(right, down), manager->GetBonusUIPosition(), 0.1f,
                                      EliminateMoveConfig::Instance().bonusTimeCoinFlyTimeCost);
    flight.delay = delay;
    flight.moveCurve = curves.propToBonus;
    Start(BezierMoveN(flyGO, std::move(flight), std::move(OnComplete)));
}

void EliminateMove::InteractionToPropFly(Vec2 startP, Vec2 cornerP, Vec2 endP, Ref<Node> flyGO, float delay,
                                         FlyProgress OnComplete) {
    // The caller picks the corner here, and the strong pull makes the object run almost straight
    // up to it before it turns.
    CurveFlight flight =
        AroundCorner(startP, cornerP, endP, 0.85f, EliminateMoveConfig::Instance().stepToPropFlyTimeCost);
    flight.delay = delay;
    flight.moveCurve = curves.interToProp;
    Start(BezierMoveN(flyGO, std::move(flight), std::move(OnComplete)));
}

}  // namespace core
