/*
 * Holds the flags by which running reactions tell that the board is still busy, and the helpers
 * for particles, effects, shakes and counted callbacks that reactions share. A running reaction
 * raises its flag anew each frame, as BusyFor does, and several queries clear it as they read it,
 * so a flag that nobody renews drops after the next such read. Effects come from the manager and
 * go back to it through ReleaseEffect.
 */
#include "core/presentation/particle.h"
#include "core/rules/reactions/common.h"

namespace core {

ENGINE_COMPONENT(EliminateReact);

using namespace reactions;

namespace {

constexpr int kFlySortingOrderTop = 18000;
/// Room for the parts of one flying copy.
constexpr int kFlySortingOrderStep = 5;

}  // namespace

Ref<EliminateReact> EliminateReact::InitialReact(Ref<EliminateManager> owner) {
    manager = owner;
    return this;
}

// The value read moves into lastSomethingFlying, against which
// IsLastSomethingFlyingAndCurrentNoFly compares what has been raised since. A second call before
// the flag is raised again answers false and wipes that memory.
bool EliminateReact::IsSomethingFlying() {
    lastSomethingFlying = std::exchange(somethingFlying, false);
    return lastSomethingFlying;
}

bool EliminateReact::IsLastSomethingFlyingAndCurrentNoFly() const {
    return lastSomethingFlying && !somethingFlying;
}

bool EliminateReact::IsSwitching() {
    return std::exchange(switching, false);
}

bool EliminateReact::IsSomthetingSynthetic() {
    return std::exchange(somethingSynthetic, false);
}

bool EliminateReact::IsWinPropReact() {
    return std::exchange(isWinPropReact, false);
}

bool EliminateReact::IsRefreshing(bool shouldReset) {
    return shouldReset ? std::exchange(isRefreshing, false) : isRefreshing;
}

// True once, at the first call that finds the flag down after one that found it up: up, up, down,
// down gives false, false, true, false.
bool EliminateReact::IsReactingEnd() {
    const bool isReacting = std::exchange(isReactionForDynamicStrategy, false);
    return std::exchange(isReactionForDynamicStrategyLastState, isReacting) && !isReacting;
}

int EliminateReact::ReactionCount() {
    reactionCount = reactionCount < REACTION_MAX_COUNT ? reactionCount + 1 : 0;
    return reactionCount;
}

// Each copy gets an order 5 below the one before, as in 18000, 17995, 17990. Once the last order
// has dropped below FLY_SORTING_ORDER_BASE, the next one starts again from the top.
int EliminateReact::GetFlySortingOrder() {
    const bool isUsedUp = flySortingOrder < FLY_SORTING_ORDER_BASE;
    flySortingOrder = isUsedUp ? kFlySortingOrderTop : flySortingOrder - kFlySortingOrderStep;
    return flySortingOrder;
}

Ref<EliminateParticle> EliminateReact::ShowBaseParticle(std::string_view effectResName, Vec3 pos,
                                                        const ParticleOptions& options) {
    const Ref<Node> effect = effectResName.empty() ? nullptr : manager->GetEffect(effectResName, false);
    if (!effect) return nullptr;

    effect->SetPosition(pos);
    const Ref<EliminateParticle> particle = effect->GetComponent<EliminateParticle>();
    particle->SetRightNowOrDelay(options.rightNowPlay);
    particle->ShowAdditional(options.showAdditional);
    if (options.lifeIndex >= 0) particle->SetLife(options.lifeIndex);
    effect->SetActive(true);
    particle->SetManager(manager);
    if (options.hook) particle->SetHook(options.hook);
    particle->SetDistance(options.distance, options.oppositeDistance);
    if (options.syntheticCount > 0 && options.syntheticType != ItemType::None) {
        particle->SetPop(options.syntheticCount, options.syntheticType);
    }
    particle->PlayAnimation();
    return particle;
}

Routine EliminateReact::DelayShowBaseParticle(std::string effectResName, Vec3 pos, ParticleOptions options,
                                              float delay) {
    co_await Delay(delay);
    ShowBaseParticle(effectResName, pos, options);
}

Routine EliminateReact::DelayShakeScreen(float delay, ScreenShakeArea area, bool isScreenShake, bool isVibrate) {
    co_await Delay(delay);
    manager->ShakeScreen(area, isScreenShake, isVibrate);
}

Ref<Node> EliminateReact::PlaceEffect(std::string_view name, Vec3 position) {
    const Ref<Node> effect = manager->GetEffect(name, false);
    if (!effect) return nullptr;
    effect->SetPosition(position);
    effect->SetActive(true);
    return effect;
}

void EliminateReact::ReleaseEffect(Ref<Node> effect) {
    if (effect) manager->ReleaseEffect(effect);
}

// An effect without the super child is left as it is, so its normal child is not hidden with
// nothing to replace it.
void EliminateReact::ShowSuperForm(Ref<Node> effect, std::string_view normalChild, std::string_view superChild) const {
    if (!effect || !effect->Find(superChild)) return;
    SetChildActive(effect, superChild, manager->isSuperExchangeMode);
    SetChildActive(effect, normalChild, !manager->isSuperExchangeMode);
}

bool EliminateReact::IsLowPerformance() const {
    return manager->devicePerformanceLevel == DevicePerformanceLevel::Low;
}

// The flag is raised on every frame because a reader may clear it. Time is taken off before the
// first wait, so 0.05 s at 0.02 s a frame raises it on three frames; zero or less returns at once.
Routine EliminateReact::BusyFor(float seconds, bool EliminateReact::*flag) {
    while (seconds > kTimeSlack) {
        seconds -= Time::Delta();
        this->*flag = true;
        co_await NextFrame();
    }
}

// The count lives in the returned callback, whose last expected call runs onComplete. It must
// start at one or more: from 0 the first call makes it -1 and onComplete never runs.
Callback EliminateReact::AfterAll(int count, Callback onComplete) {
    return Bind([count, onComplete]() mutable {
        if (--count == 0) onComplete();
    });
}

void EliminateReact::OnGridDestroy(Cell cell) {
    if (manager->currentPage) manager->currentPage->OnGridDestroy(cell.h, cell.w);
}

}  // namespace core
