// What the home page's popup queue, its icon flights and the team screens ask of the team battle.

#include "app/ui/ui_mgr.h"
#include "meta/competitions/racing/racing_forms.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/teams/battle/battle_forms.h"
#include "meta/teams/battle/regimental_warfare_services.h"

namespace meta::teams {

void RegimentalWarfareActivityServices::WireHooks() {
    auto& queue = levelflow::Neighbours().homeQueue;
    queue.battleIsOpen = [this] { return IsOpen(); };
    queue.battleOpen = [this] { Open(); };
    queue.battleState = [this] { return static_cast<int>(State()); };
    queue.showBattleStart = [](std::function<void()> closeAction) {
        const auto popup = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareStartUIForm>();
        if (!popup) {
            if (closeAction) closeAction();
            return;
        }
        popup->Init(std::move(closeAction));
    };
    // The queue opens the board of an ended battle as it stands, without asking the backend again.
    queue.showBattleBoard = [](int loading, std::function<void()> closeAction) {
        const auto board = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareUIForm>();
        if (!board) {
            if (closeAction) closeAction();
            return;
        }
        board->Init(loading != 0, std::move(closeAction));
    };
    // The club race's separator row also stands before the battle's members without medals: it learns its place
    // from the battle's rows.
    competitions::NotGettingItem::battleRowIndex = [](const app::Payload& payload) -> std::optional<int> {
        if (const auto* row = std::any_cast<RegimentalWarfareScrollView>(&payload)) return row->index;
        return std::nullopt;
    };
}

}  // namespace meta::teams
