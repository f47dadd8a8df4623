/*
 * Runs the lightning: finds the targets, lights them wave by wave, and at the end hits them all
 * together. Bolts refer to targets by index, so that list must keep its order until Strike is
 * done. All waves share the list of bolts, and the current one reaches from waveStart to its end.
 * Crackle raises isLightning again in every frame, since IsReacting clears it.
 */
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/mechanisms/lightning/charge_lightning.h"
#include "core/rules/react.h"
#include "engine/render/line_renderer.h"

namespace core {
namespace {

/// Bolts start this far into their texture at most, so that no two look alike.
constexpr float kMaxTextureStart = 10;

/// Counter-clockwise from straight up.
float AngleOf(Vec2 way) {
    // Negating x makes the angle run counter-clockwise: (-1, 0) gives 90 and (1, 0) gives -90. A
    // way of no length counts as straight up.
    return way == Vec2{} ? 0 : std::atan2(-way.x, way.y) * engine::kRadiansToDegrees;
}

}  // namespace

Routine EliminateChargeLightning::Lightning() {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) co_return;
    targets = FindLightningTargets(manager, *grids, controller);
    growthSpeed = lightningOneLevelSpeed;

    AddFirstWave();
    for (int waveStart = 0; waveStart < bolts.Count();) {
        co_await GrowWave(waveStart);
        // waveStart moves to the present end before the new bolts are added, while AddNextWave
        // receives the old start. After a first wave of 2 bolts it gets 0, and the next wave grows
        // from 2. If nothing is added, waveStart equals the count and the loop ends.
        AddNextWave(std::exchange(waveStart, bolts.Count()));
    }
    for (float left = lightningEndDelay; left > 0; left -= Time::Delta()) {
        Crackle();
        co_await NextFrame();
    }
    Strike();
}

/// One bolt from the machine into each cluster of targets, at its nearest member.
void EliminateChargeLightning::AddFirstWave() {
    const Vec3 origin = lightningFrom->Position();
    const auto distance = [&](int target) {
        const LightningItem& struck = targets[target];
        return glm::distance(Vec2(origin), Vec2(struck.item ? struck.item->Position() : struck.lightningEndPosition));
    };
    // LinkLightningTargets also fills each neighborSet, without which AddNextWave would find
    // nothing to light.
    for (const List<int>& group : LinkLightningTargets(targets)) AddBolt(std::ranges::min(group, {}, distance), origin);
}

/// Bolts from the targets that the last wave reached to their neighbours that are still dark.
void EliminateChargeLightning::AddNextWave(int waveStart) {
    // The end is fixed beforehand because AddBolt appends to the list being walked.
    for (int i = waveStart, waveEnd = bolts.Count(); i < waveEnd; ++i) {
        const LightningItem& reached = targets[bolts[i].target];
        for (const int neighbour : reached.neighborSet) {
            // This sees bolts added earlier in the same wave too, so each target is reached by one
            // bolt only.
            if (std::ranges::count(bolts, neighbour, &Bolt::target) == 0) {
                AddBolt(neighbour, reached.lightningEndPosition);
            }
        }
    }
}

void EliminateChargeLightning::AddBolt(int target, Vec3 start) {
    const Vec3 end = targets[target].lightningEndPosition;
    // Drawn once per bolt, so all its layers start at the same place in their textures.
    const float textureStart = Random::Looks().Range(0.0f, kMaxTextureStart);

    Bolt bolt{target, glm::distance(start, end)};
    for (const Ref<Node>& original : lightningEffectGOs) {
        const Ref<Node> layer = CopyEffect(original, start);
        layer->SetEulerAngles({0, 0, AngleOf(end - start)});
        layer->SetActive(true);
        bolt.layers.push_back(layer->GetComponent<engine::LineRenderer>());
        bolt.layers.back()->OwnMaterial()->mainTextureOffset = {textureStart, 0};
    }
    bolt.shine = CopyEffect(lightningShineEffectGO, end);
    bolt.shine->SetActive(false);
    bolts.push_back(std::move(bolt));
}

// Progress is a share of each bolt's own length, so long and short bolts of a wave arrive
// together. growthSpeed is not reset between waves, so any acceleration carries over to the next.
Routine EliminateChargeLightning::GrowWave(int waveStart) {
    for (float progress = 0; progress < 1;) {
        DrawWave(waveStart, progress);
        Crackle();
        co_await NextFrame();
        progress += Time::Delta() * growthSpeed;
        growthSpeed += Time::Delta() * lightningOneLevelSpeedAccelerate;
    }

    // The loop leaves once progress reaches 1, without drawing that state, so the full length is
    // drawn here.
    DrawWave(waveStart, 1);
    for (int i = waveStart; i < bolts.Count(); ++i) {
        bolts[i].shine->SetActive(true);
        if (const Ref<EliminateItem>& item = targets[bolts[i].target].item) item->LightningStart();
    }
    Crackle();
    co_await NextFrame();
}

void EliminateChargeLightning::DrawWave(int waveStart, float progress) const {
    for (int i = waveStart; i < bolts.Count(); ++i) {
        const float length = bolts[i].length * progress;
        for (const Ref<engine::LineRenderer>& layer : bolts[i].layers) {
            layer->points.Edit()[1] = {0, length, 0};
            // The texture repeats in proportion to the length, so the pattern does not stretch as
            // the bolt grows: at the default scale, a length of 3 covers 3 / 15 = 0.2 of it.
            layer->OwnMaterial()->mainTextureScale = {length * lightningEffectLengthScale, 1};
        }
    }
}

/// One frame of the lightning: the board is kept busy, and every bolt streams.
void EliminateChargeLightning::Crackle() {
    isLightning = true;
    for (const Bolt& bolt : bolts) {
        for (const Ref<engine::LineRenderer>& layer : bolt.layers) {
            layer->OwnMaterial()->mainTextureOffset.Edit().x += Time::Delta() * lightningStreamSpeed;
        }
    }
}

void EliminateChargeLightning::Strike() {
    isLightning = true;
    // The member is emptied first, so it no longer lists these bolts while the hits below take
    // effect.
    for (const Bolt& bolt : std::exchange(bolts, {})) {
        for (const Ref<engine::LineRenderer>& layer : bolt.layers) layer->GetNode()->Destroy();
        bolt.shine->Destroy();

        const LightningItem& target = targets[bolt.target];
        if (target.item) target.item->LightningEnd();
        // The cell is hit even when the target has no item to notify.
        manager->DestroyOneGridOneLife(target.destroyGrid, ItemType::Bomb, EliminateReact::kNoReactionIndex, false);
    }
    manager->ShowBaseParticle(EliminateConstant::PARTICLE_CHARGE_LIGHT_BODY, controller->Position());
    manager->FreshTarget(ItemType::ChargeLightning, -1, false);
    // Comes last, because the particle above still needs the controller's position.
    controller->ForceDestroy(EliminateReact::kNoReactionIndex, -1);
}

}  // namespace core
