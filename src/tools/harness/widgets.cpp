#include "tools/harness/widgets.h"

#include "core/controller/eliminate.h"

namespace tools {

using namespace core;

ENGINE_COMPONENT(GoalRow);
ENGINE_COMPONENT(SpecialCounts);

void GoalRow::Show(const List<Ref<Node>>& icons, const List<int>& counts) {
    const int shown = std::min(icons.Count(), slots.Count());
    for (int i = 0; i < slots.Count(); ++i) {
        const Slot& slot = slots[i];
        slot.root->SetActive(i < shown);
        if (i >= shown) continue;

        const Ref<engine::Image> picture = icons[i] ? icons[i]->GetComponentInChildren<engine::Image>(true) : nullptr;
        slot.root->SetLayoutPosition({pitch * static_cast<float>(2 * i + 1 - shown) / 2, 0, 0});
        slot.icon->sprite = picture ? picture->sprite : engine::Sprite();
        slot.icon->GetNode()->SetActive(static_cast<bool>(picture));
        slot.count->text = counts[i] > 0 ? std::to_string(counts[i]) : "";
        slot.done->SetActive(counts[i] <= 0);
    }
}

void SpecialCounts::Refresh() {
    const SyntheticInfo made = Eliminate::Instance().GetSyntheticInfo();
    missle->text = std::to_string(made.missle);
    horizon->text = std::to_string(made.horizon);
    vertical->text = std::to_string(made.vertical);
    bomb->text = std::to_string(made.bomb);
    exchange->text = std::to_string(made.exchange);
    exchangeCharge->text = std::to_string(Eliminate::Instance().GetExchangeChargeCount());
}

}  // namespace tools
