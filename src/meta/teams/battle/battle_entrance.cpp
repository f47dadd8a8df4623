// The battle's icon on the home page and its start popup.

#include <algorithm>
#include <utility>

#include "app/core/host_hooks.h"
#include "app/core/language/lauguage.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/event_trigger_listener.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/widgets/icon_bg_image.h"
#include "engine/ui/text.h"
#include "meta/events/icon_fly.h"
#include "meta/home/home_messages.h"
#include "meta/home/home_services.h"
#include "meta/levelflow/screens/level_front_ui_form.h"
#include "meta/teams/battle/battle_forms.h"
#include "meta/teams/battle/regimental_warfare_services.h"
#include "meta/teams/screens/team_look.h"
#include "meta/teams/team_services.h"
#include "meta/teams/team_user.h"

namespace meta::teams {

// Drives two views of the team battle from one shared service: an icon that mirrors the battle's
// state and a popup that joins it. Both redraw on the service's update message and share the
// countdown helpers, each keeping its own timer tag. A tap on the icon picks a screen by state.
// The popup carries a follow-up action, which it either hands to the next screen, runs itself or
// drops on the way to the team page. Joining takes two requests in a row, and the popup closes
// between them.
ENGINE_COMPONENT(RegimentalWarfareEntrance);
ENGINE_COMPONENT(RegimentalWarfareStartUIForm);

namespace {

using BattleState = RegimentalWarfareEnum;

TeamServices* EntranceTeams() { return home::OptionalService<TeamServices>(); }

}  // namespace

RegimentalWarfareActivityServices* BattleService() {
    return home::OptionalService<RegimentalWarfareActivityServices>();
}

// A tag of 0 means that no timer runs, so calling this twice, or before any countdown started,
// does nothing.
void CancelBattleCountdown(int& tag) {
    if (tag != 0) app::TimeMgr::GetInstance()->ClearTimer(tag);
    tag = 0;
}

void BattleCountdown(int& tag, const engine::Ref<engine::Text>& time, const engine::Ref<engine::Node>& finished,
                     std::function<void()> expired) {
    // Cancelling comes before the service check, so the old timer stops even when there is no
    // service. The two nodes then keep their last look.
    CancelBattleCountdown(tag);
    const RegimentalWarfareActivityServices* service = BattleService();
    if (!service) return;
    const app::DateTime now = app::TimeMgr::GetInstance()->GetUtcDateTime();
    const double left = app::TimeMgr::GetSubSeconds(service->GetRegimentalWarfareData().endTime, now).TotalSeconds();
    // The fraction is cut off and a past end is raised to 0: 90.7 seconds left count as 90, while
    // 0.6 or -20 both give 0 and show the finished text.
    const int remaining = std::max(0, static_cast<int>(left));
    const bool running = remaining > 0;
    app::SetShown(finished, !running);
    if (time) time->GetNode()->SetActive(running);
    // A battle that is already over starts no timer, so the tag stays 0 and `expired` is not
    // called.
    if (!running) return;
    tag = app::TimeMgr::GetInstance()->SetCountdown(static_cast<float>(remaining), time, app::CountdownEnum::UpperLimitDay,
                                                    [expired = std::move(expired)](int) {
                                                        if (expired) expired();
                                                    });
}

// On false the action was neither run nor kept, so the caller still has to run its own copy.
bool OpenNextBattleLevel(std::function<void()> action) {
    // The highest level is the one to play next, the last one included until it is won.
    const int level = app::LevelFlow().CurrentMaxLevel();
    const auto levels = app::ExcelMgr::GetInstance().GetList<app::tables::Level::Sheet1>();
    // With 300 levels in the table, level 300 still opens the form and 301 means that everything
    // is won.
    if (level > static_cast<int>(levels.size())) return false;
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<levelflow::LevelFrontUIForm>();
    if (!form) return false;
    form->Init(level, std::move(action));
    return true;
}

// ---- the home icon ----

void RegimentalWarfareEntrance::OnFirstFrame() {
    ReceiveMessage(RegimentalWarfareActivityServices::kCollectMessage,
                   app::Listen(this, &RegimentalWarfareEntrance::Collect));
    ReceiveMessage(RegimentalWarfareActivityServices::kUpdateMessage, app::Listen(this, &RegimentalWarfareEntrance::Init));
    Init();
}

// Runs on the first frame and again on every update message. Without a service the state counts as
// None, which hides the icon.
void RegimentalWarfareEntrance::Init() {
    const RegimentalWarfareActivityServices* service = BattleService();
    const BattleState state = service ? service->State() : BattleState::None;
    // Set before the early return below, so an icon that is being hidden loses the lit look too.
    if (_IconBGImage) {
        if (state == BattleState::Reward)
            _IconBGImage->CanClaimed();
        else
            _IconBGImage->CannotClaimed();
    }
    const bool shown = state != BattleState::None;
    app::SetShown(_Entrance, shown);
    if (!shown) {
        CancelBattleCountdown(countdown);
        if (_Animator) _Animator->Play("rest");
        return;
    }
    BattleCountdown(countdown, _Timing, _Finished);
    RigisterButtonObjectEvent(_Entrance, app::HandleAs(this, "battle icon", [self = engine::Ref<RegimentalWarfareEntrance>(this)](
                                                                                engine::Ref<engine::Node>) {
        if (self) self->OnButton();
    }));
}

void RegimentalWarfareEntrance::Update() {
    const RegimentalWarfareActivityServices* service = BattleService();
    const BattleState state = service ? service->State() : BattleState::None;
    app::SetShown(_numberbg, state == BattleState::Join);
    const bool ranked = state == BattleState::Open || state == BattleState::PullStage || state == BattleState::Reward;
    // `ranked` also guards the pointer: without a service the state is None, so the ranking is not
    // read. Place 0 stands for no place and hides both the badge and its number.
    const int place = ranked ? service->TeamRanking().place : 0;
    app::SetShown(_RankingBG, place > 0);
    if (_Ranking) {
        _Ranking->GetNode()->SetActive(place > 0);
        if (place > 0) _Ranking->text = std::to_string(place);
    }
}

void RegimentalWarfareEntrance::OnEnable() {
    // One loop at a time: deactivation ends a loop, and a component enabled again starts it anew.
    StopAllRoutines();
    Start(PlayEffect());
}

void RegimentalWarfareEntrance::OnDestroy() {
    // The timer lives in the time manager, not in this component, so it has to be cancelled here.
    CancelBattleCountdown(countdown);
    BaseItem::OnDestroy();
}

// Plays the two icon states in turn, resting after each one. A clip of 2 seconds with the rest of
// 5 makes a step of about 7 seconds.
engine::Routine RegimentalWarfareEntrance::PlayEffect() {
    for (;;) {
        for (const char* state : {battle_looks::kIconState, battle_looks::kIconShineState}) {
            // Stays 0 when the animator, the state or its clip is missing. The loop then still
            // waits out the rest, so it can't spin without a pause.
            float length = 0;
            if (_Animator && _Animator->HasState(state)) {
                _Animator->Play(state);
                co_await engine::EndOfFrame();
                // The animator may need another frame to enter the state. The reference is tested
                // again after each wait because it may have gone in the meantime.
                if (_Animator && _Animator->CurrentState() != state) co_await engine::NextFrame();
                if (_Animator)
                    if (const auto* clip = _Animator->States().Find(std::string(state)); clip && *clip)
                        length = (*clip)->length;
            }
            co_await engine::Delay(length);
            co_await engine::Delay(battle_looks::kIconRestSeconds);
        }
    }
}

void RegimentalWarfareEntrance::OnButton() {
    app::ui_links::PlayUISound(battle_looks::kButtonSound);
    RegimentalWarfareActivityServices* service = BattleService();
    if (!service) return;
    switch (service->State()) {
        case BattleState::Open:
            if (service->IsGroupContribute()) {
                if (const auto board = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareUIForm>())
                    board->Init(true, nullptr);
            } else {
                // The answer is ignored: with no level left to play, the tap only makes its sound.
                OpenNextBattleLevel(nullptr);
            }
            break;
        case BattleState::Join:
            if (const auto popup = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareStartUIForm>())
                popup->Init(nullptr);
            break;
        case BattleState::PullStage: team_look::Toast(battle_looks::kFailedText); break;
        case BattleState::Reward:
            if (const auto board = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareUIForm>())
                board->Init(false, nullptr);
            break;
        case BattleState::None: break;
    }
}

void RegimentalWarfareEntrance::Collect() {
    const RegimentalWarfareActivityServices* service = BattleService();
    const int medals = service ? service->CrownNum() : 0;
    // Every request is answered once: by the end of the flight, or at once when nothing flies.
    if (medals == 0 || !_PassCheckIconAni) return SendMessage(home::kMainIconServicesMessage);
    _PassCheckIconAni->CreatFly(std::string(RegimentalWarfareActivityServices::kCollectMessage), medals,
                                service->ItemCollectNumDouble(),
                                [] { app::MessageCenter::SendMessage(home::kMainIconServicesMessage); }, true);
}

// ---- the start popup ----

void RegimentalWarfareStartUIForm::OnFirstFrame() {
    ReceiveMessage(RegimentalWarfareActivityServices::kUpdateMessage,
                   app::Listen(this, &RegimentalWarfareStartUIForm::StateChanged));
}

void RegimentalWarfareStartUIForm::StateChanged() {
    // A closed popup stays as it is: its old action belongs to a flow that is over.
    if (!showing) return;
    const RegimentalWarfareActivityServices* service = BattleService();
    if (!service || service->State() == BattleState::None) OnClose();
}

// Resets what an earlier showing left behind, so one instance can be opened again with a new
// action.
void RegimentalWarfareStartUIForm::Init(Action action) {
    _Action = std::move(action);
    showing = true;
    asking = false;
    BattleCountdown(countdown, _Time, _Finished);
    const engine::Ref<RegimentalWarfareStartUIForm> self(this);
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "battle start close", [self](engine::Ref<engine::Node>) {
        if (!self) return;
        app::ui_links::PlayUISound(battle_looks::kButtonSound);
        self->OnClose();
    }));
    RigisterButtonObjectEvent(_play, app::HandleAs(this, "battle start play", [self](engine::Ref<engine::Node>) {
        if (self) self->OnButton();
    }));
    const TeamServices* teams = EntranceTeams();
    if (_playText)
        _playText->SetLauguageID(teams && teams->IsTeam() ? battle_looks::kPlayWithTeamText
                                                          : battle_looks::kPlayWithoutTeamText);
}

// Drops the kept action, so a caller that still wants to run it must move it out first.
void RegimentalWarfareStartUIForm::Finish() {
    showing = false;
    _Action = nullptr;
    CancelBattleCountdown(countdown);
    CloseUIForm(nullptr);
}

void RegimentalWarfareStartUIForm::OnClose() {
    // The action is moved out before Finish clears it and runs last, when the popup is already
    // closed. An action that opens this popup again therefore keeps its new state, and a second
    // close finds nothing to run.
    Action action = std::move(_Action);
    Finish();
    if (action) action();
}

void RegimentalWarfareStartUIForm::OnButton() {
    app::ui_links::PlayUISound(battle_looks::kButtonSound);
    RegimentalWarfareActivityServices* service = BattleService();
    const TeamServices* teams = EntranceTeams();
    // Without the service there is nothing to join, so the tap counts as a plain close and the
    // flow goes on.
    if (!service) return OnClose();
    // A player without a team is sent to the team page, and the kept action is dropped rather than
    // run, as the flow ends there.
    if (!teams || teams->GetTeamID().empty()) {
        if (app::OccludeUIForm::IsOcclude()) app::OccludeUIForm::Close(battle_looks::kFormBlocker);
        SendMessage(home::kNavigationSetPageMessage, battle_looks::kTeamPage);
        return Finish();
    }
    // One question at a time: a second tap while the first waits would join twice and hand the flow on twice.
    if (asking) return;
    // Nobody signed in: the backend is never asked, so the popup answers as for a failed request.
    if (!TeamUserId()) {
        Action action = std::move(_Action);
        Finish();
        team_look::Toast(battle_looks::kFailedText);
        if (action) action();
        return;
    }
    // Set before the request goes out, so that a reply arriving within the call itself still
    // clears it.
    asking = true;
    const engine::Ref<RegimentalWarfareStartUIForm> self(this);
    service->QueryUserTeamData([self](const std::optional<sdk::Res_QueryUserTeamData>& reply) {
        if (!self) return;
        self->asking = false;
        // Looked up again, since the service may have gone while the request was under way.
        RegimentalWarfareActivityServices* battle = BattleService();
        // A popup that was closed meanwhile handed the flow on already.
        if (!self->showing || !battle) return;
        // From here the popup is closed and the local action is the only one left, so each path
        // below must run it or pass it on.
        Action action = std::move(self->_Action);
        self->Finish();
        // Holding the action by reference is fine here because `toast` is only used before this
        // reply handler returns. The join handler below may run later, so it takes a copy.
        const auto toast = [&action](int text) {
            team_look::Toast(text);
            if (action) action();
        };
        if (!reply || reply->code != 200) return toast(battle_looks::kFailedText);
        const sdk::UserTeamData& flags = reply->userTeamData;
        // The order decides the message: a battle that isn't open says so even if the team is also
        // too small or banned.
        if (!flags.isBattleOpen) return toast(battle_looks::kNotOpenText);
        if (flags.isBattleLessMinMember || flags.isBattleBan) return toast(battle_looks::kTooFewMembersText);
        battle->Join([action](const std::optional<sdk::Res_TeamBattleInfo>& joined) {
            Joined(action, joined && joined->code == 200);
        });
    });
}

// Static because the popup is already closed by now; all it needs is the action. Exactly one
// receiver gets that action: the board, the level form, or the call at the end.
void RegimentalWarfareStartUIForm::Joined(const Action& action, bool ok) {
    RegimentalWarfareActivityServices* service = BattleService();
    if (!ok || !service) {
        team_look::Toast(battle_looks::kFailedText);
        if (action) action();
        return;
    }
    if (service->IsGroupContribute()) {
        if (const auto board = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareUIForm>()) {
            board->Init(true, action);
            return;
        }
    } else if (OpenNextBattleLevel(action)) {
        return;
    }
    // Reached when the board didn't open, or when no level is left or its form failed to open.
    // Running the action here keeps the waiting flow from getting stuck.
    if (action) action();
}

}  // namespace meta::teams
