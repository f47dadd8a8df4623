/*
 * Moves and scales an item in two parallel sequences with the same delay, step times and curves,
 * so its largest size falls together with its farthest point.
 */
#include "meta/competitions/gift_fly_out.h"

#include <cmath>

#include "engine/scene/node.h"

namespace meta::competitions {

void GiftFlyOut::Fly(engine::Ref<engine::Node> view, engine::Vec3 from, engine::Vec3 to, float delay) const {
    if (!view) return;
    view->SetLocalScale(engine::Vec3(_InitialSize));
    const engine::Vec3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A unit vector, or zero for a tiny distance, which avoids dividing by almost nothing. From
    // (0,0,0) to (30,40,0) it is (0.6,0.8,0), so an overshoot of 40 peaks at (54,72,0).
    const engine::Vec3 direction = length <= kSameSpot ? engine::Vec3{} : d * (1 / length);
    engine::Tweens::Sequence()
        .AppendInterval(delay)
        .Append(engine::Tweens::Move(view, to + direction * _FallbackDistance, _FlyTime1).SetEase(_FlyCurve1))
        .Append(engine::Tweens::Move(view, to, _FlyTime2).SetEase(_FlyCurve2))
        .SetTarget(view.Get());
    engine::Tweens::Sequence()
        .AppendInterval(delay)
        .Append(engine::Tweens::Scale(view, _Size1, _FlyTime1).SetEase(_FlyCurve1))
        .Append(engine::Tweens::Scale(view, _Size2, _FlyTime2).SetEase(_FlyCurve2))
        .SetTarget(view.Get());
}

}  // namespace meta::competitions
