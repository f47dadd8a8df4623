#include "app/ui/widgets/flow_light.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace app {

ENGINE_COMPONENT(FlowLight);

namespace {

/// "For ever": what a sweep is left set to once its image is switched off.
constexpr float kEndless = 1e12f;

}  // namespace

void FlowLight::OnCreate() {
    maskableGraphic = OwnNode().GetComponent<engine::Graphic>();
    image = OwnNode().GetComponent<engine::Image>();
    if (image) {
        imageMat = std::make_shared<engine::Material>(shader);
        // A sprite's texture coordinates already run from 0 to 1 over the sprite itself, wherever the atlas put it,
        // so the sweep covers the whole sprite with no offset.
        widthRate = heightRate = 1;
        xOffsetRate = yOffsetRate = 0;
        image->SetMaterial(nullptr);
    }
}

void FlowLight::SetShader() {
    length = std::clamp(length, 0.0f, kMostLength);
    skewRadio = std::clamp(skewRadio, 0.0f, kMostSkew);
    if (!imageMat) return;
    imageMat->SetColor("_FlowlightColor", color);
    imageMat->SetFloat("_Power", power);
    imageMat->SetFloat("_MoveSpeed", speed);
    imageMat->SetFloat("_LargeWidth", largeWidth);
    imageMat->SetFloat("_LittleWidth", littleWidth);
    imageMat->SetFloat("_SkewRadio", skewRadio);
    imageMat->SetFloat("_Lengthlitandlar", length);
    imageMat->SetFloat("_MoveTime", moveTime);
    imageMat->SetFloat("_WidthRate", widthRate);
    imageMat->SetFloat("_HeightRate", heightRate);
    imageMat->SetFloat("_XOffset", xOffsetRate);
    imageMat->SetFloat("_YOffset", yOffsetRate);
}

void FlowLight::OnWaitAnim(float time) {
    sweep.Stop();
    endMoveTime = time;
    // A routine cannot run on a switched-off image; the sweep then waits for the next call.
    if (OwnNode().ActiveInHierarchy()) sweep = Start(SlowLight());
}

engine::Routine FlowLight::SlowLight() {
    if (image) image->SetMaterial(imageMat);
    moveTime = 0;
    while (moveTime < endMoveTime) {
        co_await engine::NextFrame();
        moveTime += engine::Time::Delta();
        SetShader();
    }
    if (image) image->SetMaterial(nullptr);
}

void FlowLight::OnDisable() {
    if (image) image->SetMaterial(nullptr);
    sweep.Stop();
    OnWaitAnim(kEndless);
}

}  // namespace app
