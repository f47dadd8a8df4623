#pragma once

#include "core/prelude.h"
#include "engine/animation/curve.h"

namespace engine {
class TrailRenderer;
}

namespace core {

/// Lets a clip fade, shorten and thin the trail beside it.
class EliminateTrailSetting : public Component {
public:
    void Fields(auto& field) {
        field("time", time);
        field("color", color);
        field("widthScale", widthScale);
    }

    float time = 1;
    Color color;
    float widthScale = 1;

private:
    void OnFirstFrame() override;
    void Update() override;

    Ref<engine::TrailRenderer> trailRenderer;
    engine::Gradient originGradient;
};

/// Keeps the trail or skeleton beside it from carrying anything over when a pooled object is used again.
class EliminateClear : public Component {
private:
    void OnEnable() override;
    void OnDisable() override { ClearTrail(); }
    void LateUpdate() override;
    void ClearTrail();

    bool shouldClear = false;
};

}  // namespace core
