// What the level flow, the result screens and the popup queue ask of the daily bonus, the turntable and the win
// streak.

#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "meta/events/daily/daily_bonus_services.h"
#include "meta/events/daily/daily_forms.h"
#include "meta/events/daily/third_order_activity_services.h"
#include "meta/events/daily/turntable_activity_services.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::events {

namespace {

constexpr const char* kStreakPanelTemplate = "_third_order_panel";

/// The streak panel under a popup's slot, made there the first time.
engine::Ref<ThirdOrderActivityPanel> StreakPanelUnder(const engine::Ref<engine::Node>& slot) {
    if (!slot) return nullptr;
    // A panel made by an earlier call is found here and used again, so repeated stage updates do
    // not stack panels under the same slot.
    if (const auto panel = slot->GetComponentInChildren<ThirdOrderActivityPanel>(true)) return panel;
    // The panel takes the slot's place: what the popup drew there stands back.
    for (const auto& child : slot->Children()) child->SetActive(false);
    // Made after the loop above, so that the new panel is not among the children just hidden.
    const engine::Ref<engine::Node> made = app::ui_links::InstantiateTemplate(kStreakPanelTemplate, slot);
    return made ? made->GetComponent<ThirdOrderActivityPanel>() : nullptr;
}

}  // namespace

// The hooks that capture this call back into the service later, so the service has to live as long
// as the hook table can be used.
void DailyBonusServices::WireHooks() {
    auto& queue = levelflow::Neighbours().homeQueue;
    queue.dailyBonusIsOpen = [this] { return IsOpen(); };
    // When the form cannot be shown, nobody will close it and move the queue on, so the hook asks
    // for the next popup itself.
    queue.showDailyBonus = [] {
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<DailyBonusUIForm>())
            form->Init();
        else
            app::ui_links::NextPopUp();
    };
}

void TurntableActivityServices::WireHooks() {
    auto& queue = levelflow::Neighbours().homeQueue;
    // True while the wheel has not yet popped up by itself: IsPopUp tests for a saved popUp of 0.
    queue.turntableIsPopUp = [this] { return IsPopUp(); };
    // Saves the mark that turns turntableIsPopUp false from then on; the form itself is opened by
    // showTurntable.
    queue.turntablePopUp = [this] { PopUp(); };
    queue.showTurntable = [] {
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<TurntableActivityUIForm>())
            form->Init();
        else
            app::ui_links::NextPopUp();
    };
}

void ThirdOrderActivityServices::WireHooks() {
    levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    hooks.thirdOrderVictory = [this](bool pd) { Victory(pd); };
    hooks.thirdOrderIsStart = [this] { return IsStart(); };
    hooks.thirdOrderStage = [this] { return GetStage(); };
    hooks.thirdOrderReward = [this] { return GetReward(); };
    hooks.thirdOrderFail = [this] { Fail(); };

    auto& results = hooks.results;
    results.thirdOrderIsStart = [this] { return IsStart(); };
    results.thirdOrderGetStage = [this] { return GetStage(); };
    results.thirdOrderGetReward = [this] { return GetReward(); };
    results.thirdOrderFail = [this] { Fail(); };
    results.thirdOrderVictory = [this](bool pd) { Victory(pd); };
    // Gives the stage from before the level's start, or nothing when no streak is set aside. With
    // a stage of 2 when the level starts, Fail saves 0, so GetStage answers 0 while this still
    // answers 2. After Victory it is empty again.
    const auto recordStage = [this]() -> std::optional<int> {
        if (!_RecordThirdOrderActivityData) return std::nullopt;
        return _RecordThirdOrderActivityData->Stage;
    };
    results.thirdOrderRecordStage = recordStage;
    // Needs no service pointer, because the panel looks up the stage it animates from by itself.
    results.thirdOrderShowStage = [](engine::Ref<engine::Node> bar, int stage, bool animated) {
        if (const auto panel = StreakPanelUnder(bar)) panel->Stage(stage, animated);
    };

    auto& queue = hooks.homeQueue;
    queue.thirdOrderOpenStart = [this] { return OpenStart(); };
    queue.thirdOrderSetOpenActivity = [this] { SetOpenActivity(); };
    queue.thirdOrderRecordStage = recordStage;
}

}  // namespace meta::events
