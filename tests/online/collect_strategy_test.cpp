#include <gtest/gtest.h>

#include "meta/events/collect_session.h"
#include "server/schedule.h"

namespace {

constexpr std::int64_t kFirstMonday = 1'767'571'200'000;  // 5 January 2026, 00:00 UTC
constexpr std::int64_t kDay = 86'400'000;

/// The local backend's own calendar of collections, as the game receives it week after week.
class CollectScheduleSession : public CollectSession {};

TEST_F(CollectScheduleSession, EachWeekTheBackendOpensTheNextOfTheElevenCollections) {
    const server::Schedule schedule = server::Schedule::BuiltIn();
    engine::Time::SetUnixMilliseconds(kFirstMonday + 2 * kDay + kDay / 2);
    Play(2);
    // The calendar moves on as it does while the game runs, so that the event's timers see the time pass.
    const auto moveTo = [](std::int64_t moment) {
        engine::Time::AddPausedTime(static_cast<double>(moment - engine::Time::UnixMilliseconds()) / 1000);
        Play(2);
    };
    for (int week = 0; week < 13; ++week) {
        SCOPED_TRACE(week);
        const std::int64_t wednesday = kFirstMonday + (week * 7 + 2) * kDay + kDay / 2;
        moveTo(wednesday);
        int runs = 0;
        for (const server::ScheduledStrategy& strategy : schedule.strategies) {
            if (strategy.id != "CollectActivity") continue;
            const auto run = schedule.RunAt(strategy, wednesday);
            if (!run) continue;
            ++runs;
            Offer(strategy.content.dump(), static_cast<double>(run->remainingMilliseconds) / kDay);
        }
        EXPECT_EQ(runs, 1);
        ASSERT_TRUE(Collect().IsOpen()) << "every stage it names is in the table";
        EXPECT_EQ(Record().id, week % 11 + 1);
        EXPECT_EQ(Record().tabulation.size(), 5u);
        // Saturday and Sunday have none.
        const std::int64_t saturday = kFirstMonday + (week * 7 + 5) * kDay + kDay / 2;
        for (const server::ScheduledStrategy& strategy : schedule.strategies)
            if (strategy.id == "CollectActivity") {
                EXPECT_FALSE(schedule.RunAt(strategy, saturday));
            }
        moveTo(saturday);
        EXPECT_FALSE(Collect().IsOpen());
    }
}

}  // namespace
