// The controller's side of the tutorial.

#include "core/controller/tutoral.h"

#include "core/board/page.h"
#include "core/controller/auto_player.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"
#include "core/presentation/cover_ui.h"

namespace core {

void EliminateManager::InitialTutoral() {
    if (!tutoral) {
        const Ref<Node> node = GetInstance(EliminateConstant::FUNCTION_TUTORAL, false);
        node->SetParent(coverUI->GetNode(), false);
        tutoral = node->GetComponent<EliminateTutoral>();
    }
    tutoral->InitialTutoral(currentLevelData->pages[currentPage->PageIndex()].tutoralData, this, coverUI);
    // The automatic player cannot read, and would wait for ever at the first step.
    if (currentLevelPlayTimes > 1 || AutoPlayer::Active()) tutoral->SetTutoralEnable(false);
}

bool EliminateManager::ShouldTutoral() const {
    return tutoral && tutoral->ShouldTutoral();
}

void EliminateManager::ShowTutoral(bool moveNext, float delay) {
    constexpr float kHintDelay = 1;
    if (!tutoral) return;
    if (moveNext) tutoral->NextTutoral();
    if (tutoral->ShowTutoral(delay)) mover->ShowHint(tutoral->TutoralHintInfo(), kHintDelay);
}

void EliminateManager::TutoralInteractionDone() {
    if (tutoral) tutoral->TutoralInteractionDone();
}

void EliminateManager::TutoralFinishStep(int step) {
    // The first step comes while the level is still being built, when the host could neither close nor query it.
    if (isShowing) {
        CallHost(host.OnTutoralFinishStep, step);
    } else {
        heldTutoralStep = step;
    }
}

bool EliminateManager::TutoralExistUIProp(PropType propType) const {
    return tutoral && tutoral->ExistUIProp(propType);
}

const Board<bool>* EliminateManager::TutoralAllShowGrids() const {
    return tutoral && currentPage == pages[0] ? tutoral->TutoralAllShowGrids() : nullptr;
}

const Board<bool>* EliminateManager::TutoralMissleGrids() const {
    return tutoral ? tutoral->TutoralMissleGrids() : nullptr;
}

}  // namespace core
