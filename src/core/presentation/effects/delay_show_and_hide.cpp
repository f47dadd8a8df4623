/*
 * Rearms every step on enable, then counts each delay down separately in Update and switches that
 * step's nodes once.
 */
#include "core/presentation/effects/delay_show_and_hide.h"

namespace core {

ENGINE_COMPONENT(EliminateDelayShowAndHide);

void ElimianteShowHideNode::SetFired(bool value) {
    fired = value;
    for (const auto& node : show) node->SetActive(fired);
    for (const auto& node : hide) node->SetActive(!fired);
}

void EliminateDelayShowAndHide::OnEnable() {
    for (ElimianteShowHideNode& step : nodes) {
        step.remaining = step.delay;
        step.SetFired(false);
    }
}

void EliminateDelayShowAndHide::Update() {
    for (ElimianteShowHideNode& step : nodes) {
        if (step.fired) continue;
        // Tested before the subtraction, so a step fires one update after its time drops below
        // zero; a delay of -1 fires on the first.
        if (step.remaining < 0) {
            step.SetFired(true);
        } else {
            step.remaining -= Time::Delta();
        }
    }
}

}  // namespace core
