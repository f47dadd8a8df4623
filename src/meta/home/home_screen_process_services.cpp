/*
 * Runs the chain of steps on the home screen after a level, and counts the event icons whose
 * flights it has to wait for. A win enters at `StartProcess`, which takes the click blocker, and
 * goes on through `CoinWin`, `CollectAnimation` and `IconAanimation`. There `MainIconServices`
 * announces the active events, waits for their landings or a timeout, and sends the end message
 * that brings control back to `OnPopUp`. That releases the blocker and starts the popups. A loss
 * takes the shorter road through `FailProcess`, without the blocker.
 */
#include "meta/home/home_screen_process_services.h"

#include <ranges>

#include "app/core/boot/service_catalogue.h"
#include "app/core/temporary_data.h"
#include "app/ui/animation.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/rewards/reward_animation_ui_form.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "meta/home/event_hooks.h"
#include "meta/home/home_messages.h"
#include "meta/home/pop_up_services.h"
#include "meta/levelflow/screens/level_quit_ui_forms.h"

namespace meta::home {

APP_SERVICE(HomeScreenProcessServices);
APP_SERVICE(MainIconServices);
APP_SERVICE(MainUIServices);

namespace {

constexpr std::string_view kReturnRewardAnimationForm = "RewardAnimationUIForm";
constexpr std::string_view kReturnLevelRestartForm = "LevelRestartUIForm";

void ReturnSend(std::string_view name, const app::Payload& payload = {}) {
    app::MessageCenter::SendMessage(name, payload);
}

}  // namespace

// Clearing first keeps a repeated `Init` from subscribing twice, which would run `OnPopUp` twice
// for one end message.
void HomeScreenProcessServices::Init() {
    subscriptions.Clear();
    subscriptions.Add(kMainIconServicesEndMessage, app::Listen(this, &HomeScreenProcessServices::OnPopUp));
    holdsBlocker = false;
}

// Keeps the coin count and `pd` for `CoinWin`, which runs later and takes no arguments. The move
// message goes out on both paths: at once, or from the progress display's callback when that is
// shown first.
void HomeScreenProcessServices::StartProcess(bool ClearanceNewLevel, int coinNum, bool pd) {
    // A road that was cut short (a level entered from the retry popup, say) lets go before this one takes hold.
    ReleaseBlocker();
    app::OccludeUIForm::Show(kBlockerName);
    holdsBlocker = true;
    _CoinNum = coinNum;
    _pd = pd;
    const EventHooks& events = HomeEvents();
    if (EventHooks::Read(events.magmaState) == event_state::kMagmaOpen && ClearanceNewLevel &&
        events.showMagmaProgress) {
        events.showMagmaProgress([] { ReturnSend(kMoveAvatarMessage); }, kMagmaVictory);
        return;
    }
    ReturnSend(kMoveAvatarMessage);
}

// With `InLevel` 12 this refreshes button 12, then button 13, each message carrying its own number
// both in its name and as payload.
void HomeScreenProcessServices::CoinWin() {
    const int level = app::TemporaryData::Instance().InLevel;
    ReturnSend(std::string(kRefreshButtonMessage) + std::to_string(level), level);
    ReturnSend(std::string(kRefreshButtonMessage) + std::to_string(level + 1), level + 1);
    ReturnSend(kReturnCurrentLevelMessage, level);
    if (_pd) {
        // The next level is entered at once and nothing else ends this road, so its hold ends here.
        ReleaseBlocker();
        return;
    }
    if (_CoinNum <= 0) return CollectAnimation();
    const auto flights = app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm>(kReturnRewardAnimationForm);
    // The blocker is still held here, so a form that fails to open must not end the chain; the
    // remaining steps run without the coin flight.
    if (!flights) {
        engine::Log::Error("HomeScreenProcessServices: no coin flight for {} coins", _CoinNum);
        return CollectAnimation();
    }
    const app::GiftItemType coins{.typeID = kCoinItem, .Path = {}, .Reward = {}, .num = _CoinNum};
    flights->InitCion({coins}, [this] { CollectAnimation(); });
}

void HomeScreenProcessServices::CollectAnimation() {
    ReturnSend(kCollectAnimationStartMessage);
    // Without the collect event's strip on the home page nobody else would go on to the icons.
    if (!EventHooks::Ask(HomeEvents().mainCollectAnswers)) IconAanimation();
}

void HomeScreenProcessServices::IconAanimation() {
    MainIconServices* icons = app::GetService<MainIconServices>();
    // Without the icon service no end message would come, so the last step is called directly and
    // the blocker is still released.
    if (!icons) return OnPopUp({});
    const EventHooks& events = HomeEvents();
    const auto racing = events.racingRecord ? events.racingRecord() : std::nullopt;
    // The count has to be reset before the `AddIcon` calls, since each accepted icon raises it by
    // one.
    icons->InitIndex();
    icons->AddIcon(EventHooks::Ask(events.starChestIsOpen), std::string(MainIconServices::kStarChestMessage));
    icons->AddIcon(EventHooks::Read(events.passState) == event_state::kPassActivityStart,
                   std::string(MainIconServices::kPassMessage));
    icons->AddIcon(EventHooks::Read(events.crownState) == event_state::kCrownOpen,
                   std::string(MainIconServices::kCrownMessage));
    // `racing` is empty when the hook is unset or returns no record, so it is tested before its
    // state is read.
    icons->AddIcon(racing && racing->racingActivityEnum == event_state::kRacingOpen,
                   std::string(MainIconServices::kRacingMessage));
    icons->AddIcon(EventHooks::Read(events.battleState) == event_state::kBattleOpen,
                   std::string(MainIconServices::kBattleMessage));
    icons->AddIcon(EventHooks::Read(events.balloonState) == event_state::kBalloonOpen,
                   std::string(MainIconServices::kBalloonMessage));
    icons->StartIcon();
}

// Reached through the end message or straight from `IconAanimation`. The blocker is released even
// when there is no popup service.
void HomeScreenProcessServices::OnPopUp(const app::Payload&) {
    ReleaseBlocker();
    if (PopUpServices* popUps = app::GetService<PopUpServices>()) {
        popUps->InitPopUp(std::string(kLongMap));
        popUps->NextPopUp();
    }
}

void HomeScreenProcessServices::ReleaseBlocker() {
    // The flag is cleared as it is read, so calling this again without a new hold does nothing.
    if (!std::exchange(holdsBlocker, false)) return;
    // Closing every form lets go of every hold behind its holders' backs; then there is nothing left to let go.
    if (app::OccludeUIForm::IsOcclude()) app::OccludeUIForm::Close(kBlockerName);
}

// Tests `magmaOldState`, where the winning road tests `magmaState`. The restart popup opens at
// once, or from the progress display's callback.
void HomeScreenProcessServices::FailProcess(bool ClearanceNewLevel) {
    const EventHooks& events = HomeEvents();
    if (EventHooks::Read(events.magmaOldState) == event_state::kMagmaOpen && ClearanceNewLevel &&
        events.showMagmaProgress) {
        events.showMagmaProgress([this] { ShowLevelRestart(); }, kMagmaFail);
        return;
    }
    ShowLevelRestart();
}

void HomeScreenProcessServices::ShowLevelRestart() {
    // Read only when the popup is about to open, so after a progress display the values are those
    // current at that moment.
    const app::TemporaryData& play = app::TemporaryData::Instance();
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<levelflow::LevelRestartUIForm>(kReturnLevelRestartForm);
    if (form) form->Init(play.InLevel, play.LevelEnum);
}

void MainIconServices::Init() {
    subscriptions.Clear();
    subscriptions.Add(kMainIconServicesMessage, app::Listen(this, &MainIconServices::RemoveIcon));
    StopWaiting();
    sendMessageList.clear();
    index = 0;
    lateLandings = 0;
}

void MainIconServices::InitIndex() {
    index = 0;
    lateLandings = 0;
}

// `index` and the message list grow together: the first is the number of landings to wait for, the
// second holds what `StartIcon` will send.
void MainIconServices::AddIcon(bool pd, const std::string& message) {
    if (!pd) return;
    ++index;
    sendMessageList.push_back(message);
}

void MainIconServices::StartIcon() {
    // With no active event no landing would ever be reported, so the chain is ended right here.
    if (sendMessageList.empty()) {
        ReturnSend(kMainIconServicesEndMessage);
        return;
    }
    StopWaiting();
    // Armed before the messages go out, so that a landing reported during the loop finds the
    // timeout and can stop it.
    landingTimeout = app::SequenceAnimation::New();
    landingTimeout->AppendInterval(kLandingTimeoutSeconds).AppendCallback([this] { LandingTimedOut(); });
    // Taken first: an icon that lands at once may end the chain while the others are told.
    const std::vector<std::string> messages = std::move(sendMessageList);
    sendMessageList.clear();
    // The icon added last is told first: star chest, pass and racing go out as racing, pass, star
    // chest.
    for (const std::string& message : messages | std::views::reverse) ReturnSend(message);
}

void MainIconServices::RemoveIcon(const app::Payload&) {
    // The icons that landed after the chain gave up on them must not end it a second time.
    if (lateLandings > 0) {
        --lateLandings;
        return;
    }
    // Counts one landing; the one that brings the count to zero stops the timeout and ends the
    // chain.
    --index;
    if (index > 0) return;
    StopWaiting();
    ReturnSend(kMainIconServicesEndMessage);
}

int MainIconServices::GetIcon() const {
    return index;
}

void MainIconServices::StopWaiting() {
    if (const auto timeout = std::exchange(landingTimeout, nullptr)) timeout->Kill();
}

// Gives up on the icons still in flight. If three were announced and one landed, `index` is 2: it
// moves to `lateLandings`, the chain ends now, and the next two landings are swallowed by
// `RemoveIcon`.
void MainIconServices::LandingTimedOut() {
    landingTimeout = nullptr;
    if (index <= 0) return;
    engine::Log::Error("MainIconServices: {} event icon(s) never landed; the popups go on without them", index);
    lateLandings = index;
    index = 0;
    // Sent last, once both counters are settled, because its listeners may act on this service
    // again.
    ReturnSend(kMainIconServicesEndMessage);
}

}  // namespace meta::home
