/*
 * Holds the candidate warnings, each a priority, a text and a test of whether progress is at
 * stake, and picks the few to show. Init registers the candidates, InitPopUp runs their tests and
 * copies those that pass into the chosen list, and SetTurnOn attaches an action to both lists. The
 * tests read the events through the home hooks, so a choice is only as fresh as the last
 * InitPopUp.
 */
#include "meta/home/failure_collect_tips.h"

#include <algorithm>

#include "app/core/boot/service_catalogue.h"
#include "app/core/temporary_data.h"
#include "meta/home/event_hooks.h"
#include "meta/home/member_key.h"

namespace meta::home {

APP_SERVICE(FailureCollectTips);

namespace {

bool MagmaProgressAtStake() {
    const EventHooks& events = HomeEvents();
    return EventHooks::Read(events.magmaState) == event_state::kMagmaOpen && EventHooks::Read(events.magmaLevel) > 0 &&
           app::TemporaryData::Instance().InNewLevel;
}

bool BalloonProgressAtStake() {
    const EventHooks& events = HomeEvents();
    const std::optional<std::string> user = events.signedInUserId ? events.signedInUserId() : std::nullopt;
    if (!user || EventHooks::Read(events.balloonState) != event_state::kBalloonOpen || !events.balloonPersonLevel)
        return false;
    // The level is looked up under the digest of the user id, so with nobody signed in there is
    // nothing to ask for.
    const std::optional<int> level = events.balloonPersonLevel(Md5Hex(*user));
    return level && *level > 0;
}

bool StreakAtStake() {
    const EventHooks& events = HomeEvents();
    const std::optional<int> stage = events.thirdOrderRecordStage ? events.thirdOrderRecordStage() : std::nullopt;
    return stage && *stage != 0;
}

bool CollectedItemsAtStake() {
    const EventHooks& events = HomeEvents();
    return EventHooks::Read(events.collectState) == event_state::kCollectOpen &&
           EventHooks::Read(events.collectNowNum) > 0;
}

int TipsCollectText() {
    // Piece type 6 gives text 3402, type 7 gives 3403. Init passes the function itself, so the
    // type is read when the text is asked for.
    return EventHooks::Read(HomeEvents().collectId) >= FailureCollectTips::kCollectSecondKindFrom
               ? FailureCollectTips::kCollectSecondKindText
               : FailureCollectTips::kCollectText;
}

}  // namespace

void FailureCollectTips::Init() {
    // Made anew, so that the soft restart's second pass leaves four warnings and not eight.
    _List.clear();
    _Show.clear();
    AddPopUp(
        kMagmaPriority, [] { return kMagmaText; }, MagmaProgressAtStake);
    AddPopUp(
        kBalloonPriority, [] { return kBalloonText; }, BalloonProgressAtStake);
    AddPopUp(
        kThirdOrderPriority, [] { return kThirdOrderText; }, StreakAtStake);
    AddPopUp(kCollectPriority, TipsCollectText, CollectedItemsAtStake);
}

void FailureCollectTips::AddPopUp(int priority, std::function<int()> language, std::function<bool()> judge) {
    _List.push_back({.Priority = priority, .Language = std::move(language), .Judge = std::move(judge), .TurnOn = {}});
}

void FailureCollectTips::SetTurnOn(int priority, std::function<void()> action) {
    // The chosen warnings are copies: the warning screen attaches its icons after the choice, so both learn them.
    for (std::vector<QuitData>* list : {&_List, &_Show})
        for (QuitData& warning : *list)
            if (warning.Priority == priority) warning.TurnOn = action;
}

void FailureCollectTips::InitPopUp() {
    _Show.clear();
    // Highest priority first, and equal priorities keep their order: 9, 10, 8, 5 becomes 10, 9, 8,
    // 5. If the test of 10 fails and those of 9 and 8 pass, these two are shown and 5 is not
    // tested.
    std::ranges::stable_sort(_List, std::ranges::greater{}, &QuitData::Priority);
    for (const QuitData& warning : _List) {
        if (static_cast<int>(_Show.size()) >= kMaxShown) break;
        if (warning.Judge && warning.Judge()) _Show.push_back(warning);
    }
}

}  // namespace meta::home
