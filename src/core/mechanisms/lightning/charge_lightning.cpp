/*
 * Takes the machine through its batteries and then its hits, up to the start of the lightning.
 * Collect lowers collectCount at once, while the number shown, collectCurrentCount, follows as
 * each light lands. At 0 the counter gives way to the charge looks, which Charge steps through
 * until the last hit starts Lightning. Charge relies on chargeCount being above 0, which
 * EnableCharging tells.
 */
#include "core/mechanisms/lightning/charge_lightning.h"

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/mechanisms/display.h"
#include "engine/render/line_renderer.h"
#include "engine/render/text_mesh.h"

namespace core {

ENGINE_COMPONENT(EliminateChargeLightning);

namespace {

constexpr int kIdsPerRow = 100;
/// Added to the length of a light's way, so that a short one is not over at once.
constexpr float kWayPadding = 0.5f;
constexpr float kLightLingerSeconds = 0.5f;

}  // namespace

void EliminateChargeLightning::Validate(const engine::Value& definition) {
    // These speeds drive progress towards 1, and at 0 the loops that wait for it would not end.
    if (collectLightSpeed <= 0 || lightningOneLevelSpeed <= 0 || lightningOneLevelSpeedAccelerate < 0) {
        definition.Fail("the lights and the bolts need speeds above 0, and the bolts must not slow down");
    }
    if (chargeLifeGOs.Count() < 2) definition.Fail("chargeLifeGOs needs a look for at least one charge, and for none");
}

void EliminateChargeLightning::Initialize(Ref<EliminateManager> levelManager, Ref<EliminateItem> piece,
                                          EliminateAnimator pieceAnimator, int batteryCount, int priority) {
    manager = levelManager;
    controller = piece;
    animator = pieceAnimator;
    weight = priority;
    // Row 5, column 3 gives 503; IDs are distinct as long as a row has fewer than 100 columns.
    ID = controller->parentGrid->wIndex + kIdsPerRow * controller->parentGrid->hIndex;

    collectCurrentCount = collectCount = batteryCount;
    collectCountText->text = std::to_string(collectCurrentCount);
    // The look at index 0 is for no hits left, so four looks mean three hits.
    chargeCount = chargeLifeGOs.Count() - 1;
    isCollecting = isLightning = false;
    if (collectCount <= 0) ShowCharged();
}

bool EliminateChargeLightning::IsReacting() {
    const bool isReacting = isLightning || isCollecting;
    isLightning = isCollecting = false;
    return isReacting;
}

void EliminateChargeLightning::Collect(Ref<EliminateItem> batteryItem) {
    --collectCount;
    Start(FlyBattery(batteryItem->parentGrid->Position()));
}

Routine EliminateChargeLightning::FlyBattery(Vec3 start) {
    // Holds EnableCharging off until this light lands, although collectCount has already dropped.
    ++collectingCount;
    const Ref<Node> light = CopyEffect(collectLightGO, start);
    light->SetActive(true);

    const Vec3 end = collectTargetTrans->Position();
    // The share of the way covered per second: a distance of 4.5 at speed 10 gives 10 / 5 = 2, so
    // half a second.
    const float speed = collectLightSpeed / (glm::distance(start, end) + kWayPadding);
    // The step of each frame is that frame's own time, taken before the light waits for the next one.
    for (float progress = 0; progress < 1;) {
        light->SetPosition(engine::Lerp(start, end, collectCurve.Evaluate(progress)));
        progress += Time::Delta() * speed;
        isCollecting = true;
        co_await NextFrame();
    }
    light->SetPosition(end);
    OnBatteryLanded();

    const Ref<Node> flash = CopyEffect(collectDoneLightGO, collectTargetTrans->Position());
    flash->SetActive(true);
    co_await Seconds(kLightLingerSeconds - Time::Delta());
    light->Destroy();
    flash->Destroy();
}

void EliminateChargeLightning::OnBatteryLanded() {
    // With three batteries needed and two on their way, collectCount is 1 and the landings show 2,
    // then 1. The number shown cannot fall below what is still to be sent.
    collectCurrentCount = std::max(collectCurrentCount - 1, collectCount);
    collectCountText->text = std::to_string(collectCurrentCount);
    if (collectCurrentCount == 0) {
        ShowCharged();
        manager->ShowBaseParticle(EliminateConstant::PARTICLE_CHARGE_LIGHT_COVER, controller->Position());
        animator.Jump();
    }
    --collectingCount;
}

void EliminateChargeLightning::ShowCharged() {
    collectRootGO->SetActive(false);
    chargeLifeGOs[chargeCount]->SetActive(true);
}

Ref<Node> EliminateChargeLightning::CopyEffect(Ref<Node> original, Vec3 position) const {
    return CopyTo(original, manager->GetEffectRoot(), position);
}

void EliminateChargeLightning::Charge() {
    chargeLifeGOs[chargeCount]->SetActive(false);
    // The count drops before the lookup, so a hit at 2 hides look 2 and shows look 1.
    chargeLifeGOs[--chargeCount]->SetActive(true);
    if (chargeCount == 0) Start(Lightning());
    manager->PlaySound(
        chargeCount == 0 ? EliminateSoundType::ChargeLightningLight : EliminateSoundType::ChargeLightningCharge,
        OwnNode().Position());
}

}  // namespace core
