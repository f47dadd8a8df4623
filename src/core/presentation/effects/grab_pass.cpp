/*
 * Shares one grabbing object through the World: it switches itself off in Update, and any running
 * effect switches it on again in LateUpdate.
 */
#include "core/presentation/effects/grab_pass.h"

namespace core {

ENGINE_COMPONENT(EliminateGrabPass);

namespace {

struct Registered {
    Ref<EliminateGrabPass> instance;
};

}  // namespace

Ref<EliminateGrabPass> EliminateGrabPass::Instance() {
    return World::Shared<Registered>().instance;
}

void EliminateGrabPass::OnFirstFrame() {
    if (!isGrabPass) return;
    // Registered before it goes inactive, because effects find it only through Instance.
    World::Shared<Registered>().instance = this;
    OwnNode().SetActive(false);
}

void EliminateGrabPass::Update() {
    if (isGrabPass) OwnNode().SetActive(false);
}

void EliminateGrabPass::LateUpdate() {
    if (isGrabPass) return;
    if (const auto grabber = Instance()) grabber->GetNode()->SetActive(true);
}

}  // namespace core
