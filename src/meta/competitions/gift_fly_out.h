#pragma once

#include "engine/animation/tween.h"
#include "engine/base/math.h"
#include "engine/scene/ref.h"

namespace engine {
class Node;
}

namespace meta::competitions {

/// How a gift's items fly out of its chest or box into their slots: they start small, overshoot their slot by
/// `_FallbackDistance` while they grow past their size, then settle. The forms that open a gift carry these settings
/// under their own names.
struct GiftFlyOut {
    /// Closer than this, an item has no direction to overshoot in.
    static constexpr float kSameSpot = 0.00001f;

    /// Sets the item at its starting size and flies it from `from` to `to`, starting after `delay`.
    void Fly(engine::Ref<engine::Node> view, engine::Vec3 from, engine::Vec3 to, float delay) const;

    void Fields(auto& field) {
        field("_InitialSize", _InitialSize);
        field("_FallbackDistance", _FallbackDistance);
        field("_FlyTime1", _FlyTime1);
        field("_FlyCurve1", _FlyCurve1);
        field("_Size1", _Size1);
        field("_FlyTime2", _FlyTime2);
        field("_FlyCurve2", _FlyCurve2);
        field("_Size2", _Size2);
    }

    float _InitialSize = 0.3f;
    float _FallbackDistance = 40;
    float _FlyTime1 = 0.3f;
    engine::Easing _FlyCurve1;
    float _Size1 = 1.15f;
    float _FlyTime2 = 0.2f;
    engine::Easing _FlyCurve2;
    float _Size2 = 1;
};

}  // namespace meta::competitions
