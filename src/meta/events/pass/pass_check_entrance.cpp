// The pass's entrance on the home page, and the badges of a win flying into it.

#include "app/core/time_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/widgets/icon_bg_image.h"
#include "engine/host/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/events/icon_fly.h"
#include "meta/events/pass/pass_check_forms.h"

namespace meta::events {

ENGINE_COMPONENT(PassCheckEntrance);

namespace {

constexpr const char* kIconDoneMessage = "Message_Main_Icon_Services";
constexpr float kEntranceFillSeconds = 0.5f;

}  // namespace

// Starts with badge equal to obtainBadge, so badges won before the entrance was created are drawn
// as they stand and not played as a gain. The collect listener is removed before it is added, so
// that one message does not start two flights.
void PassCheckEntrance::OnCreate() {
    Init();
    ReceiveMessage(PassCheckServices::kUpdateMessage, app::Listen(this, &PassCheckEntrance::OnUpdate));
    RemoveMessage(PassCheckServices::kCollectMessage, app::Listen(this, &PassCheckEntrance::OnCollect).key);
    ReceiveMessage(PassCheckServices::kCollectMessage, app::Listen(this, &PassCheckEntrance::OnCollect));
    ReceiveMessage(PassCheckServices::kReceiveMessage, app::Listen(this, &PassCheckEntrance::OnReceive));
    const PassCheckServices* service = pass_screens::Service();
    badge = obtainBadge = service ? service->GetPassCheckServicesData().obtainBadge : 0;
    RecountRedDot();
    PlaceFromService();
    FillBar(static_cast<float>(place.sliderMin), place.index);
}

void PassCheckEntrance::OnDestroy() {
    // A fill still running goes on without the icon and still answers the icon sequence.
    pass_screens::ClearCountdown(countdownId);
    BaseItem::OnDestroy();
}

// Takes the stage being filled and the badges already in it from the service's total. OnCollect's
// fill starts from this place, so it must match what the bar shows.
void PassCheckEntrance::PlaceFromService() {
    const PassCheckServices* service = pass_screens::Service();
    if (!service) return;
    place = service->GetStage(service->GetPassCheckServicesData().obtainBadge, 0);
}

void PassCheckEntrance::FillBar(float value, int index) {
    if (!m_ProgressBar) return;
    // Three badges in a stage of 20 fill 0.15 of the bar; a divisor of 0 or less gives an empty
    // bar instead of a division by zero.
    const float divisor = PassCheckServices::StageDivisor(index);
    m_ProgressBar->fillAmount = divisor > 0 ? value / divisor : 0;
}

// Adds up the cost of the stages that are completely filled, leaving out badges in a partly filled
// one. With stages of 5, 10 and 20 badges and steps that end at 5, 10 and 3, the sum is 15.
void PassCheckEntrance::RecountRedDot() {
    redDotBadge = 0;
    const PassCheckServices* service = pass_screens::Service();
    if (!service) return;
    const auto stages = PassCheckServices::Stages();
    const auto steps = service->GetStageProgressBar(obtainBadge, 0, 0, 0);
    for (std::size_t k = 0; k < steps.size() && k < stages.size(); ++k)
        if (steps[k].max == static_cast<float>(stages[k]->badge)) redDotBadge += stages[k]->badge;
}

void PassCheckEntrance::ShowEntrance(bool shown) {
    app::SetShown(_Entrance, shown);
    // A hidden entrance leaves no gap in its column.
    if (_Entrance != GetNode()) GetNode()->SetActive(shown);
}

// Can run again on every update message, so the old countdown is cleared before a new one takes
// its id. An open run leads to the pass screen and an ended one to the end popup; in other states
// the entrance is hidden.
void PassCheckEntrance::Init() {
    const PassCheckServices* service = pass_screens::Service();
    if (!service) return ShowEntrance(false);
    ShowIcon(service->GetPassCheckServicesData());
    const PassCheckServicesEnum state = service->State();
    if (service->IsOpen()) {
        pass_screens::ClearCountdown(countdownId);
        if (_Timing && service->GetTime() > 0)
            countdownId = app::TimeMgr::GetInstance()->SetCountdown(service->GetTime(), _Timing,
                                                                    app::CountdownEnum::UpperLimitDay);
        RigisterButtonObjectEvent(_Entrance, app::HandleAs(this, "pass entrance", [](engine::Ref<engine::Node>) {
                                      app::ui_links::PlayUISound(pass_looks::kButtonSound);
                                      pass_screens::OpenPassScreen();
                                  }));
        ShowEntrance(true);
    } else if (state == PassCheckServicesEnum::ActivityEnd) {
        RigisterButtonObjectEvent(_Entrance, app::HandleAs(this, "pass entrance", [](engine::Ref<engine::Node>) {
                                      app::ui_links::PlayUISound(pass_looks::kButtonSound);
                                      if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<PassCheckEndUIForm>())
                                          form->Init();
                                  }));
        ShowEntrance(true);
    } else {
        ShowEntrance(false);
    }
}

// Shows one of three marks: rewards waiting, the time left, or the end. Waiting rewards win over
// the other two. While the record's first flag is set, the icon's background stays in its
// unclaimable look even if rewards wait. With the state None, the marks are left as they were.
void PassCheckEntrance::ShowIcon(const PassCheckServicesData& passCheckServicesData) {
    const int waiting = UnreclaimedRewards();
    if (_IconBGImage) {
        if (waiting <= 0 || passCheckServicesData.first)
            _IconBGImage->CannotClaimed();
        else
            _IconBGImage->CanClaimed();
    }
    const PassCheckServicesEnum state = passCheckServicesData.passCheckServicesEnum;
    if (state == PassCheckServicesEnum::None) return;
    const bool ended = state == PassCheckServicesEnum::ActivityEnd;
    app::SetShown(_Receive, waiting > 0);
    app::SetShown(_Timing ? _Timing->GetNode() : nullptr, waiting <= 0 && !ended);
    app::SetShown(_EndTiming, waiting <= 0 && ended);
}

// Walks the stages, paying each one's cost from the badges. With 15 badges and costs of 5, 10 and
// 20, the remainder goes 10, 0, -20: the second stage is reached exactly and counts, the third
// ends the walk. A stage with both rewards open counts once.
int PassCheckEntrance::UnreclaimedRewards() const {
    const PassCheckServices* service = pass_screens::Service();
    if (!service) return 0;
    const PassCheckServicesData& record = service->GetPassCheckServicesData();
    const auto& stages = PassCheckServices::StageRows();
    int left = record.obtainBadge;
    int count = 0;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        left -= stages[i].badge;
        if (left < 0) break;
        const bool freeLeft = i < record.claim.size() && !record.claim[i];
        // The first stage has no VIP reward to count, and the others count theirs only for a VIP
        // player.
        const bool vipLeft = i > 0 && record.vip && i < record.claimVIP.size() && !record.claimVIP[i];
        if (freeLeft || vipLeft) ++count;
    }
    return count;
}

// Counts rewards, not stages: a VIP player with both sides of a stage open gets 2 here and 1 from
// the overload without an argument.
int PassCheckEntrance::UnreclaimedRewards(int badge2) const {
    const PassCheckServices* service = pass_screens::Service();
    if (!service || service->State() == PassCheckServicesEnum::None) return 0;
    const PassCheckServicesData& record = service->GetPassCheckServicesData();
    // Counted in every frame, over the table's own rows.
    const auto& stages = PassCheckServices::StageRows();
    int left = badge2;
    int count = 0;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        if (stages[i].badge > left) break;
        if (i < record.claim.size() && !record.claim[i]) ++count;
        if (i > 0 && record.vip && i < record.claimVIP.size() && !record.claimVIP[i]) ++count;
        left -= stages[i].badge;
    }
    return count;
}

// Uses redDotBadge and not the service's total, so the number grows as the bar completes stages,
// while a claim lowers it in the next frame without a message.
void PassCheckEntrance::Update() {
    const PassCheckServices* service = pass_screens::Service();
    const int waiting = UnreclaimedRewards(redDotBadge);
    const bool hidden = waiting <= 0 || !service || service->GetPassCheckServicesData().first;
    app::SetShown(m_numberbg, !hidden);
    if (!hidden && m_numberbgText) m_numberbgText->text = std::to_string(waiting);
}

void PassCheckEntrance::OnUpdate(const app::Payload&) {
    const PassCheckServices* service = pass_screens::Service();
    // Setting both to the total drops any gain not yet played, so the next collect animates only
    // what is won after this update.
    badge = obtainBadge = service ? service->GetPassCheckServicesData().obtainBadge : 0;
    RecountRedDot();
    // The bar stands where the badges now put it, so that a new run's first flight fills it from that run's start
    // and not from where the last run ended.
    PlaceFromService();
    FillBar(static_cast<float>(place.sliderMin), place.index);
    Init();
}

// Only the icon is redrawn: the bar does not depend on claims, and Update keeps the number
// current.
void PassCheckEntrance::OnReceive(const app::Payload&) {
    if (const PassCheckServices* service = pass_screens::Service()) ShowIcon(service->GetPassCheckServicesData());
}

// Moves obtainBadge to the new total but leaves badge at what the bar has shown, so their
// difference is the gain to play. The early return leaves badge and place alone, so that gain is
// added to the next fill.
void PassCheckEntrance::OnCollect(const app::Payload&) {
    engine::Log::Info("icon动画开始 位置1Message_PassCheck_Item_collect ");
    PassCheckServices* service = pass_screens::Service();
    const auto [count, doubled] = service ? service->GetItemCollect() : std::pair<int, bool>{0, false};
    if (service) obtainBadge = service->GetPassCheckServicesData().obtainBadge;
    // A count of 0 must be answered here, since CreatFly would not call back and whoever waits for
    // the message would get none.
    if (count <= 0 || !service || !service->IsOpen() || !m_passCheckIconAni) {
        engine::Log::Info("icon动画结束 位置2Message_PassCheck_Item_collect ");
        app::MessageCenter::SendMessage(kIconDoneMessage);
        return;
    }
    const engine::Ref<PassCheckEntrance> self(this);
    m_passCheckIconAni->CreatFly(std::string(PassCheckServices::kCollectMessage), count, doubled, [self] {
        const auto done = [] {
            engine::Log::Info("icon动画结束 位置1Message_PassCheck_Item_collect ");
            app::MessageCenter::SendMessage(kIconDoneMessage);
        };
        PassCheckServices* passes = pass_screens::Service();
        if (!self || !passes) return done();
        // A copy, because PlaceFromService overwrites place below while the fill still needs the
        // old start.
        const PassStagePlace from = self->place;
        // The first argument is the old fill plus the gain: with 3 badges in the stage, badge at
        // 18 and obtainBadge at 25, it is 3 + 7 = 10.
        auto steps = passes->GetStageProgressBar(from.sliderMin + self->obtainBadge - self->badge, from.index,
                                                 from.sliderMin, from.coin);
        self->ProgressAnimation(std::move(steps), from.sliderMin, done);
        // Moved on while the fill is still running, so a further collect does not count this gain
        // twice. The running fill is not disturbed, as its steps carry their own stage index.
        self->badge = passes->GetPassCheckServicesData().obtainBadge;
        self->PlaceFromService();
    }, true);
}

// Plays the first step, then calls itself with the rest from OnComplete, half a second a step.
// Going from 3 badges to the end of a stage of 20 and on to 4 in the next takes two steps: 3 to
// 20, then 0 to 4. The action runs once the list is empty.
void PassCheckEntrance::ProgressAnimation(std::vector<PassCheckProgressBar> passCheckProgressBars, int sliderMin,
                                          std::function<void()> action) {
    if (passCheckProgressBars.empty()) {
        if (action) action();
        return;
    }
    const PassCheckProgressBar step = passCheckProgressBars.front();
    passCheckProgressBars.erase(passCheckProgressBars.begin());
    const engine::Ref<PassCheckEntrance> self(this);
    progress = app::SequenceAnimation::New();
    progress->Append(app::ToolsAnimation::DO(
        GetNode(), [self, step](float v) { if (self) self->FillBar(v, step.index); }, static_cast<float>(sliderMin),
        step.max, kEntranceFillSeconds));
    progress->OnComplete([self, step, rest = std::move(passCheckProgressBars), action]() mutable {
        // The entrance can be destroyed in the middle of a fill; the remaining steps are then
        // dropped, but the action still runs.
        if (!self) {
            if (action) action();
            return;
        }
        const auto stages = PassCheckServices::Stages();
        // Only a step that ends at its stage's full cost completes it and raises the number in
        // Update. An index outside the stages, or a step that stops partway, adds nothing.
        if (step.index >= 0 && step.index < static_cast<int>(stages.size()) &&
            step.max == static_cast<float>(stages[step.index]->badge))
            self->redDotBadge += stages[step.index]->badge;
        if (const PassCheckServices* service = pass_screens::Service())
            self->ShowIcon(service->GetPassCheckServicesData());
        // A further step belongs to a new stage, so its bar starts from 0 and not from sliderMin.
        self->ProgressAnimation(std::move(rest), 0, std::move(action));
    });
}

}  // namespace meta::events
