/*
 * Drives an effect's animation and its "+N" label; `SetCount` replaces the number rather than
 * adding to it.
 */
#include "core/rules/reactions/charge_counter.h"

#include "engine/animation/animator.h"
#include "engine/render/text_mesh.h"

namespace core {

ChargeCounter::ChargeCounter(Ref<Node> effect) : effect(effect) {
    if (!effect) return;
    label = effect->Find("anima/count")->GetComponent<engine::TextMesh>();
    Play("start");
    SetCount(0);
}

void ChargeCounter::SetCount(int value) {
    // Stored even without a label, so `Count` still follows when the effect is null.
    count = value;
    if (label) label->text = fmt::format("+{}", count);
}

void ChargeCounter::Play(std::string_view state) const {
    if (effect) effect->Find("anima")->GetComponent<engine::Animator>()->Play(state);
}

}  // namespace core
