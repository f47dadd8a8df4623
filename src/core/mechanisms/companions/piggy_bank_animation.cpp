/*
 * Plays an idle clip whenever a countdown runs out, provided the spine is free.
 */
#include "core/mechanisms/companions/piggy_bank_animation.h"

#include "core/board/spine.h"

namespace core {

ENGINE_COMPONENT(EliminatePiggyBankAnimation);

void EliminatePiggyBankAnimation::OnFirstFrame() {
    spine = OwnNode().GetComponent<EliminateSpine>();
}

void EliminatePiggyBankAnimation::Update() {
    idleCD -= Time::Delta();
    if (idleCD < 0) PlayIdle();
}

void EliminatePiggyBankAnimation::PlayIdle() {
    // Comes before the check, so that a busy spine also means a full new wait.
    RefreshCD();
    if (spine->IsSpinePlaying()) return;
    spine->Play(idleIndex, false);
    spine->ActiveAnimator(true);
}

}  // namespace core
