// What the home screen's popup queue, its return home, the team screens and the sign-in ask of the club race.

#include "meta/competitions/racing/racing_activity_services.h"
#include "meta/competitions/racing/racing_forms.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::competitions {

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
    queue.showRacingStart = [](std::function<void()> closeAction) { RacingStartUIForm::Open(std::move(closeAction)); };
    hooks.racingQueryMessage = [this](Done done) { QueryMessage(std::move(done)); };

    levelflow::NeighbourHooks& set = levelflow::Neighbours();
    const auto keep = [](auto& current, auto& offered) {
        if (!current) current = std::move(offered);
    };
    auto& setQueue = set.homeQueue;
    keep(setQueue.racingIsOpen, queue.racingIsOpen);
    keep(setQueue.racingOpenActivity, queue.racingOpenActivity);
    keep(setQueue.racingIsEnd, queue.racingIsEnd);
    keep(setQueue.racingEnd, queue.racingEnd);
    keep(setQueue.racingCompleteTeamTreasure, queue.racingCompleteTeamTreasure);
    keep(setQueue.racingRecord, queue.racingRecord);
    keep(setQueue.showRacingStart, queue.showRacingStart);
    keep(set.racingQueryMessage, hooks.racingQueryMessage);
}

}  // namespace meta::competitions
