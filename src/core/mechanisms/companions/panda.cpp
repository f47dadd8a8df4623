/*
 * Counts down to a clap and plays it only if nothing covers the panda's cell. Initialize and the
 * two notifications can set a short wait, while each expiry in Update sets a long one.
 */
#include "core/mechanisms/companions/panda.h"

#include "core/board/grid.h"
#include "core/board/item.h"
#include "engine/animation/skeleton.h"

namespace core {

ENGINE_COMPONENT(EliminatePanda);

namespace {

constexpr float kClapInterval = 20;
constexpr int kClapTrack = 0;
constexpr int kIdleTrack = 1;

}  // namespace

void EliminatePanda::Initialize(Ref<EliminateItem> piece) {
    item = piece;
    clapTime = kFirstClapWait;
}

void EliminatePanda::StateChanged() {
    clapTime = kFirstClapWait;
}

void EliminatePanda::OnBelongedGridItemMoved() {
    if (IsUncovered()) clapTime = kFirstClapWait;
}

bool EliminatePanda::IsUncovered() const {
    return item && item->parentGrid && !item->parentGrid->GetTopCoverItem();
}

void EliminatePanda::Update() {
    clapTime -= Time::Delta();
    if (clapTime > 0) return;
    // Set even if the clap is then skipped, so a covered panda waits another 20 seconds unless a
    // notification shortens that.
    clapTime = kClapInterval;
    if (!animator || !IsUncovered()) return;

    // The idle that followed the last clap would otherwise be posed over this one.
    animator->ClearTracks();
    animator->Play(kClapTrack, "clap", false);
    animator->Queue(kIdleTrack, "idle", true, animateTimeClap);
}

}  // namespace core
