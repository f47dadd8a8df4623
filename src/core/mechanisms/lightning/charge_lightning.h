#pragma once

#include "core/board/animator.h"
#include "core/mechanisms/lightning/lightning_targets.h"
#include "engine/animation/curve.h"

namespace engine {
class LineRenderer;
class TextMesh;
}  // namespace engine

namespace core {

/// A machine that first needs batteries and then a few hits. The last hit releases a lightning that branches over the
/// board, strikes every goal and obstacle once, and uses the machine up.
class EliminateChargeLightning : public Component {
public:
    /// `animator` is that of the controller.
    void Initialize(Ref<EliminateManager> manager, Ref<EliminateItem> controller, EliminateAnimator animator,
                    int collectCount, int weight);

    /// Takes a battery, whose light flies over from its cell.
    void Collect(Ref<EliminateItem> batteryItem);
    int CollectCount() const { return collectCount; }
    /// Whether hits count: every battery has landed, and the lightning is not yet out.
    bool EnableCharging() const { return collectCount <= 0 && collectingCount <= 0 && chargeCount > 0; }
    void Charge();
    int LifeCount() const { return collectCount + chargeCount; }
    /// Whether a battery light or the lightning has moved since the last call.
    bool IsReacting();

    void Fields(auto& field) {
        field("collectRootGO", collectRootGO);
        field("collectLightGO", collectLightGO);
        field("collectDoneLightGO", collectDoneLightGO);
        field("collectLightSpeed", collectLightSpeed);
        field("collectCurve", collectCurve);
        field("collectCountText", collectCountText);
        field("collectTargetTrans", collectTargetTrans);
        field("chargeLifeGOs", chargeLifeGOs);
        field("lightningEffectGOs", lightningEffectGOs);
        field("lightningEffectLengthScale", lightningEffectLengthScale);
        field("lightningFrom", lightningFrom);
        field("lightningOneLevelSpeed", lightningOneLevelSpeed);
        field("lightningOneLevelSpeedAccelerate", lightningOneLevelSpeedAccelerate);
        field("lightningStreamSpeed", lightningStreamSpeed);
        field("lightningShineEffectGO", lightningShineEffectGO);
        field("lightningEndDelay", lightningEndDelay);
    }

    // Batteries go to the machine with the highest weight, and among equals to the one with the highest ID.
    int weight = 0;
    int ID = 0;
    int collectCount = 0;  ///< Batteries still to be sent to it.

private:
    /// The bolt that leads to one target.
    struct Bolt {
        int target = 0;
        float length = 0;
        List<Ref<engine::LineRenderer>> layers{};
        Ref<Node> shine{};
    };

    void Validate(const engine::Value& definition) override;

    Routine FlyBattery(Vec3 start);
    void OnBatteryLanded();
    void ShowCharged();
    Ref<Node> CopyEffect(Ref<Node> original, Vec3 position) const;

    Routine Lightning();
    void AddFirstWave();
    void AddNextWave(int waveStart);
    void AddBolt(int target, Vec3 start);
    Routine GrowWave(int waveStart);
    void DrawWave(int waveStart, float progress) const;
    void Crackle();
    void Strike();

    // Batteries
    Ref<Node> collectRootGO;
    Ref<Node> collectLightGO;
    Ref<Node> collectDoneLightGO;
    float collectLightSpeed = 1;
    engine::Curve collectCurve;
    Ref<engine::TextMesh> collectCountText;
    Ref<Node> collectTargetTrans;
    int collectCurrentCount = 0;  ///< What the counter shows.
    int collectingCount = 0;      ///< Lights on their way.
    bool isCollecting = false;

    // Charging
    List<Ref<Node>> chargeLifeGOs;  ///< The look for each number of hits still needed.
    int chargeCount = 0;

    // The lightning
    List<Ref<Node>> lightningEffectGOs;  ///< The layers of a bolt: lines of two points, which grow upwards.
    float lightningEffectLengthScale = 1.0f / 15;
    Ref<Node> lightningFrom;
    float lightningOneLevelSpeed = 1;  ///< Bolt lengths a second.
    float lightningOneLevelSpeedAccelerate = 0;
    float lightningStreamSpeed = 1;
    Ref<Node> lightningShineEffectGO;
    float lightningEndDelay = 1;
    List<LightningItem> targets;
    List<Bolt> bolts;  ///< In the order lit; each wave follows the one before.
    float growthSpeed = 0;
    bool isLightning = false;

    Ref<EliminateManager> manager;
    Ref<EliminateItem> controller;
    EliminateAnimator animator;
};

}  // namespace core
