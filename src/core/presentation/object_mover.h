#pragma once

#include "core/prelude.h"
#include "engine/animation/curve.h"

namespace core {

/// Carries its node along a short path, with a speed and an easing curve for each segment.
class EliminateObjectMover : public Component {
public:
    /// World points, one more than there are segments.
    void SetPath(List<Vec2> points);

    void Fields(auto& field) {
        field("distanceRateCurves", distanceRateCurves);
        field("speeds", speeds);
    }

private:
    static constexpr int kIdle = -1;

    void Update() override;

    List<engine::Curve> distanceRateCurves;
    List<float> speeds;  ///< Segments a second.
    List<Vec2> path;
    int index = kIdle;
    float rate = 0;
};

}  // namespace core
