/*
 * Turns parameterless animation events into calls on the object that waits for them: the piece, a
 * screen, a particle, the liquid animation or the manager. No state is kept here beyond those
 * references. Some handlers check their reference first and ignore the event when it is empty; the
 * others need it set before the clip can fire.
 */
#include "core/presentation/messager.h"

#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/mechanisms/regions/liquid_animation.h"
#include "core/presentation/cover_ui.h"
#include "core/presentation/gaming_ui.h"
#include "core/presentation/particle.h"
#include "engine/animation/animator.h"

namespace core {

ENGINE_COMPONENT(EliminateMessager);

// Needs `SetItem` to have been called, like the other piece handlers up to the gingerbread pair.
void EliminateMessager::OnItemDestroyAnimaDone() {
    item->OnDestroyAnimaDone();
}

void EliminateMessager::OnItemBornLockAnimaDone() {
    item->OnBornLockDone();
}

void EliminateMessager::OnItemBornAnimaDone() {
    item->OnBornAnimaDone();
}

void EliminateMessager::OnItemFallFinishAnimaDone() {
    item->OnFallFinishAnimaDone();
}

void EliminateMessager::OnItemSwitchToIdle() {
    item->DisableAnimator();
}

void EliminateMessager::OnLifeChangeDestroyAnimationDone() {
    item->OnLifeChangeDestroyAnimationDone();
}

void EliminateMessager::OnLifeChangeIdleAnimationDone() {
    item->OnLifeChangeIdleAnimationDone();
}

void EliminateMessager::OnBubbleChangeShowDone() {
    item->OnBubbleChangeShowAnimateDone();
}

// Unlike the handlers above, this one and its counterpart may fire with no piece attached.
void EliminateMessager::OnGingerBreadShow() {
    if (item) item->OnGingerBreadShow();
}

void EliminateMessager::OnGingerBreadHide() {
    if (item) item->OnGingerBreadHide();
}

void EliminateMessager::SetGameUI(Ref<EliminateGamingUI> value) {
    gameUI = value;
}

// Hands over the animator on this node, which tells the screen whose clip has ended.
void EliminateMessager::OnHeartBeatAnimaDone() {
    gameUI->OnAnimationDone(OwnNode().GetComponent<engine::Animator>());
}

void EliminateMessager::OnLevelCompletePromptStartToHide() {
    if (coverUI) coverUI->OnLevelCompletePromptStartToHide();
}

void EliminateMessager::OnLevelCompleteAnimaDone() {
    if (coverUI) coverUI->OnLevelCompleteAnimaDone();
}

void EliminateMessager::OnBasketShowDone() {
    coverUI->OnBasketShowDone();
}

void EliminateMessager::OnParticleAnimationDone() {
    particle->ReleaseParticle();
}

void EliminateMessager::OnVirusSpreadAnimationDone() {
    if (virusAnimation) virusAnimation->OnAnimationDone();
}

// Switches off the messager's own node, and with it everything below.
void EliminateMessager::OnBGCoverAnimationDone() {
    OwnNode().SetActive(false);
}

void EliminateMessager::OnBGCoverAnimationHideDone() {
    manager->CloseAdvance();
}

// Stops only the animator; the node stays active.
void EliminateMessager::SetAnimatorToDisable() {
    OwnNode().GetComponent<engine::Animator>()->SetEnabled(false);
}

}  // namespace core
