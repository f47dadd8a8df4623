/*
 * Keeps the home page icon in step with the saved race record. Init redraws it from the record on
 * the first frame, on a race message and when the countdown runs out, while Update polls the
 * badge. A tap picks the form or notice that fits the player's club and the race's state, and
 * Collect flies the medals of a win to the icon. The tags countdown and idle hold the running
 * timers, with 0 for none.
 */
#include <algorithm>

#include "app/core/time_mgr.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/widgets/icon_bg_image.h"
#include "engine/ui/text.h"
#include "meta/competitions/racing/racing_forms.h"
#include "meta/events/icon_fly.h"
#include "meta/teams/team_services.h"

namespace meta::competitions {

ENGINE_COMPONENT(RacingEntrance);

namespace {

constexpr const char* kEntranceIdleClip = "idle";

// Empty without the team service too, so callers treat that case like a player without a club.
std::string EntranceClubId() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<teams::TeamServices>() ? services.Get<teams::TeamServices>()->GetTeamID()
                                                          : std::string();
}

}  // namespace

// The listeners come before Init, which hides the icon when there is no race; a later race message
// then runs Init again and can bring it back.
void RacingEntrance::OnFirstFrame() {
    ReceiveMessage(racing_looks::kCollectMessage, app::Listen(this, &RacingEntrance::Collect));
    ReceiveMessage(RacingActivityServices::kRaceMessage, app::Listen(this, &RacingEntrance::Init));
    RigisterButtonObjectEvent(_Entrance, app::Handle(this, &RacingEntrance::Tap));
    Init();
}

void RacingEntrance::OnDestroy() {
    ClearTimers();
    BaseItem::OnDestroy();
}

void RacingEntrance::ClearTimers() {
    const auto clock = app::TimeMgr::GetInstance();
    if (countdown != 0) clock->ClearTimer(countdown), countdown = 0;
    if (idle != 0) clock->ClearTimer(idle), idle = 0;
}

void RacingEntrance::Init() {
    const auto clock = app::TimeMgr::GetInstance();
    // Race messages can come while a countdown runs; without this, two would write to the same
    // text.
    if (countdown != 0) clock->ClearTimer(countdown), countdown = 0;
    RacingActivityServices* service = RacingService();
    const RacingActivityEnum state = service ? service->Data().racingActivityEnum : RacingActivityEnum::None;
    if (_IconBG) state == RacingActivityEnum::Reward ? _IconBG->CanClaimed() : _IconBG->CannotClaimed();
    const double left =
        service ? app::TimeMgr::GetSubSeconds(service->Data().endTime, clock->GetUtcDateTime()).TotalSeconds() : 0;
    app::SetShown(_Finished, left <= 0);
    if (_Timing) app::SetShown(_Timing->GetNode(), left > 0);
    if (left > 0) {
        const engine::Ref<RacingEntrance> self(this);
        // At the end Init runs again, finds no time left and swaps the timer for _Finished. The
        // tag is zeroed first, so that Init does not clear a timer that has already fired.
        countdown = clock->SetCountdown(static_cast<float>(left), _Timing, app::CountdownEnum::UpperLimitDay, [self](int) {
            if (!self) return;
            self->countdown = 0;
            self->Init();
        });
    }
    // The whole icon comes and goes; its messages stay, since hiding keeps them.
    OwnNode().SetActive(state != RacingActivityEnum::None);
    IdleAnimation();
}

// Loops by setting itself up again: a rest of kIdleSeconds, the clip, then the next rest, so a 2 s
// clip starts every 7 s. One tag serves both the rest and the clip's length, so clearing it stops
// the loop at either point, and an Init in between starts a new rest.
void RacingEntrance::IdleAnimation() {
    const auto clock = app::TimeMgr::GetInstance();
    if (idle != 0) clock->ClearTimer(idle);
    const engine::Ref<RacingEntrance> self(this);
    idle = clock->SetTimeout(kIdleSeconds, [self] {
        if (!self) return;
        self->idle = 0;
        // Without the skeleton or the clip, it only rests and looks again.
        if (!self->_Spine || self->_Spine->ClipIndex(kEntranceIdleClip) < 0) return self->IdleAnimation();
        self->_Spine->Play(0, kEntranceIdleClip, false);
        const float length = self->_Spine->ClipDuration(self->_Spine->ClipIndex(kEntranceIdleClip));
        // The next rest starts once the clip has played.
        self->idle = app::TimeMgr::GetInstance()->SetTimeout(length, [self] {
            if (self) self->IdleAnimation();
        });
    });
}

int RacingEntrance::BadgeCount() const {
    RacingActivityServices* service = RacingService();
    if (!service) return 0;
    const RacingActivityData& record = service->Data();
    const std::string club = EntranceClubId();
    // Chests of a club the player has left do not count, nor do they for a player without medals.
    // Otherwise the states received, canBeClaimed, incomplete give 1.
    if (club.empty() || club != record.teamID || record.racingActivityNum == 0) return 0;
    return static_cast<int>(std::ranges::count(record.racingBoxEnumList, RacingBoxEnum::canBeClaimed));
}

// Polled, so a claimed chest or a change of club reaches the badge without a message.
void RacingEntrance::Update() {
    const int count = BadgeCount();
    app::SetShown(_numberbg, count > 0);
    if (count > 0 && _numberbgText) _numberbgText->text = std::to_string(count);
}

void RacingEntrance::Tap() {
    app::ui_links::PlayUISound(racing_looks::kButtonSound);
    RacingActivityServices* service = RacingService();
    if (!service) return;
    if (EntranceClubId().empty()) {
        RacingStartUIForm::Open(nullptr);
        return;
    }
    const auto notice = [] {
        if (const auto toast = app::UIMgr::GetInstance()->ShowUIForms<app::ErrorPromptUIForm>())
            toast->Init(racing_looks::kNotReadyText, "");
    };
    if (service->Data().teamMemberList.empty()) {
        // The notice does not wait for the reply; a later tap finds the list if the query has
        // filled it.
        service->QueryMessage([](bool) {});
        return notice();
    }
    if (service->Data().racingActivityEnum == RacingActivityEnum::PullStage) return notice();
    RacingUIForm::Open(nullptr);
}

// Each way out sends kIconDoneMessage: at once when nothing is to fly, else through the callback
// given to CreatFly. A new early return must answer too.
void RacingEntrance::Collect() {
    RacingActivityServices* service = RacingService();
    const auto answer = [] { app::MessageCenter::SendMessage(racing_looks::kIconDoneMessage); };
    if (!service) return answer();
    const RacingActivityData& record = service->Data();
    const bool settling = record.racingActivityEnum == RacingActivityEnum::PullStage ||
                          record.racingActivityEnum == RacingActivityEnum::Reward;
    // The message still arrives while the icon is hidden, so visibility is tested here. Once the
    // race is settling, medals no longer fly.
    if (service->CrownNum() <= 0 || settling || record.teamID.empty() || EntranceClubId().empty() || !_IconAni ||
        !OwnNode().ActiveInHierarchy())
        return answer();
    _IconAni->CreatFly(racing_looks::kCollectMessage, service->CrownNum(), service->ItemCollectNumDouble(), answer, true);
}

}  // namespace meta::competitions
