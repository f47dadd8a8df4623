// What the popup queue, the return home, the shop and the continue screen ask of the pass.

#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "meta/events/pass/pass_check_forms.h"
#include "meta/events/pass/pass_check_services.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::events {

void PassCheckServices::WireHooks() {
    levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    auto& queue = hooks.homeQueue;
    queue.passIsPopUp = [this] { return IsPopUp(); };
    queue.passIsOpen = [this] { return IsOpen(); };
    queue.passIsEndPopUp = [this] { return IsEndPopUp(); };
    queue.passFirst = [this] { return m_passCheckServicesData.first; };
    queue.passState = [this] { return static_cast<int>(State()); };
    queue.passOpenPopUp = [this] {
        OpenPopUp();
        // The tutorial's guide points into the pass screen, so the screen opens under it.
        if (State() == PassCheckServicesEnum::Tutorial) pass_screens::OpenPassScreen();
    };
    queue.passTutorialEnd = [this] { TutorialEnd(); };
    queue.showPassStart = [] {
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<PassCheckStartUIForm>()) form->Init();
    };
    queue.showPassEnd = [] {
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<PassCheckEndUIForm>()) form->Init();
    };

    hooks.passIsVipShow = [this] { return IsVipShow(); };
    hooks.passCheckShopItemInit = [](engine::Ref<engine::Node> cell) {
        if (!cell) return;
        if (const auto item = cell->GetComponent<PassCheckShopItem>()) item->Init();
    };
    hooks.continuePassItem = [](engine::Ref<engine::Node> page, int steps, std::function<void()> onBought) {
        if (!page) return false;
        auto item = page->GetComponent<PassCheckResurrectionItem>();
        if (!item) {
            const auto found = page->GetComponentsInChildren<PassCheckResurrectionItem>(true);
            if (!found.empty()) item = found.front();
        }
        // The continue screen holds a bare card for the pass; the pass lays its own offer on it once.
        if (!item)
            if (const auto made = app::ui_links::InstantiateTemplate(pass_looks::kResurrectionPath, page))
                item = made->GetComponent<PassCheckResurrectionItem>();
        return item && item->Init(steps, std::move(onBought));
    };
}

}  // namespace meta::events
