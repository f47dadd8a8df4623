#include "core/presentation/effects/trail_setting.h"

#include "engine/animation/skeleton.h"
#include "engine/animation/trail_renderer.h"

namespace core {

ENGINE_COMPONENT(EliminateTrailSetting);
ENGINE_COMPONENT(EliminateClear);

void EliminateTrailSetting::OnFirstFrame() {
    trailRenderer = OwnNode().GetComponent<engine::TrailRenderer>();
    engine::Gradient& gradient = trailRenderer->colorGradient;
    // A gradient without keys is white, and needs keys to be tinted.
    if (gradient.colorKeys.empty()) gradient.colorKeys.emplace_back();
    if (gradient.alphaKeys.empty()) gradient.alphaKeys.emplace_back();
    originGradient = gradient;
}

void EliminateTrailSetting::Update() {
    trailRenderer->widthMultiplier = widthScale;
    trailRenderer->time = time;
    engine::Gradient& gradient = trailRenderer->colorGradient = originGradient;
    for (auto& key : gradient.alphaKeys) key.alpha *= color.a;
    for (auto& key : gradient.colorKeys) key.color = key.color * color;
}

void EliminateClear::OnEnable() {
    ClearTrail();
    shouldClear = true;
    if (const auto skeleton = OwnNode().GetComponent<engine::Skeleton>()) skeleton->Reset();
}

void EliminateClear::LateUpdate() {
    // Once more, because whoever took it from the pool has moved it since.
    if (std::exchange(shouldClear, false)) ClearTrail();
}

void EliminateClear::ClearTrail() {
    if (const auto trail = OwnNode().GetComponent<engine::TrailRenderer>()) trail->Clear();
}

}  // namespace core
