// What the home screen's popup queue, its return home, the team screens and the sign-in ask of the club race.

#include "meta/competitions/racing/racing_activity_services.h"
#include "meta/competitions/racing/racing_forms.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::competitions {

using levelflow::Offer;

// Builds a local set of hooks and then offers each one to the shared set that the home screen,
// team screens and sign-in read. The lambdas hold this service by its plain pointer, so they may
// be called only while the service lives.
void RacingActivityServices::WireHooks() {
    // What is already set stays: a test may stand in for any of them, and the service outlives every soft restart.
    levelflow::NeighbourHooks hooks;
    auto& queue = hooks.homeQueue;
    queue.racingIsOpen = [this] { return IsOpen(); };
    queue.racingOpenActivity = [this] { OpenActivity(); };
    queue.racingIsEnd = [this] { return IsEnd(); };
    queue.racingEnd = [this] { End(); };
    queue.racingCompleteTeamTreasure = [this]() -> std::optional<app::GiftContent> {
        return CompleteTeamTreasure([](bool) {});
    };
    // The race record is copied into the neighbour's own plain struct, with the enum as an int, so
    // the home side needs none of the race's types and holds no reference into the live record.
    queue.racingRecord = [this]() -> std::optional<levelflow::NeighbourHooks::HomeQueueHooks::RacingRecord> {
        const RacingActivityData& record = m_RacingActivityData;
        levelflow::NeighbourHooks::HomeQueueHooks::RacingRecord shown{
            .racingActivityEnum = static_cast<int>(record.racingActivityEnum),
            .teamID = record.teamID,
            .racingActivityNum = record.racingActivityNum,
            .sumItemCount = record.sumItemCount,
            .level = record.level,
            .teamMemberList = {},
            .racingBoxCount = static_cast<int>(record.teamMemberList.size()),
        };
        for (const RacingTeamBattleMemberInfo& member : record.teamMemberList)
            shown.teamMemberList.push_back({member.md5UserId, member.RacingActivityDataNum});
        return shown;
    };
    // No service is captured here. The form runs closeAction itself when it closes, or
    // RacingStartUIForm::Open runs it at once if the form cannot be shown.
    queue.showRacingStart = [](std::function<void()> closeAction) { RacingStartUIForm::Open(std::move(closeAction)); };
    hooks.racingQueryMessage = [this](Done done) { QueryMessage(std::move(done)); };

    // Taken by reference, so the offers below land in the shared set and not in a copy.
    levelflow::NeighbourHooks& set = levelflow::Neighbours();
    auto& setQueue = set.homeQueue;
    // A hook filled above reaches the shared set only through its own Offer line, so a new hook
    // needs both.
    Offer(setQueue.racingIsOpen, queue.racingIsOpen);
    Offer(setQueue.racingOpenActivity, queue.racingOpenActivity);
    Offer(setQueue.racingIsEnd, queue.racingIsEnd);
    Offer(setQueue.racingEnd, queue.racingEnd);
    Offer(setQueue.racingCompleteTeamTreasure, queue.racingCompleteTeamTreasure);
    Offer(setQueue.racingRecord, queue.racingRecord);
    Offer(setQueue.showRacingStart, queue.showRacingStart);
    Offer(set.racingQueryMessage, hooks.racingQueryMessage);
}

}  // namespace meta::competitions
