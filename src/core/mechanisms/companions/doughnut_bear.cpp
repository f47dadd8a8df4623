/*
 * Puts a random skin on the bear each time it is enabled, then lets a countdown in Update give it
 * regular chances to wave, of which it takes about half.
 */
#include "core/mechanisms/companions/doughnut_bear.h"

#include "core/board/spine.h"
#include "engine/animation/skeleton.h"

namespace core {

ENGINE_COMPONENT(EliminateDoughnutBear);

namespace {

constexpr float kWaveSeconds = 1.8f;

}  // namespace

void EliminateDoughnutBear::OnEnable() {
    animator = OwnNode().GetComponent<engine::Skeleton>();
    skinIndex = Random::Looks().Range(0, animator->SkinCount());
    animator->skin = animator->SkinName(skinIndex);
    EliminateSpine::ForceReload(animator);
    waveLeftTime = waveThreshold;
}

void EliminateDoughnutBear::Update() {
    if (waveLeftTime > 0) {
        waveLeftTime -= Time::Delta();
        return;
    }
    waveLeftTime = waveThreshold;
    if (Random::Looks().Range(0, 2) == 0) return;
    animator->Play(0, "hi", false);
    // The idle shares the wave's track, so the bear returns to it without further calls.
    animator->Queue(0, "idle", true, kWaveSeconds);
}

}  // namespace core
