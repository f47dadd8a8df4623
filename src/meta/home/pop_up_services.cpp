/*
 * Queues the popups of the home screen and opens them one at a time. Init registers entries, each
 * with a position, a priority, a judge and an action; InitPopUp then judges those of one position
 * and sorts the ones that are due, and NextPopUp takes the first and runs its action. InitPopUp
 * opens nothing itself, so a caller has to follow it with NextPopUp. From there the chain lives on
 * each popup asking for the next, often through the callback from NextAction. Two things pause it:
 * the player being on another page, and a reward screen still showing.
 */
#include "meta/home/pop_up_services.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "app/core/analytics/tracker.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/store/save_database.h"
#include "app/core/host_hooks.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/core/time_mgr.h"
#include "app/ui/animation.h"
#include "app/ui/dialogs/comment_ui_form.h"
#include "app/ui/dialogs/confirm_ui_form.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "meta/home/event_hooks.h"
#include "meta/home/guide_mrg.h"
#include "meta/home/home_messages.h"
#include "meta/home/member_key.h"

namespace meta::home {

APP_SERVICE(PopUpServices);
APP_SERVICE_OPERATION(PopUpServices, NextPopUp);

namespace {

const std::string kQueueLM(kLongMap);
const std::string kQueueILM(kInitLongMap);
const std::string kQueueULM(kUpdateLongMap);
const std::string kQueueReplay(kReplay);

/// The remove-ads offer shows again once it was shown more often than this.
constexpr int kRemoveAdsShownAtLeast = 4;
constexpr int kCollectIntroducePage = 1;
constexpr int kBattleBoardTab = 0;

constexpr std::string_view kTurntableStartRow = "TurntableActivityStart";
constexpr std::string_view kEndlessTreasureOrigin = "popup";
constexpr int kRateUsRow = 1;
constexpr char kRateUsSeparator = ';';
constexpr std::string_view kPassCheckEvent = "reach_server_delivery";
constexpr std::string_view kPassCheckName = "PassCheck";
constexpr std::string_view kClubSettlementEvent = "settle_accounts_popup_club";
constexpr std::string_view kRacingReason = "RacingActivityServices";
constexpr std::string_view kNoReportedValue = "-1";
constexpr int kNotRanked = -1;

// Capitalised for the log lines; the pass event in PassDue writes its own lowercase words.
const char* QueueBoolText(bool value) {
    return value ? "True" : "False";
}

// Asks whether the service exists before fetching it and gives null otherwise, so callers have to
// test the result.
GuideMrg* QueueGuides() {
    return app::ServiceMgr::Instance().IsServiceExist<GuideMrg>() ? app::GetService<GuideMrg>() : nullptr;
}

int QueueEnterGameNum() {
    return app::DataMgr::GetObjectData<int>(PopUpServices::kEnterGameNumKey, 0);
}

/// QueueAfter `seconds` of the engine's clock; the sequence ends with the soft restart, which clears every animation.
void QueueAfter(float seconds, std::function<void()> action) {
    app::SequenceAnimation::New()->AppendInterval(seconds).AppendCallback(std::move(action));
}

}  // namespace

void PopUpServices::Init() {
    _List.clear();
    // Marks the cached index list as stale; otherwise the next InitPopUp could use positions that
    // point into the old list.
    ++_ListChanges;
    _PrepareList.clear();
    AddActivityStarts();
    AddOffers();
    AddEventPopUps();
    AddCompetitionPopUps();
    AddQueueEnds();
    ListenForPages();
}

// Registrations 1 to 3: the third-order start, the daily bonus and the sign-in notice.
void PopUpServices::AddActivityStarts() {
    // The highest priority registered here, so it runs first. It opens no screen and therefore has
    // to call NextPopUp itself. The other judges have already run by then, so what it changes does
    // not alter which entries are in this queue.
    AddPopUp(
        {kQueueLM, kQueueILM}, 999,
        [](const std::string&) { return EventHooks::Ask(HomeEvents().thirdOrderOpenStart); },
        [this](const std::string&) {
            EventHooks::Run(HomeEvents().thirdOrderSetOpenActivity);
            NextPopUp();
        },
        false);
    AddPopUp(
        {kQueueLM, kQueueILM}, 12,
        [](const std::string&) {
            return QueueEnterGameNum() != kFirstRun && EventHooks::Ask(HomeEvents().dailyBonusIsOpen);
        },
        [this](const std::string&) { ShowOrPass(HomeEvents().showDailyBonus); }, true);
    AddPopUp(
        {kQueueILM}, 11, [this](const std::string&) { return SignInNoticeDue(); },
        [this](const std::string&) { ShowSignInNotice(); }, true);
}

// Registrations 4 to 11: the offers and the rating.
void PopUpServices::AddOffers() {
    // The pattern of many entries below: the event's own hooks run first, then ShowOrPass opens
    // the screen. The hooks have run even when there is no screen to show and the queue moves
    // straight on.
    AddPopUp(
        {kQueueLM, kQueueILM}, 2,
        [](const std::string&) { return EventHooks::Ask(HomeEvents().freeAdvertisingIsTurnOn); },
        [this](const std::string&) {
            EventHooks::Run(HomeEvents().freeAdvertisingOpen);
            EventHooks::Run(HomeEvents().freeAdvertisingTurnOn);
            ShowOrPass(HomeEvents().showFreeAdvertising);
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 3, [this](const std::string&) { return TurntableDue(); },
        [this](const std::string&) {
            EventHooks::Run(HomeEvents().turntablePopUp);
            ShowOrPass(HomeEvents().showTurntable);
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 1, [](const std::string&) { return EventHooks::Ask(HomeEvents().mysteryBoxIsOpen); },
        [this](const std::string&) {
            EventHooks::Run(HomeEvents().mysteryBoxMarkShown);
            ShowOrPass(HomeEvents().showMysteryBox);
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 10, [](const std::string&) { return EventHooks::Ask(HomeEvents().beginnerPackIsOpen); },
        [this](const std::string&) {
            EventHooks::Run(HomeEvents().beginnerPackOpenActivity);
            ShowOrPass(HomeEvents().showBeginnerPack);
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 8, [this](const std::string&) { return EndlessTreasureDue(); },
        [this](const std::string&) {
            const EventHooks& hooks = HomeEvents();
            EventHooks::Run(hooks.endlessOpenActivity);
            if (hooks.endlessSetPopUpTime) hooks.endlessSetPopUpTime(app::TimeMgr::GetInstance()->GetDateTime());
            // This hook takes an origin instead of a continuation, so ShowOrPass does not fit and
            // a missing hook has to pass the queue on by hand.
            if (!hooks.endlessShowUIFrom) return NextPopUp();
            hooks.endlessShowUIFrom(std::string(kEndlessTreasureOrigin));
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 7,
        [](const std::string&) {
            const EventHooks& hooks = HomeEvents();
            // Either way is enough: the show state with a count above the limit, where 5 is the
            // first count to pass, or the turn-on hook by itself.
            return (EventHooks::Read(hooks.removeAdsState) == event_state::kRemoveAdsShow &&
                    EventHooks::Read(hooks.removeAdsNum) > kRemoveAdsShownAtLeast) ||
                   EventHooks::Ask(hooks.removeAdsIsTurnOn);
        },
        [this](const std::string&) { ShowOrPass(HomeEvents().removeAdsPopUp); }, true);
    AddPopUp(
        {kQueueLM}, 6, [this](const std::string&) { return RateUsDue(); },
        [this](const std::string&) {
            // A form that could not be opened would never ask for the next popup, so the queue
            // moves on here.
            if (!app::UIMgr::GetInstance()->ShowUIForms<app::CommentUIForm>()) NextPopUp();
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM, kQueueReplay}, 9,
        [](const std::string& position) {
            const EventHooks& hooks = HomeEvents();
            // One judge serves three queues, which is why it looks at the position: the first two
            // accept either hook, the replay queue only specialGiftIsPopUp.
            if (position == kQueueLM || position == kQueueILM)
                return EventHooks::Ask(hooks.specialGiftIsFirshPopUp) || EventHooks::Ask(hooks.specialGiftIsPopUp);
            return EventHooks::Ask(hooks.specialGiftIsPopUp);
        },
        [this](const std::string&) {
            EventHooks::Run(HomeEvents().specialGiftPopUp);
            ShowOrPass(HomeEvents().showSpecialGift);
        },
        true);
}

// Registrations 12 to 16: the collect event, the pass and the balloon race.
void PopUpServices::AddEventPopUps() {
    AddPopUp(
        {kQueueLM, kQueueILM}, 16, [](const std::string&) { return EventHooks::Ask(HomeEvents().collectIsPopUp); },
        [this](const std::string&) {
            EventHooks::Run(HomeEvents().collectOpenPopUp);
            if (!HomeEvents().showCollectIntroduce) return NextPopUp();
            HomeEvents().showCollectIntroduce(kCollectIntroducePage);
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 18, [this](const std::string&) { return PassDue(); },
        [this](const std::string&) { OpenPass(); }, true);
    // Together with the balloon race's end below, this is what the update queue gets from these
    // registrations.
    AddPopUp(
        {kQueueLM, kQueueILM, kQueueULM}, 27,
        [](const std::string&) { return EventHooks::Ask(HomeEvents().passIsEndPopUp); },
        [this](const std::string&) { ShowOrPass(HomeEvents().showPassEnd); }, true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 22, [](const std::string&) { return EventHooks::Ask(HomeEvents().balloonIsOpen); },
        [this](const std::string&) {
            EventHooks::Run(HomeEvents().balloonOpen);
            ShowOrPass(HomeEvents().showBalloonStart);
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM, kQueueULM}, 31,
        [](const std::string&) { return EventHooks::Ask(HomeEvents().balloonIsEndPopUp); },
        [this](const std::string&) { ShowBalloonRace(); }, true);
}

// Registrations 17 to 23: magma, the crown competition, the team battle and the club race.
void PopUpServices::AddCompetitionPopUps() {
    AddPopUp(
        {kQueueLM, kQueueILM}, 24, [](const std::string&) { return EventHooks::Ask(HomeEvents().magmaIsOpen); },
        [this](const std::string&) {
            EventHooks::Run(HomeEvents().magmaOpen);
            ShowOrPass(HomeEvents().showMagmaStart);
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 20, [](const std::string&) { return EventHooks::Ask(HomeEvents().crownIsOpenActivity); },
        [this](const std::string&) {
            EventHooks::Run(HomeEvents().crownOpenActivity);
            ShowOrPass(HomeEvents().showCrownStart);
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 28,
        [](const std::string&) { return EventHooks::Ask(HomeEvents().crownIsEndOfActivity); },
        [this](const std::string&) { ShowOrPass(HomeEvents().showCrownResult); }, true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 21, [](const std::string&) { return EventHooks::Ask(HomeEvents().battleIsOpen); },
        [this](const std::string&) {
            EventHooks::Run(HomeEvents().battleOpen);
            ShowOrPass(HomeEvents().showBattleStart);
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 30,
        [](const std::string&) { return EventHooks::Read(HomeEvents().battleState) == event_state::kBattleReward; },
        [this](const std::string&) {
            if (!HomeEvents().showBattleBoard) return NextPopUp();
            // The board takes a tab as well as the continuation, so it is called directly rather
            // than through ShowOrPass.
            HomeEvents().showBattleBoard(kBattleBoardTab, NextAction());
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 19, [](const std::string&) { return EventHooks::Ask(HomeEvents().racingIsOpen); },
        [this](const std::string&) {
            EventHooks::Run(HomeEvents().racingOpenActivity);
            ShowOrPass(HomeEvents().showRacingStart);
        },
        true);
    AddPopUp(
        {kQueueLM, kQueueILM}, 29, [](const std::string&) { return EventHooks::Ask(HomeEvents().racingIsEnd); },
        [this](const std::string&) { SettleClubRace(); }, true);
}

// Registrations 24 and 25: what closes a queue after a won level and after the start.
void PopUpServices::AddQueueEnds() {
    // Priority 0 sorts behind the other registrations here, which start at 1. Neither of the two
    // closing actions asks for a next popup, so an entry registered with a lower priority would
    // not be reached through them.
    AddPopUp(
        {kQueueLM}, 0, [this](const std::string&) { return NewLevelWon(); },
        [](const std::string&) {
            app::MessageCenter::SendMessage(kLevelChestMessage);
            app::MessageCenter::SendMessage(kPopUpLevelMessage);
        },
        false);
    AddPopUp(
        {kQueueILM}, 0, [this](const std::string&) { return MainGuideDue(); },
        [this](const std::string&) { StartMainGuide(); }, false);
}

// Stores a separate copy for each position, so one registration for two queues makes two entries
// sharing the same logic. A queue that is already built does not change; the entry counts from the
// next InitPopUp.
void PopUpServices::AddPopUp(const std::vector<std::string>& positions, int priority,
                             std::function<bool(const std::string&)> judge,
                             std::function<void(const std::string&)> turnOn, bool mustPoPUp) {
    ++_ListChanges;
    for (const std::string& position : positions)
        _List.push_back(
            {.Priority = priority, .Position = position, .Judge = judge, .TurnOn = turnOn, .MustPoPUp = mustPoPUp});
}

// Decides the whole queue at once: judges run here, not when a popup's turn comes, so an action
// that depends on state that may change has to check it again, as ShowSignInNotice does. Some
// judges also act, such as EndlessTreasureDue, which can run an init hook.
void PopUpServices::InitPopUp(const std::string& position) {
    _Position = position;
    _PopupNum = position == kLongMap ? kLongMapCap : kOtherCap;
    _PrepareList.clear();
    // A new queue forgets where the last one waited; and the queues of the start, of a won level and of the retry
    // screen listen again for the pages, which a soft restart stops hearing.
    _HeldAway = false;
    _HeldCall = false;
    _WaitingForReward = false;
    // Makes a reward timer started for the previous queue recognisable as outdated, so it cannot
    // advance this one.
    ++_Queue;
    if (position != kUpdateLongMap) ListenForPages();
    // The matching entries are looked up again only when the position or the registrations have
    // changed. Indices are kept rather than pointers because adding to _List can move its
    // elements.
    if (_ListedChanges != _ListChanges || _ListedPosition != position) {
        _Listed.clear();
        for (size_t at = 0; at < _List.size(); at++)
            if (_List[at].Position == position) _Listed.push_back(at);
        _ListedPosition = position;
        _ListedChanges = _ListChanges;
    }
    for (const size_t at : _Listed) {
        const PopUpData& entry = _List[at];
        if (!entry.Judge || !entry.Judge(position)) continue;
        // Entries that must show and the listed priorities do not use up the cap. The others spend
        // it in registration order, before sorting: with one place left and two of them due, the
        // one registered first gets in, whatever their priorities.
        if (entry.MustPoPUp ||
            std::ranges::find(kUncappedPriorities, entry.Priority) != std::end(kUncappedPriorities)) {
            _PrepareList.push_back(entry);
        } else if (_PopupNum > 0) {
            _PrepareList.push_back(entry);
            --_PopupNum;
        }
    }
    // Largest number first, so 31 comes before 12 and 12 before 0. Being stable, the sort leaves
    // equal priorities in registration order.
    std::ranges::stable_sort(_PrepareList, std::ranges::greater{}, &PopUpData::Priority);
}

// The single way forward for the queue. The checks go from cheapest to hold to costliest: a held
// queue only notes the call, an empty one does nothing, and one behind a reward screen tries again
// later.
void PopUpServices::NextPopUp() {
    if (_HeldAway) {
        // Whoever asks while the player is on another page, the queue goes on only on the home page.
        _HeldCall = true;
        // OnPageChosen compares this frame with its own to tell a call made by the same tap from
        // an older one.
        _HeldCallFrame = engine::Time::Frame();
        return;
    }
    if (_PrepareList.empty()) return;
    // A popup that closes as it hands out a reward asks for the next one at once; that one waits until the reward
    // screen and the items' flight are done, so that nothing opens over rewards still on their way.
    if (RewardShown()) return WaitForReward();
    // The entry is copied and removed before its action runs, because the action may call
    // NextPopUp again at once or build a new queue, either of which changes the list under a
    // reference.
    const PopUpData entry = _PrepareList.front();
    _PrepareList.erase(_PrepareList.begin());
    if (entry.TurnOn) entry.TurnOn(_Position);
}

// Counts the popups still waiting; the one whose action has been started is no longer included.
int PopUpServices::GetPrepareList() const {
    return static_cast<int>(_PrepareList.size());
}

bool PopUpServices::IsPopUp() const {
    return !_PrepareList.empty();
}

// Drops what is waiting but leaves the queue number alone. A pending reward timer still fires,
// finds nothing and ends there.
void PopUpServices::ClearPopUp() {
    _PrepareList.clear();
}

// An unset hook counts as a popup that has already closed, so the queue does not stop at it. This
// form hands over no continuation: after the screen is shown, the queue rests until something else
// calls NextPopUp.
void PopUpServices::ShowOrPass(const std::function<void()>& show) {
    if (show) return show();
    NextPopUp();
}

// The hook receives the continuation and has to call it when its screen is finished, or the queue
// stays where it is.
void PopUpServices::ShowOrPass(const std::function<void(std::function<void()>)>& show) {
    if (show) return show(NextAction());
    NextPopUp();
}

// Captures a plain pointer to this service, so the callback must not be used after the service is
// gone.
std::function<void()> PopUpServices::NextAction() {
    return [this] { NextPopUp(); };
}

bool PopUpServices::RewardShown() {
    const engine::Ref<app::UIMgr> forms = app::UIMgr::GetInstance();
    return std::ranges::any_of(kRewardScreens,
                               [&forms](std::string_view name) { return forms->GetCurrentShowUIForm(name) != nullptr; });
}

void PopUpServices::WaitForReward() {
    // Several requests during one wait share a single timer; otherwise each would later open a
    // popup of its own.
    if (_WaitingForReward) return;
    _WaitingForReward = true;
    // The queue number is taken by value at the start of the wait. If InitPopUp has since raised
    // it from 4 to 5, the old timer gives up, even when the new queue has set the waiting flag
    // again.
    QueueAfter(kRewardLookSeconds, [this, queue = _Queue] {
        if (queue != _Queue || !_WaitingForReward) return;
        // Lowered before the call, since NextPopUp comes back to WaitForReward if the reward is
        // still showing and would start no new timer while the flag is up.
        _WaitingForReward = false;
        NextPopUp();
    });
}

bool PopUpServices::SignInNoticeDue() const {
    return app::TemporaryData::Instance().IsFBLogin == 1;
}

void PopUpServices::ShowSignInNotice() {
    app::TemporaryData& play = app::TemporaryData::Instance();
    // The flag may have gone down since the queue was built; an empty dialog would then stand in the queue's way.
    const auto confirm = play.IsFBLogin == 1 ? app::UIMgr::GetInstance()->ShowUIForms<app::ConfirmUIForm>() : nullptr;
    if (!confirm) return NextPopUp();
    confirm->SetInfo(kSignInTitle, kSignInText, true, nullptr, "");
    confirm->SetBlueButton(kSignInButton, nullptr);
    // Cleared only once the dialog is open, so a failed attempt leaves the notice due for a later
    // queue.
    play.IsFBLogin = 0;
}

bool PopUpServices::TurntableDue() const {
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(kTurntableStartRow);
    // A missing row counts as level 0 and sets no real minimum. With a row of 20, a highest level
    // of 20 is already enough.
    const int firstLevel = row ? row->Consume : 0;
    const int maxLevel = app::LevelFlow().CurrentMaxLevel();
    const bool popUp = EventHooks::Ask(HomeEvents().turntableIsPopUp);
    engine::Log::Info("转盘礼包   level = {}", firstLevel);
    engine::Log::Info("转盘礼包   CurrentMaxLevel = {}", maxLevel);
    engine::Log::Info("转盘礼包   GetPopUp = {}", QueueBoolText(popUp));
    return QueueEnterGameNum() != kFirstRun && maxLevel >= firstLevel && popUp;
}

// Two separate ways to be due: the activity can be opened now, or it is open, the
// remaining-rewards hook says no and its popup hook says yes. The init hook runs before the second
// test, which therefore sees the state it leaves.
bool PopUpServices::EndlessTreasureDue() const {
    const EventHooks& hooks = HomeEvents();
    bool due = false;
    if (EventHooks::Ask(hooks.endlessIsOpenActivity)) {
        EventHooks::Run(hooks.endlessInit);
        due = true;
    }
    if (EventHooks::Ask(hooks.endlessIsOpen) && !EventHooks::Ask(hooks.endlessIsRemainingRewards) &&
        EventHooks::Ask(hooks.endlessIsPopUp))
        due = true;
    return due;
}

bool PopUpServices::RateUsDue() const {
    const int rated = app::DataMgr::GetObjectData<int>(app::CommentUIForm::kRatedLevelKey, 0);
    // Any positive stored value stops the question from coming up again while it is kept.
    if (rated > 0) return false;
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::RateUs::Sheet1>(kRateUsRow);
    if (!row) return false;
    const int inLevel = app::TemporaryData::Instance().InLevel;
    bool listed = false;
    std::string_view rest = row->OpenLevels;
    // Reads a list such as 5;12;30 piece by piece. Each piece has to be a whole number with
    // nothing around it, so 5;x, an empty list or a trailing separator rejects the row.
    while (true) {
        const std::size_t cut = rest.find(kRateUsSeparator);
        const std::string_view part = rest.substr(0, cut);
        int level = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), level);
        if (error != std::errc{} || end != part.data() + part.size()) {
            engine::Log::Error("评价界面配置错误");
            return false;
        }
        // Parsing goes on after a match, so a bad piece further along still turns the whole row
        // down.
        listed = listed || level == inLevel;
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    // The stored value is zero or less here, so with the default 0 the level has to be at least 1
    // as well as listed.
    return rated < inLevel && listed;
}

bool PopUpServices::PassDue() const {
    const bool due = EventHooks::Ask(HomeEvents().passIsPopUp);
    const bool open = EventHooks::Ask(HomeEvents().passIsOpen);
    // The one case without an event here is a pass that is due but not yet open; OpenPass then
    // sends the event with true itself.
    if (!open && due) return true;
    app::Tracker::This().TrackEvent(kPassCheckEvent, {open ? "true" : "false", std::string(kPassCheckName)});
    return due;
}

void PopUpServices::OpenPass() {
    const EventHooks& hooks = HomeEvents();
    app::Tracker::This().TrackEvent(kPassCheckEvent, {"true", std::string(kPassCheckName)});
    EventHooks::Run(hooks.passOpenPopUp);
    // Read after passOpenPopUp has run, so the choice between guide and start screen follows the
    // state that hook leaves behind.
    if (EventHooks::Ask(hooks.passFirst) || EventHooks::Read(hooks.passState) == event_state::kPassTutorial) {
        // The guide takes the place of the start screen, and this branch does not advance the
        // queue. The service is looked up when the delay ends, and a missing one means no guide.
        QueueAfter(kPassGuideDelaySeconds, [] {
            GuideMrg* guides = QueueGuides();
            if (!guides) return;
            guides->StartGuide(kPassGuide, kPassGuide, [] { EventHooks::Run(HomeEvents().passTutorialEnd); });
            guides->EndGuide(kPassGuide);
        });
        return;
    }
    ShowOrPass(hooks.showPassStart);
}

void PopUpServices::ShowBalloonRace() {
    const EventHooks& hooks = HomeEvents();
    EventHooks::Run(hooks.balloonEndPopUp);
    ShowOrPass(hooks.showBalloonRace);
    // The end hook is considered only after the screen was asked to show, or the queue moved on
    // without one, and runs only when both the receive state and the failed result apply.
    if (EventHooks::Read(hooks.balloonState) == event_state::kBalloonReceive &&
        EventHooks::Read(hooks.balloonResult) == event_state::kBalloonFail)
        EventHooks::Run(hooks.balloonEnd);
}

// Closes the club race: takes the team's gift, ends the race, reports the result, grants the gift
// and shows it. The gift is fetched before the end hook runs, and nothing to give, meaning no gift
// or a count of 0, leads straight to the next popup.
void PopUpServices::SettleClubRace() {
    const EventHooks& hooks = HomeEvents();
    const std::optional<app::GiftContent> gift =
        hooks.racingCompleteTeamTreasure ? hooks.racingCompleteTeamTreasure() : std::nullopt;
    if (!gift || gift->Count() == 0) {
        EventHooks::Run(hooks.racingEnd);
        return NextPopUp();
    }
    // The race's end and its gift are saved together: a kill in between neither loses the gift nor pays it twice.
    app::store::SaveDatabase::Transaction together(app::store::Database());
    EventHooks::Run(hooks.racingEnd);

    // With no record the report still goes out, built from an empty one: no rank and zero counts.
    const EventHooks::RacingRecord record =
        hooks.racingRecord ? hooks.racingRecord().value_or(EventHooks::RacingRecord{}) : EventHooks::RacingRecord{};
    int rank = kNotRanked;
    if (const std::optional<std::string> user = hooks.signedInUserId ? hooks.signedInUserId() : std::nullopt) {
        // The member list holds hashed ids, so the player's own id is hashed the same way before
        // comparing. Being found at index 2 gives rank 3; a player who is not signed in or not
        // listed keeps -1.
        const std::string key = Md5Hex(*user);
        const auto found = std::ranges::find(record.teamMemberList, key, &EventHooks::RacingMember::md5UserId);
        if (found != record.teamMemberList.end()) rank = static_cast<int>(found - record.teamMemberList.begin()) + 1;
    }
    const int useful =
        static_cast<int>(std::ranges::count_if(record.teamMemberList, [](const EventHooks::RacingMember& member) {
            return member.RacingActivityDataNum > 0;
        }));
    const auto* raceLevel = app::ExcelMgr::GetInstance().Get<app::tables::RacingActivity::level>(record.level);
    const int target = raceLevel ? raceLevel->CollectionTarget3 : 0;
    // The values are matched by position, so their order must stay and an unreported one still
    // fills its place. The last two split the box count: 10 boxes with 7 contributing members give
    // 7 and 3.
    app::Tracker::This().TrackEvent(
        kClubSettlementEvent,
        {std::to_string(app::LevelFlow().CurrentMaxLevel()), std::string(kRacingReason), record.teamID,
         std::to_string(record.racingActivityNum), std::to_string(record.sumItemCount), std::to_string(target),
         std::to_string(rank), std::string(kNoReportedValue), std::to_string(record.racingBoxCount),
         std::to_string(useful), std::to_string(record.racingBoxCount - useful)});

    if (const app::GiftConfigureData* gifts = app::GetService<app::GiftConfigureData>())
        gifts->ReceiveGift(*gift, kRacingReason, false);
    // Committed before any screen opens, so the reward form only displays what has been saved, and
    // a form that fails to open costs nothing but the display.
    together.Commit();
    const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>();
    if (!reward) return NextPopUp();
    reward->Init(*gift, NextAction(), "");
}

bool PopUpServices::NewLevelWon() const {
    // True right after the newest level was won: having played 41 with the highest now 42
    // qualifies, replaying 30 does not.
    return app::TemporaryData::Instance().InLevel + 1 == app::LevelFlow().CurrentMaxLevel();
}

bool PopUpServices::MainGuideDue() const {
    const GuideMrg* guides = QueueGuides();
    return guides && guides->IsGuide(std::string(kMainUIFormName));
}

void PopUpServices::StartMainGuide() {
    // The blocker covers the wait before the guide. It is closed first and without condition when
    // the delay ends, so a missing guide service cannot leave it standing.
    app::OccludeUIForm::Show(kMainGuideBlocker);
    QueueAfter(kMainGuideDelaySeconds, [] {
        app::OccludeUIForm::Close(kMainGuideBlocker);
        if (GuideMrg* guides = QueueGuides()) guides->IsStartGuide(std::string(kMainUIFormName));
    });
}

void PopUpServices::ListenForPages() {
    // Clearing first makes repeated calls harmless; Init and InitPopUp both come here, and a
    // doubled subscription would handle each message twice.
    subscriptions.Clear();
    subscriptions.Add(kNavigationSetPageMessage, app::Listen(this, &PopUpServices::OnNavigationSetPage));
    subscriptions.Add(kMainEndDragItemMessage, app::Listen(this, &PopUpServices::OnPageChosen));
}

void PopUpServices::OnNavigationSetPage(const app::Payload& payload) {
    const int* page = std::any_cast<int>(&payload);
    // Only a queue with something left is held. A request for the home page does not lift the
    // hold; that waits for OnPageChosen.
    if (page && *page != kHomePage && !_PrepareList.empty()) _HeldAway = true;
}

void PopUpServices::OnPageChosen(const app::Payload& payload) {
    const int* tab = std::any_cast<int>(&payload);
    // This message counts tabs from 0 while pages count from 1, hence the minus one: if home were
    // page 3, its tab would be 2.
    if (!tab || *tab != kHomePage - 1 || !_HeldAway) return;
    // The hold has to be lifted before NextPopUp is called, which would otherwise just note the
    // call again.
    _HeldAway = false;
    // A tap on the home tab asks for the next popup just before the page is chosen, in the same frame: that call is
    // answered now. An older one came from elsewhere while the player was away and is dropped, since a drag back
    // home asks again once the page has settled.
    if (std::exchange(_HeldCall, false) && _HeldCallFrame == engine::Time::Frame()) NextPopUp();
}

}  // namespace meta::home
