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

        slot.root->SetLayoutPosition({pitch * static_cast<float>(2 * i + 1 - shown) / 2, 0, 0});
        // A goal's icon may be several pictures (a doughnut round its bear, a pair of special pieces), so the
        // whole icon is copied. The last level's copy is hidden at once, as it is only destroyed at the frame's end.
        for (int child = 0; child < slot.icon->ChildCount(); ++child) {
            slot.icon->Child(child)->SetActive(false);
            slot.icon->Child(child)->Destroy();
        }
        if (icons[i]) engine::Instantiate(icons[i], slot.icon);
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
