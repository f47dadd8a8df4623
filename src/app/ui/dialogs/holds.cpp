#include "app/ui/dialogs/holds.h"

#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"

namespace app {

ENGINE_COMPONENT(GlobalLoadingUIForm);
ENGINE_COMPONENT(OccludeUIForm);

namespace {

/// A counted hold on one form, kept by the world as the game's statics would be.
template <class Form>
struct Hold {
    engine::Ref<Form> instance;
    int showTimes = 0;
    /// The blocker's order at each `Show`, newest last.
    std::vector<int> sortOrderList;

    static Hold& Get() { return engine::World::Shared<Hold>(); }

    void Reset() {
        instance = nullptr;
        showTimes = 0;
        sortOrderList.clear();
    }

    /// Closing every form or the soft restart may have taken the form away behind the holders' backs: the hold then
    /// starts again from nothing, so that the next `Show` opens the form and its `Close` lets it go.
    void Refresh() {
        if (!instance && showTimes == 0 && sortOrderList.empty()) return;
        if (instance && UIMgr::GetInstance()->GetCurrentShowUIForm(instance->FormName()) == instance) return;
        Reset();
    }

    /// Forgets the form without closing it, when it is destroyed under the hold.
    void Forget(const Form* form) {
        if (instance.Get() == form) Reset();
    }
};

using LoadingHold = Hold<GlobalLoadingUIForm>;
using OccludeHold = Hold<OccludeUIForm>;

}  // namespace

void GlobalLoadingUIForm::Show() {
    LoadingHold& hold = LoadingHold::Get();
    hold.Refresh();
    if (!hold.instance) hold.instance = UIMgr::GetInstance()->ShowUIForms<GlobalLoadingUIForm>();
    ++hold.showTimes;
}

void GlobalLoadingUIForm::Close() {
    LoadingHold& hold = LoadingHold::Get();
    hold.Refresh();
    if (--hold.showTimes <= 0) ResetUIForm();
}

void GlobalLoadingUIForm::ResetUIForm() {
    LoadingHold& hold = LoadingHold::Get();
    const engine::Ref<GlobalLoadingUIForm> shown = hold.instance;
    hold.Reset();
    if (shown) shown->CloseUIForm(nullptr);
}

int GlobalLoadingUIForm::ShowTimes() {
    return LoadingHold::Get().showTimes;
}

void GlobalLoadingUIForm::OnDestroy() {
    BaseUIForm::OnDestroy();
    LoadingHold::Get().Forget(this);
}

void OccludeUIForm::Show(std::string_view name) {
    OccludeHold& hold = OccludeHold::Get();
    hold.Refresh();
    if (!hold.instance)
        hold.instance = UIMgr::GetInstance()->ShowUIForms<OccludeUIForm>();
    else
        UIMgr::GetInstance()->ReviseSortOrder(hold.instance);
    if (!hold.instance) return;
    hold.sortOrderList.push_back(hold.instance->SortingOrder());
    ++hold.showTimes;
    engine::Log::Info("OccludeUIFormShow {} -- {}", name, hold.showTimes);
}

void OccludeUIForm::Close(std::string_view name) {
    OccludeHold& hold = OccludeHold::Get();
    hold.Refresh();
    --hold.showTimes;
    if (!hold.sortOrderList.empty()) {
        hold.sortOrderList.pop_back();
        if (!hold.sortOrderList.empty() && hold.instance) hold.instance->SetSortingOrder(hold.sortOrderList.back());
    }
    if (hold.showTimes <= 0) ResetUIForm();
    engine::Log::Info("OccludeUIFormClose {} -- {}", name, hold.showTimes);
}

void OccludeUIForm::ResetUIForm() {
    OccludeHold& hold = OccludeHold::Get();
    const engine::Ref<OccludeUIForm> shown = hold.instance;
    hold.Reset();
    if (!shown) return;
    shown->SetSortingOrder(0);
    shown->CloseUIForm(nullptr);
}

bool OccludeUIForm::IsOcclude() {
    OccludeHold& hold = OccludeHold::Get();
    hold.Refresh();
    return !hold.sortOrderList.empty();
}

engine::Ref<engine::Node> OccludeUIForm::GetGameObject() {
    const engine::Ref<OccludeUIForm> shown = OccludeHold::Get().instance;
    return shown ? shown->GetNode() : nullptr;
}

int OccludeUIForm::ShowTimes() {
    return OccludeHold::Get().showTimes;
}

void OccludeUIForm::OnDestroy() {
    BaseUIForm::OnDestroy();
    OccludeHold::Get().Forget(this);
}

}  // namespace app
