/*
 * Drives a piece's state machine through a held animator reference, which may be empty. Some calls
 * enter a state by name through Enter and Play, others set parameters and fire a trigger through
 * Trigger, and both routes switch the machine on. InitialAnimator comes first, since the member
 * calls do nothing until it has stored a machine. The clip override table at the top stands apart
 * from this.
 */
#include "core/board/animator.h"

#include "engine/animation/animator.h"

namespace core {

using Overrides = EliminateAnimator::AnimationClipOverrides;

// A linear search by name in which the first match wins: Add appends without looking for
// duplicates, so a second entry of the same name stays hidden.
Overrides::Override Overrides::Get(std::string_view baseClip) const {
    const auto found = std::ranges::find(pairs, baseClip, &std::pair<std::string, Override>::first);
    return found == pairs.end() ? nullptr : found->second;
}

void Overrides::Set(std::string_view baseClip, Override clip) {
    const auto found = std::ranges::find(pairs, baseClip, &std::pair<std::string, Override>::first);
    if (found != pairs.end()) found->second = std::move(clip);
}

// A state the machine lacks, or a layer other than 0, returns before SetEnabled, so the machine
// stays as it was.
void EliminateAnimator::Play(Ref<engine::Animator> animator, std::string_view stateName, int layer,
                             float normalizedTime) {
    if (!animator || layer != 0 || !animator->HasState(stateName)) return;
    animator->SetEnabled(true);
    animator->Play(stateName, normalizedTime);
}

bool EliminateAnimator::IsPlayClip(Ref<engine::Animator> animator, std::string_view clipName) {
    return animator && (animator->CurrentClip().empty() || animator->CurrentClip() == clipName);
}

bool EliminateAnimator::IsPlayState(Ref<engine::Animator> animator, std::string_view stateName) {
    return animator && animator->CurrentState() == stateName;
}

// The direction's number is the index, unchecked, so the table must keep the enum's order: 2 gives
// "switchLeft".
std::string_view EliminateAnimator::SwitchFailState(EliminateDirection direction) {
    constexpr Array<std::string_view, 5> kStates{"switchUp", "switchDown", "switchLeft", "switchRight", ""};
    return kStates[static_cast<int>(direction)];
}

// Clears what an earlier use left in the machine: flags, speed and pending triggers. "life" and
// "direction" keep their values.
void EliminateAnimator::InitialAnimator(Ref<engine::Animator> machine) {
    animator = machine;
    if (!animator) return;
    animator->SetEnabled(true);
    animator->speed = 1;
    animator->SetBool("spawn", false);
    animator->SetBool("shineShake", false);
    for (const char* trigger : {"destroy", "born", "fall", "fallFinish", "synthetic", "syntheticdestroy", "propborn"})
        animator->ResetTrigger(trigger);
}

void EliminateAnimator::SetEnable(bool enable) const {
    if (animator) animator->SetEnabled(enable);
}

void EliminateAnimator::SetSpeed(float speed) const {
    if (animator) animator->speed = speed;
}

void EliminateAnimator::SetLife(int life) const {
    if (animator) animator->SetInteger("life", life);
}

void EliminateAnimator::Enter(std::string_view state) const {
    Play(animator, state);
    SetEnable(true);
}

void EliminateAnimator::Trigger(std::string_view trigger) const {
    if (!animator) return;
    animator->SetTrigger(trigger);
    animator->SetEnabled(true);
}

void EliminateAnimator::Born(bool isPropBorn, bool isBonusTime) const {
    Enter(isBonusTime ? "bonus_time_prop_show" : isPropBorn ? "propshow" : "itemshow");
}

// The coroutine reads this object after the delay, so it must outlive the wait.
Routine EliminateAnimator::DelayNormalDestroy(float delay) const {
    co_await Delay(delay);
    NormalDestroy();
}

void EliminateAnimator::StartFall(bool isSpawnFall) const {
    if (!animator) return;
    animator->SetBool("spawn", isSpawnFall);
    Trigger("fall");
}

void EliminateAnimator::FinishFall(EliminateDirection direction) const {
    if (!animator) return;
    animator->SetInteger("direction", static_cast<int>(direction));
    animator->SetBool("spawn", false);
    animator->ResetTrigger("fall");
    Trigger("fallFinish");
}

// A piece that falls again keeps its triggers and "spawn" flag, which the new fall needs; only the
// speed is restored.
void EliminateAnimator::OnFallFinishAnimaDone(bool falling) const {
    if (!animator) return;
    animator->speed = 1;
    if (falling) return;
    animator->ResetTrigger("fall");
    animator->ResetTrigger("fallFinish");
    animator->SetBool("spawn", false);
}

void EliminateAnimator::ShineShake() const {
    if (!animator) return;
    animator->SetBool("shineShake", true);
    animator->SetEnabled(true);
}

// The idle test also passes while no clip plays, so a tap is answered then too.
void EliminateAnimator::PlayClick() const {
    if (IsPlayClip(animator, kIdleClip)) Enter("click");
}

void EliminateAnimator::PlaySwitchFail(EliminateDirection direction) const {
    if (IsPlayClip(animator, kIdleClip)) Enter(SwitchFailState(direction));
}

void EliminateAnimator::ReleaseAnimator() const {
    if (animator) animator->ClearStates();
}

}  // namespace core
