// What the result screens, the popup queue, the return home and the give-up warnings ask of the magma challenge.

#include "app/ui/ui_mgr.h"
#include "meta/competitions/magma/magma_activity_services.h"
#include "meta/competitions/magma/magma_forms.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::competitions {

// The hooks read the live record through `this` at each call, so they reflect later changes
// without being wired again.
void MagmaActivityServices::WireHooks() {
    levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    hooks.results.magmaLevel = [this] { return _MagmaActivityData.level; };

    auto& queue = hooks.homeQueue;
    queue.magmaIsOpen = [this] { return IsOpen(); };
    queue.magmaOpen = [this] { Open(); };
    // States cross as plain integers: 0 None, 1 Join, 2 Open, 3 Fail. Renumbering the enum would
    // change what the queue sees.
    queue.magmaState = [this] { return static_cast<int>(_MagmaActivityData.magmaActivityEnum); };
    queue.magmaLevel = [this] { return _MagmaActivityData.level; };
    queue.magmaOldState = [this] { return static_cast<int>(_oldMagmaActivityData.magmaActivityEnum); };
    queue.showMagmaStart = [](levelflow::NeighbourHooks::HomeQueueHooks::Action closeAction) {
        // The action is moved only when a form exists, so the fallback still holds it and runs it
        // at once; otherwise nothing would report the close.
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<MagmaStartUIForm>()) form->Init(std::move(closeAction));
        else if (closeAction) closeAction();
    };
    // `victoryOrFail` is cast unchecked, so callers must pass 0, 1 or 2.
    queue.showMagmaProgress = [](levelflow::NeighbourHooks::HomeQueueHooks::Action closeAction, int victoryOrFail) {
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<MagmaUIForm>())
            form->Init(std::move(closeAction), static_cast<MagmaActivityVictoryOrFailEnum>(victoryOrFail));
        else if (closeAction) closeAction();
    };
}

}  // namespace meta::competitions
