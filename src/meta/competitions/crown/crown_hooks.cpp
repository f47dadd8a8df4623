// What the home page's popup queue and its return home ask of the crown competition.

#include "app/ui/ui_mgr.h"
#include "meta/competitions/crown/crown_forms.h"
#include "meta/competitions/crown/crown_services.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::competitions {

// Plugs the crown competition into the home popup queue: the checks and the opening step call back
// into this service, and two further hooks show its forms. Four lambdas hold a raw this, so the
// service must outlive their use by the queue.
void IndividualCompetitionServices::WireHooks() {
    auto& queue = levelflow::Neighbours().homeQueue;
    queue.crownIsOpenActivity = [this] { return IsOpenActivity(); };
    queue.crownOpenActivity = [this] { OpenActivity(); };
    queue.crownIsEndOfActivity = [this] { return IsEndOfActivity(); };
    // The queue receives the state as a plain int.
    queue.crownState = [this] { return static_cast<int>(State()); };
    queue.showCrownStart = [] {
        if (const auto start = app::UIMgr::GetInstance()->ShowUIForms<IndividualCompetitionStartUIForm>())
            start->Init(true, nullptr);
    };
    queue.showCrownResult = [] {
        if (const auto board = app::UIMgr::GetInstance()->ShowUIForms<IndividualCompetitionUIForm>()) board->Init();
    };
}

}  // namespace meta::competitions
