#pragma once

#include "engine/render/material.h"
#include "engine/scene/routine.h"
#include "engine/ui/image.h"

namespace app {

/// A band of light that sweeps across an image for a while: `OnWaitAnim(seconds)` starts it, and the image goes back
/// to its plain look when the time is up.
class FlowLight : public engine::Component {
public:
    void OnWaitAnim(float time);
    /// Writes the settings into the sweep's material, holding the length and the skew within their ranges.
    void SetShader();

    void Fields(auto& field) {
        field("shader", shader);
        field("color", color);
        field("power", power);
        field("speed", speed);
        field("largeWidth", largeWidth);
        field("littleWidth", littleWidth);
        field("length", length);
        field("skewRadio", skewRadio);
    }

    /// The shader file of the sweep, under content/shaders.
    std::string shader = "flow_light";
    engine::Color color{1, 235.0f / 255, 4.0f / 255, 1};
    float power = 0.55f;
    float speed = 5;
    float largeWidth = 0.003f;
    float littleWidth = 0.0003f;
    float length = 0.1f;
    float skewRadio = 0.2f;
    float widthRate = 1;
    float heightRate = 1;
    float xOffsetRate = 0;
    float yOffsetRate = 0;
    float moveTime = 0;
    float endMoveTime = 0;

    engine::Ref<engine::Graphic> maskableGraphic;
    engine::Ref<engine::Image> image;
    engine::MaterialPtr imageMat;

    static constexpr float kMostLength = 0.5f;
    static constexpr float kMostSkew = 1;

protected:
    void OnCreate() override;
    void OnFirstFrame() override { SetShader(); }
    void OnDisable() override;

private:
    engine::Routine SlowLight();
    void StopSweep();

    engine::RoutineHandle sweep;
};

}  // namespace app
