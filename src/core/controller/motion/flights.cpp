// The ways in which a loose object can fly over the board.

#include <algorithm>
#include <cmath>

#include "core/board/item_fly.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"
#include "engine/render/sprite_renderer.h"

namespace core {
namespace {

using EliminateConstant::GRID_SIDE_SIZE;
using engine::kPi;
using engine::Lerp;

// The size in which BezierMove and BezierMoveN let an object end, whatever size it started with.
constexpr Vec3 kUnitScale{1, 1, 1};
/// How far a shadow falls behind at the top of a high flight, and of a low one.
constexpr Vec3 kHighShadowOffset{1.518f, -2.277f, 0};
// The offset of the arc's corner. The curve is only drawn towards it, so the shadow never falls
// behind by the full amount.
constexpr Vec3 kLowShadowOffset{0.152f, -1.14f, 0};
/// An object that starts turned further than this shakes as one lying on its side.
constexpr float kSidewaysAngle = 30;

/// Three values that a flight passes through, as a quadratic curve.
struct Arc {
    // The same curve serves places, sizes and shadow offsets, so that all of them move together at
    // one rate.
    Vec3 At(float rate) const { return EliminateMove::GetBesierRateValue(start, corner, end, rate); }

    Vec3 start{};
    Vec3 corner{};
    Vec3 end{};
};

/// An object's child "shadow", which falls behind and shrinks as the object rises. It may have none.
struct Shadow {
    // Reads the shadow's present gap and size as the start of the arcs, so the object must already
    // stand at its starting point. The gap closes to nothing at the end, while the size returns to
    // what it was.
    static Shadow Of(const Node& go, Vec3 cornerOffset) {
        const Ref<Node> node = go.Find("shadow");
        if (!node) return {};
        const Vec3 scale = node->LocalScale();
        return {node,
                {node->Position() - go.Position(), cornerOffset, {}},
                {scale, scale * EliminateMoveConfig::Instance().targetShadowCornerScale, scale}};
    }

    // To be called after the object has moved, since the shadow is its child and gets its own
    // place here. Without a shadow it does nothing.
    void Follow(Vec3 position, float rate) const {
        if (!node) return;
        node->SetPosition(position + offset.At(rate));
        node->SetLocalScale(scale.At(rate));
    }

    Ref<Node> node = nullptr;
    Arc offset = {};
    Arc scale = {};
};

// Hiding an object is the way to cancel its flight: the loops that test this stop, and the routine
// returns without the finishing call to OnComplete.
bool IsShown(const Ref<Node>& go) {
    return go && go->ActiveSelf();
}

/// Counts one frame off a flight's delay, and says whether there was any left to wait.
bool IsWaiting(float& delay, const FlyProgress& OnComplete) {
    // A delay of 0.05 at 0.02 seconds a frame holds the flight for three frames: 0.03, 0.01,
    // -0.01. The callback hears of each one with progress 0, and what was waited too long is not
    // made up for.
    if (delay <= 0) return false;
    delay -= Time::Delta();
    OnComplete(false, 0, 0);
    return true;
}

/// The angle in degrees that points an object's up axis along `motion`.
float FacingAngle(Vec2 motion) {
    const float length = glm::length(motion);
    // The arc cosine gives 0 to 180 degrees, and the sign of y tells up from down. Motion (0, 1)
    // gives 90 - 90 = 0, (1, 0) gives -90 and (0, -1) gives -180. The clamp keeps rounding from
    // pushing the quotient out of the range of acos. No motion at all gives -90.
    const float angle = length < 1e-15f ? 0 : std::acos(std::clamp(motion.x / length, -1.0f, 1.0f));
    return (motion.y >= 0 ? angle : -angle) * engine::kRadiansToDegrees - 90;
}

void SetAngle(Node& go, float degrees) {
    go.SetEulerAngles({0, 0, degrees});
}

/// Answers the speed of the move.
float MoveTo(Node& go, Vec3 position, bool shouldFace) {
    // Has to be measured before the position is overwritten. A frame that takes no time answers 0
    // instead of dividing by it.
    const Vec3 motion = position - go.Position();
    if (shouldFace) SetAngle(go, FacingAngle(motion));
    go.SetPosition(position);
    return Time::Delta() > 0 ? glm::length(motion) / Time::Delta() : 0;
}

/// The shadow gets its own size back, or it would shrink a little with every flight of a pooled object.
void Arrive(Node& go, Vec3 end, const Shadow& shadow) {
    go.SetPosition(end);
    shadow.Follow(end, 1);
}

// Depth is left out, so that a difference in z neither lengthens a path nor delays an arrival.
float FlatDistance(Vec3 a, Vec3 b) {
    return glm::distance(Vec2(a), Vec2(b));
}

/// The share of a path's length that lies before each of its points.
List<float> ProgressMarks(const List<Vec3>& path) {
    // Legs of length 3 and 1 give the marks 0, 0.75 and 1. A path without length gives only zeros.
    List<float> marks{0};
    for (int i = 1; i < path.Count(); ++i) marks.push_back(marks.back() + FlatDistance(path[i - 1], path[i]));
    const float total = marks.back();
    for (float& mark : marks) mark = total > 0 ? mark / total : 0;
    return marks;
}

// Angle 0 is to the right of the centre, and growing angles run anticlockwise.
Vec3 OnCircle(Vec3 centre, float radians, float radius) {
    return centre + Vec3(std::cos(radians), std::sin(radians), 0) * radius;
}

}  // namespace

// From 0 over corner 10 back to 0, a rate of 0.25 gives 2.5 on the first line and 7.5 on the
// second, and a quarter of the way between them is 3.75. Rates 0 and 1 give exactly the start and
// the end.
Vec3 EliminateMove::GetBesierRateValue(Vec3 start, Vec3 corner, Vec3 end, float rate) {
    return Lerp(Lerp(start, corner, rate), Lerp(corner, end, rate), rate);
}

Vec2 EliminateMove::GetBesierRateValue(const List<Vec2>& points, float rate) {
    // The coefficients depend only on the number of points, so the first curve of each size fills
    // the entry and later ones reuse it, frame after frame.
    List<int>& coefficients = pascalTriangleMap[points.Count()];
    if (coefficients.empty()) coefficients = EliminateUtility::CountPascalTriangle(points.Count());
    return EliminateUtility::GetBesierPoint(coefficients, points, rate);
}

void EliminateMove::SetSortingOrder(Ref<Node> go) {
    if (const Ref<EliminateItemFly> fly = go->GetComponent<EliminateItemFly>()) {
        // Each object gets a lower order than the one before it. One without the component uses up
        // no number.
        fly->SetSortingOrder(flyGOSortingOrderCount--);
    }
}

Routine EliminateMove::BezierMove(Ref<Node> go, BezierFlight flight, FlyProgress OnComplete) {
    constexpr float kMinSpeedScale = 0.1f;
    while (IsWaiting(flight.delay, OnComplete)) co_await NextFrame();
    // The object is not touched until the wait is over, and by then it may be gone.
    if (!go) co_return;
    if (flight.shouldPlayTargetCollectSound) manager->PlaySound(EliminateSoundType::TargetFly, go->Position());

    // Must come before Shadow::Of, which measures the shadow's gap from where the object stands.
    go->SetPosition(flight.start);
    const Arc path{flight.start, flight.corner, flight.end};
    const Arc scale{go->LocalScale(), Vec3(flight.cornerScale), kUnitScale};
    const Shadow shadow = Shadow::Of(*go, kHighShadowOffset);
    if (flight.shouldResetSortingOrder) SetSortingOrder(go);
    go->SetActive(true);

    // The flight begins one frame in, so its first pose is already past the start.
    float elapsed = Time::Delta() * flight.speedScale;
    for (float progress = elapsed / flight.timeCost; progress < 1 && IsShown(go);) {
        // The curve bends only the position. Size and shadow keep to the plain progress.
        const Vec3 position(Vec2(path.At(flight.needCurve ? curves.targetFly.Evaluate(progress) : progress)), 0);
        const float speed = MoveTo(*go, position, flight.shouldRotate);
        // An object that faces its motion has had its angle set by MoveTo, so the curve applies
        // only to the others.
        if (!flight.shouldRotate && !flight.animaCurve.IsEmpty()) SetAngle(*go, flight.animaCurve.Evaluate(progress));
        go->SetLocalScale(scale.At(progress));
        shadow.Follow(position, progress);

        elapsed += Time::Delta() * flight.speedScale;
        progress = elapsed / flight.timeCost;
        // A negative acceleration would in time stop the flight or turn it back. The floor lets it
        // creep on to the end: from 4, at -1.2 per second, it is reached after 3.25 seconds.
        flight.speedScale = std::max(kMinSpeedScale, flight.speedScale + flight.speedAccelerate * Time::Delta());
        // Progress may already be 1 or more here, so a callback must go by the flag, not the
        // number, to know that the object has arrived.
        OnComplete(false, progress, speed);
        co_await NextFrame();
    }
    if (!IsShown(go)) co_return;
    Arrive(*go, flight.end, shadow);
    OnComplete(true, 1, 0);
}

Routine EliminateMove::BezierMoveN(Ref<Node> go, CurveFlight flight, FlyProgress OnComplete) {
    while (IsWaiting(flight.delay, OnComplete)) co_await NextFrame();
    if (!go) co_return;

    // The course needs at least one point. The first is the start and the last is where the object
    // comes to rest.
    go->SetPosition(Vec3(flight.points[0], 0));
    go->SetActive(true);
    const Arc scale{go->LocalScale(), Vec3(flight.cornerScale), kUnitScale};
    const Shadow shadow = Shadow::Of(*go, kLowShadowOffset);
    if (flight.shouldResetSortingOrder) SetSortingOrder(go);

    const float timeScale = 1 / flight.timeCost;
    for (float progress = 0.01f; progress < 1 && IsShown(go);) {
        // Unlike in BezierMove, progress is advanced before the pose. A time cost of 0 jumps
        // straight to 1 and leaves timeScale unused.
        progress = flight.timeCost > 0 ? progress + Time::Delta() * timeScale : 1;
        const float rate = flight.moveCurve.IsEmpty() ? progress : flight.moveCurve.Evaluate(progress);
        const Vec3 position(GetBesierRateValue(flight.points, rate), 0);
        // Turning stops on the last pass, so the object keeps the angle of the frame before.
        const float speed = MoveTo(*go, position, flight.shouldRotate && progress < 1);
        // Size and shadow follow the eased rate here, not the plain progress.
        go->SetLocalScale(scale.At(rate));
        shadow.Follow(position, rate);
        OnComplete(false, progress, speed);
        co_await NextFrame();
    }
    if (!IsShown(go)) co_return;
    Arrive(*go, Vec3(flight.points.back(), 0), shadow);
    OnComplete(true, 1, 0);
}

Routine EliminateMove::SegmentMove(Ref<Node> go, PathFlight flight, FlyProgress OnComplete) {
    while (IsWaiting(flight.delay, OnComplete)) co_await NextFrame();
    if (!go) co_return;
    if (flight.shouldPlayTargetCollectSound) manager->PlaySound(EliminateSoundType::TargetFly, go->Position());
    if (flight.shouldResetSortingOrder) SetSortingOrder(go);

    segmentMoveType = flight.moveType;
    const List<Vec3>& path = flight.path;
    // A path whose ends lie 10 apart is flown at twice the speed of the curves, one of 20 at three
    // times.
    const float speedScale = FlatDistance(path[0], path.back()) * 0.1f + 1;  // Far flights are faster.
    const List<float> marks = ProgressMarks(path);
    const Ref<Node> shadow = go->Find("shadow");
    go->SetPosition(path[0]);
    go->SetActive(true);

    for (int to = 1; to < path.Count(); ++to) {
        const int from = to - 1;
        // The direction is that of the leg, not from the object to the next point, so it stays the
        // same for the whole leg.
        const Vec3 direction = engine::Normalized(path[to] - path[from]);
        const float length = FlatDistance(path[from], path[to]);

        for (bool arrived = false; !arrived && IsShown(go);) {
            const float covered = FlatDistance(path[from], go->Position());
            // Ends the leg, and also skips one without length before t would divide by 0. An
            // object that has run past an inner point is not put back: the next leg counts its
            // distance from that point as covered.
            if (covered >= length) break;

            const float t = covered / length;
            const Vec3 step = direction * SegmentSpeed(from, t) * speedScale * Time::Delta();
            const Vec3 position = go->Position() + step;
            // Only the last leg is cut off at its end, so that the object cannot be seen beyond
            // the goal.
            arrived = to == path.Count() - 1 && FlatDistance(path[from], position) > length;
            go->SetPosition(arrived ? path[to] : position);

            // Size, angle and shadow use the share covered before this step.
            const float scale = Lerp(flight.scales[from], flight.scales[to], t);
            go->SetLocalScale({scale, scale, 1});
            SetAngle(*go, Lerp(flight.angles[from], flight.angles[to], t));
            if (shadow)
                shadow->SetPosition(go->Position() + Lerp(flight.shadowOffsets[from], flight.shadowOffsets[to], t));
            // With marks of 0, 0.75 and 1, the middle of the second leg reports 0.875. The last
            // value is the distance moved in this frame, not a speed per second as MoveTo answers.
            OnComplete(false, Lerp(marks[from], marks[to], t), glm::length(step));
            co_await NextFrame();
        }
    }
    if (!IsShown(go)) co_return;
    go->SetPosition(path.back());
    OnComplete(true, 1, 0);
}

/// The last curve also serves any segments beyond it.
float EliminateMove::SegmentSpeed(int segment, float rate) const {
    const List<engine::Curve>& speeds =
        segmentMoveType == SegmentMoveType::Coin ? curves.targetCoin : curves.targetNormal;
    // Needs at least one curve in the list. With two of them, a third segment uses the second.
    return speeds[std::min(segment, speeds.Count() - 1)].Evaluate(rate);
}

// Shakes the object on the spot, then leaves the rest to a new BezierMove. Progress therefore runs
// up twice, and the finishing call comes from that second routine.
Routine EliminateMove::ShakeFly(Ref<Node> go, FlourishFlight flight, FlyProgress OnComplete) {
    while (IsWaiting(flight.delay, OnComplete)) co_await NextFrame();
    if (!go) co_return;
    BeginFlourish(go, flight);

    const float timeScale = 1 / flight.flourishTimeCost;
    for (float progress = Time::Delta() * timeScale; progress < 1 && go;) {
        PoseFlourish(go, flight, progress);
        progress += Time::Delta() * timeScale;
        OnComplete(false, progress, 0);
        co_await NextFrame();
    }
    if (!go) co_return;
    // Chosen by the angle at the start, as in PoseFlourish, so that the shake and the flight after
    // it use matching curves.
    const bool sideways = flight.originAngle.z > kSidewaysAngle;
    FlyOnToTarget(go, flight, sideways ? curves.shakeRotateToTarget90 : curves.shakeRotateToTarget, OnComplete);
}

// Works like ShakeFly, but the object also leaves the ground while it turns.
Routine EliminateMove::PopFly(Ref<Node> go, FlourishFlight flight, FlyProgress OnComplete) {
    while (IsWaiting(flight.delay, OnComplete)) co_await NextFrame();
    if (!go) co_return;
    BeginFlourish(go, flight);

    // Called for the arc of sizes only.
    Shadow shadow = Shadow::Of(*go, {});
    shadow.offset = {};  // It stays on the ground where the object took off.
    // The caller may have hidden it, as ExitMove does.
    if (shadow.node) shadow.node->SetActive(true);

    const float timeScale = 1 / flight.flourishTimeCost;
    for (float progress = Time::Delta() * timeScale; progress < 1 && go;) {
        PoseFlourish(go, flight, progress);
        // The curve gives the height in cells: 0.5 lifts the object by half a cell.
        go->SetPosition(flight.start + Vec3(0, curves.popVerticalOffset.Evaluate(progress) * GRID_SIDE_SIZE, 0));
        shadow.Follow(flight.start, progress);
        progress += Time::Delta() * timeScale;
        OnComplete(false, progress, 0);
        co_await NextFrame();
    }
    if (!go) co_return;
    // Gives the shadow its full size back before BezierMove reads it as the new starting size. Its
    // place on the ground stays, and the gap left by the hop becomes the start of the next offset
    // arc.
    shadow.Follow(flight.start, 1);
    // The flight sets off from where the hop ended. With the old start the object would jump back
    // down.
    flight.start = Vec3(Vec2(go->Position()), 0);
    FlyOnToTarget(go, flight, curves.popRotateToTarget, OnComplete);
}

void EliminateMove::BeginFlourish(Ref<Node> go, const FlourishFlight& flight) {
    manager->PlaySound(EliminateSoundType::TargetFly, go->Position());
    // The sorting order is taken once, here. FlyOnToTarget therefore tells BezierMove not to take
    // another.
    SetSortingOrder(go);
    go->SetPosition(flight.start);
    go->SetLocalScale(flight.originScale);
    go->SetEulerAngles(flight.originAngle);
    go->SetActive(true);
}

void EliminateMove::PoseFlourish(Ref<Node> go, const FlourishFlight& flight, float progress) const {
    const bool sideways = flight.originAngle.z > kSidewaysAngle;
    SetAngle(*go, (sideways ? curves.shakeRotate90 : curves.shakeRotate).Evaluate(progress));
    // The curve multiplies the original size, so a value of 1 leaves it as it was.
    go->SetLocalScale(flight.originScale * curves.shakeScale.Evaluate(progress));
}

/// Sets off fast, and slows towards the goal.
void EliminateMove::FlyOnToTarget(Ref<Node> go, const FlourishFlight& flight, engine::Curve angles,
                                  FlyProgress OnComplete) {
    SetAngle(*go, 0);
    // A speed scale of 4 that drops by 1.2 a second makes the flight shorter than timeCost says: a
    // cost of 2 is used up after about 0.54 seconds.
    const BezierFlight onward{.start = flight.start,
                              .corner = flight.corner,
                              .end = flight.end,
                              .timeCost = flight.moveTimeCost,
                              .animaCurve = std::move(angles),
                              .cornerScale = flight.originScale.x * EliminateMoveConfig::Instance().targetCornerScale,
                              .shouldResetSortingOrder = false,
                              .speedScale = 4,
                              .speedAccelerate = -1.2f,
                              .needCurve = true};
    Start(BezierMove(go, onward, std::move(OnComplete)));
}

// Flies in three stages: half a turn on a widening spiral, on round the full circle until the end
// lies straight ahead, then a dash along that line. `speed` scales all three.
Routine EliminateMove::RotateFly(Ref<Node> go, float startRadiunAngle, Vec3 end, float speed, float delay,
                                 FlyProgress OnComplete) {
    constexpr float kTurnSpeed = 1.8849558f;  // Radians per second.
    constexpr float kRadius = GRID_SIDE_SIZE;
    constexpr float kDashAcceleration = 1.5f;
    while (IsWaiting(delay, OnComplete)) co_await NextFrame();
    if (!go) co_return;
    const Vec3 centre = go->Position();
    SetSortingOrder(go);
    go->SetActive(true);

    float turned = 0;
    // At speed 1 the half turn takes about 1.67 seconds, while the radius grows from a tenth of a
    // cell to a whole one.
    while (turned < kPi && IsShown(go)) {
        const float radius = Lerp(kRadius / 10, kRadius, turned / kPi);
        MoveTo(*go, OnCircle(centre, startRadiunAngle + turned, radius), true);
        turned += Time::Delta() * kTurnSpeed * speed;
        // The spiral makes up the first quarter of the reported progress.
        OnComplete(false, turned / kPi * 0.25f, speed);
        co_await NextFrame();
    }

    // It leaves the circle where the tangent points at the end.
    float leaveAngle = FacingAngle(end - centre) * engine::kDegreesToRadians +
                       std::asin(std::min(1.0f, kRadius / FlatDistance(end, centre)));
    while (leaveAngle < startRadiunAngle + turned) leaveAngle += 2 * kPi;
    // With the end two radii from the centre, the arc sine is 30 degrees, so the object leaves the
    // circle 60 degrees before the direction of the end. For an end inside the circle the quotient
    // is held at 1, and it leaves in that very direction. Whole turns were added to the angle, so
    // this loop only ever runs forwards.
    while (startRadiunAngle + turned < leaveAngle && IsShown(go)) {
        MoveTo(*go, OnCircle(centre, startRadiunAngle + turned, kRadius), true);
        turned += Time::Delta() * kTurnSpeed * speed;
        OnComplete(false, (leaveAngle - startRadiunAngle - turned) / leaveAngle * 0.5f, speed);
        co_await NextFrame();
    }
    if (!IsShown(go)) co_return;

    const Vec3 dashStart = go->Position();
    SetAngle(*go, FacingAngle(end - dashStart));
    // Measured in shares of the way per second: 1 for a distance of 1.3, 0.5 for one of 2.8. The
    // 0.2 keeps it finite when the object is already there.
    float dashSpeed = 1.5f / (FlatDistance(dashStart, end) + 0.2f);
    for (float progress = Time::Delta() * dashSpeed * speed; progress < 1;) {
        if (!IsShown(go)) co_return;
        go->SetPosition(Lerp(dashStart, end, progress));
        // The dash gathers speed, so even a long one, which starts slowly, soon catches up.
        dashSpeed += kDashAcceleration * Time::Delta();
        progress += Time::Delta() * dashSpeed * speed;
        OnComplete(false, progress, speed);
        co_await NextFrame();
    }
    OnComplete(true, 1, 0);
}

Routine EliminateMove::StepAddFly(Ref<Node> go, Vec3 start, Vec3 corner, Vec3 end, float timeCost, float delay,
                                  Action<bool> OnComplete) {
    // Waits in its own loop because this callback takes only the finished flag, which IsWaiting
    // cannot serve.
    for (; delay > 0; delay -= Time::Delta()) {
        OnComplete(false);
        co_await NextFrame();
    }
    if (!go) co_return;
    manager->PlaySound(EliminateSoundType::StepAddFly, go->Position());

    go->SetPosition(start);
    const Ref<Node> shineNode = go->Find("shine");
    const Ref<engine::SpriteRenderer> shine = shineNode ? shineNode->GetComponent<engine::SpriteRenderer>() : nullptr;
    const Vec3 startScale = go->LocalScale();
    // Built by hand, not by Shadow::Of: the shadow starts right under the object, whatever gap it
    // had, and its sizes come from the object's scale. It shrinks towards 45 percent and ends at
    // 1.
    const Shadow shadow{
        go->Find("shadow"), {{}, kHighShadowOffset, {}}, {startScale, Vec3(Vec2(startScale) * 0.45f, 1), kUnitScale}};
    go->SetActive(true);

    // Time starts at 0, so the first frame shows the very beginning of each curve.
    for (float elapsed = 0, progress = 0; progress < 1 && IsShown(go); progress = elapsed / timeCost) {
        const Vec3 position(Vec2(GetBesierRateValue(start, corner, end, curves.stepAddPosition.Evaluate(progress))), 0);
        const float scale = curves.stepAddScale.Evaluate(progress);
        go->SetPosition(position);
        go->SetLocalScale({scale, scale, 1});
        shadow.Follow(position, progress);
        // The shine is optional. Only its opacity changes, over plain white.
        if (shine) shine->color = engine::kWhite.WithAlpha(curves.stepAddShine.Evaluate(progress));
        elapsed += Time::Delta();
        OnComplete(false);
        co_await NextFrame();
    }
    if (!IsShown(go)) co_return;
    // The curves need not end exactly at the goal, so the object and its shadow are put there.
    Arrive(*go, end, shadow);
    OnComplete(true);
}

}  // namespace core
