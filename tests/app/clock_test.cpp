/*
 * Checks how work moves from other threads to the main one, and how the game's clocks, timers and
 * saved offsets behave as simulated frames, pauses and restarts go by. The Loom tests queue
 * actions and step the world to see on which frame they run. The clock tests start the clock with
 * StartClock, feed it server times built by ServerReport, and use Restart to see what the save
 * store brings back. After a Restart the clock must be fetched again. Comparisons of ticking
 * clocks allow about a second, since game time moves in one-second passes.
 */
#include <thread>

#include <gmock/gmock.h>

#include "app/core/boot/start_game.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/loom.h"
#include "app/core/temporary_data.h"
#include "app/core/time_mgr.h"
#include "app/core/unbiased_time.h"
#include "app_session.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"
#include "support/log_capture.h"
#include "support/world_test.h"

namespace {

using app::DateTime;
using app::Loom;
using app::TimeMgr;
using app::TimeSpan;
using app::UnbiasedTime;
using testing::ElementsAre;

// The result is signed: positive when the first moment is the later one.
double SecondsBetween(DateTime later, DateTime earlier) {
    return (later - earlier).TotalSeconds();
}

class LoomTest : public WorldTest {};

TEST_F(LoomTest, WorkFromAnotherThreadRunsOnTheNextFrameInOrderAndDelayedWorkWaitsForGameTime) {
    std::vector<std::string> ran;
    auto note = [&ran](const app::Payload& what) { ran.push_back(std::any_cast<std::string>(what)); };
    Loom::Initialize();
    // The worker gets a shared handle to the lists, so they stay alive for as long as it holds
    // them.
    const std::shared_ptr<Loom::Lists> lists = Loom::Ins()->Handle();
    // Joining at once puts a, b and c into the queue before the main thread adds its own work,
    // which fixes the expected order.
    std::thread([&] {
        for (const char* what : {"a", "b", "c"}) lists->Queue(note, std::string(what));
    }).join();
    Loom::QueueOnMainThread(note, std::string("in two seconds"), 2);
    // Work queued by a running action waits for the next frame. Were it run in the same one, an
    // action that queues itself would never let the frame end.
    Loom::QueueOnMainThread(
        [&](const app::Payload&) {
            ran.push_back("outer");
            Loom::QueueOnMainThread(note, std::string("inner"));
        },
        {});
    EXPECT_TRUE(ran.empty());

    Step();
    EXPECT_THAT(ran, ElementsAre("a", "b", "c", "outer"));
    Step();
    EXPECT_THAT(ran, ElementsAre("a", "b", "c", "outer", "inner"));

    // The delayed work was queued before the first step, when game time stood at zero.
    const float queuedAt = 0;
    while (ran.back() != "in two seconds") Step();
    EXPECT_GE(engine::Time::Now() - queuedAt, 2.0f);
    // It may come at most two frames late, so the delay is not merely a lower bound.
    EXPECT_LT(engine::Time::Now() - queuedAt, 2.0f + 2 * engine::Time::kStep);
}

TEST_F(LoomTest, NothingQueuedByABusyWorkerIsLost) {
    constexpr int kActions = 20'000;
    std::vector<int> ran;
    const std::shared_ptr<Loom::Lists> lists = Loom::Ins()->Handle();
    std::thread worker([&] {
        // The worker adds while the main thread is stepping, so both touch the lists at once. The
        // vector needs no lock, because the actions that fill it run on the main thread.
        for (int i = 0; i < kActions; ++i) lists->Queue([&ran, i](const app::Payload&) { ran.push_back(i); }, {});
    });
    // The limit on frames turns a lost action into a failed count instead of an endless loop.
    for (int frame = 0; frame < 100'000 && static_cast<int>(ran.size()) < kActions; ++frame) Step();
    worker.join();
    // Checked with ASSERT so that the loop below cannot read past the end; that loop then proves
    // the order as well as the number.
    ASSERT_EQ(static_cast<int>(ran.size()), kActions);
    for (int i = 0; i < kActions; ++i) ASSERT_EQ(ran[i], i);
}

/// A session with the game clock made and its one-second timer running.
class ClockSession : public AppSession {
protected:
    TimeMgr& StartClock() {
        TimeMgr::GetInstance()->Init();
        // One frame passes after Init, so that the clock has begun to run before a test reads it.
        Play(engine::Time::kStep);
        return *TimeMgr::GetInstance();
    }

    /// What the server says, as UTC+8 wall time, for a true UTC moment.
    static DateTime ServerReport(DateTime trueUtc) {
        // A true 02:00 UTC is reported as 10:00, because the server sends wall time of its own
        // zone and not UTC.
        return trueUtc + TimeSpan::FromSeconds(TimeMgr::kServerZoneHours * 3600);
    }

    static DateTime DeviceUtc() { return app::DeviceUtcNow(); }
};

TEST_F(ClockSession, TheFirstStartRecordsTheZoneAndLaterZoneChangesLeaveGameTimeUntilTheServerSpeaks) {
    TimeMgr* clock = &StartClock();
    // It is two o'clock UTC on the device, so the recorded eight hours give ten.
    EXPECT_EQ(clock->DateTime.Hour(), 10);
    EXPECT_EQ(clock->UtcDateTime.Hour(), 2);
    EXPECT_EQ(UnbiasedTime::Instance()->Data_Init_Start_Time_Offset.Offset, kUtcPlus8);
    EXPECT_FALSE(UnbiasedTime::Instance()->Data_Init_Start_Time_Offset.server);

    engine::Time::SetLocalOffsetSeconds(3600);  // the player flies to UTC+1
    Restart();
    clock = &StartClock();
    EXPECT_EQ(clock->DateTime.Hour(), 10) << "the recorded zone holds after a restart";

    clock->SetServerTime(ServerReport(DeviceUtc()));
    // Two o'clock UTC plus the one hour now in force gives three. The report replaces the zone
    // recorded at the first start and sets the server flag.
    EXPECT_EQ(clock->DateTime.Hour(), 3) << "the first server report records the zone then in force";
    EXPECT_TRUE(UnbiasedTime::Instance()->Data_Init_Start_Time_Offset.server);

    // If this zone were taken over, the hour would become 21; the server flag set above prevents
    // it.
    engine::Time::SetLocalOffsetSeconds(-5 * 3600);
    clock->SetServerTime(ServerReport(DeviceUtc()));
    EXPECT_EQ(UnbiasedTime::Instance()->Data_Init_Start_Time_Offset.Offset, 3600) << "later reports keep it";
    EXPECT_EQ(clock->DateTime.Hour(), 3);
}

TEST_F(ClockSession, AServerBehindRaisesTheOffsetOnceAndTheSameReportAgainChangesNothing) {
    TimeMgr& clock = StartClock();
    const auto offset = [] { return UnbiasedTime::Instance()->serverTimeOffset; };
    // The offset is the device's clock minus the server's, and game time subtracts it: a server
    // 300 seconds behind gives +300.
    clock.SetServerTime(ServerReport(DeviceUtc() - TimeSpan::FromSeconds(300)));
    EXPECT_EQ(offset(), 300);
    EXPECT_EQ(app::DataMgr::GetObjectData<std::int64_t>("Server_Time_Offset"), 300);
    EXPECT_NEAR(SecondsBetween(DeviceUtc(), clock.UtcDateTime), 300, 1e-3);
    EXPECT_TRUE(clock.IsServerTime());
    EXPECT_EQ(clock.GetUtcServerTime(), DeviceUtc() - TimeSpan::FromSeconds(300));

    clock.SetServerTime(ServerReport(DeviceUtc() - TimeSpan::FromSeconds(300)));
    EXPECT_EQ(offset(), 300);
    // The report differs from the corrected time by 0.6 seconds, so the offset stays.
    clock.SetServerTime(ServerReport(DeviceUtc() - TimeSpan::FromSeconds(300.6)));
    EXPECT_EQ(offset(), 300) << "less than a whole second is no correction";
    // The server is now 100 seconds ahead of the device, which turns the sign; the old 300 is
    // replaced and not added to.
    clock.SetServerTime(ServerReport(DeviceUtc() + TimeSpan::FromSeconds(100)));
    EXPECT_EQ(offset(), -100);

    Restart();
    EXPECT_NEAR(SecondsBetween(DeviceUtc(), TimeMgr::GetInstance()->UtcDateTime), -100, 1e-3) << "the offset is kept";
}

TEST_F(ClockSession, UntilTheServerSpeaksItsClockIsTheGamesUtcTimeInTheServersZoneWhereverTheDeviceIs) {
    for (const int deviceZoneHours : {0, -5, 8}) {
        engine::Time::SetLocalOffsetSeconds(deviceZoneHours * 3600);
        Restart();
        TimeMgr& clock = StartClock();
        EXPECT_FALSE(clock.IsServerTime());
        EXPECT_EQ(clock.GetUtcServerTime(), clock.UtcDateTime) << deviceZoneHours;
        // The two server times differ by the server's zone alone, whatever zone the device is in.
        EXPECT_EQ(SecondsBetween(clock.GetServerTime(), clock.UtcDateTime), TimeMgr::kServerZoneHours * 3600);
    }
}

TEST_F(ClockSession, OffsetsOfYearsAddUpToTheSecond) {
    // Ten years ahead and a second: single precision would lose the second.
    const std::int64_t tenYears = 315'360'001;
    TimeMgr& clock = StartClock();
    clock.SetServerTime(ServerReport(DeviceUtc() - TimeSpan::FromSeconds(tenYears)));
    // At this size a float can hold only multiples of 32, so 315'360'001 would come back as
    // 315'360'000.
    EXPECT_EQ(UnbiasedTime::Instance()->serverTimeOffset, tenYears);
    EXPECT_EQ(UnbiasedTime::Instance()->UtcNow(), DeviceUtc() - TimeSpan::FromSeconds(tenYears));
}

TEST_F(ClockSession, SavedOffsetsThatLeaveTheCalendarOrNameNoZoneGiveWayToTheDevicesClockAndZone) {
    // the saved offset from the server's clock in seconds, the recorded zone's offset in seconds
    const std::pair<std::int64_t, double> kCases[] = {
        {9'000'000'000'000'000'000, kUtcPlus8},  // beyond the ticks
        {-300'000'000'000, kUtcPlus8},           // past the year 9999
        {300'000'000'000, kUtcPlus8},            // before the year 1
        {0, 1e300},
        {0, -1e15},
        {0, 90'000},  // more than a day
    };
    // The offset is subtracted from the device's clock, so a negative one leads into the future.
    // 300'000'000'000 seconds are about 9,500 years, enough to leave the calendar in either
    // direction.
    for (const auto& [server, zone] : kCases) {
        app::DataMgr::SaveObjectData<std::int64_t>(UnbiasedTime::kServerTimeOffsetKey, server);
        // The flag marks the zone as confirmed by the server, which would normally keep it; an
        // impossible zone has to be replaced all the same.
        app::DataMgr::SaveObjectData(UnbiasedTime::kInitStartTimeOffsetKey, app::InitStartTimeOffset{"", zone, true});
        // Capturing starts before the restart, as the saved values are read back from there on.
        LogCapture log;
        Restart();
        TimeMgr& clock = StartClock();
        EXPECT_NEAR(SecondsBetween(clock.UtcDateTime, DeviceUtc()), 0, 1.1) << server << " s, zone " << zone;
        EXPECT_EQ(clock.DateTime.Hour(), 10) << "the device's zone is recorded again: " << zone;
        EXPECT_EQ(app::DataMgr::GetObjectData<app::InitStartTimeOffset>(UnbiasedTime::kInitStartTimeOffsetKey).Offset,
                  kUtcPlus8);
        EXPECT_EQ(app::DataMgr::GetObjectData<std::int64_t>(UnbiasedTime::kServerTimeOffsetKey), 0)
            << "a sound offset is written back";
        // One bad value gives one error, with no repetition as the clock goes on ticking.
        EXPECT_EQ(log.errors.size(), 1u);
    }
    // Size alone is no reason to discard an offset: this one still leads to a valid date and must
    // survive.
    app::DataMgr::SaveObjectData<std::int64_t>(UnbiasedTime::kServerTimeOffsetKey, 315'360'001);
    Restart();
    EXPECT_NEAR(SecondsBetween(DeviceUtc(), StartClock().UtcDateTime), 315'360'001, 1.1) << "ten years stay";
}

TEST_F(ClockSession, MovingTheCalendarBackDoesNotMoveGameTimeWhileTheGameRunsButDoesAfterARestart) {
    TimeMgr* clock = &StartClock();
    const DateTime started = clock->DateTime, serverStarted = clock->GetServerTime();
    // Puts the device's calendar back by one hour, given in milliseconds.
    engine::Time::SetUnixMilliseconds(engine::Time::UnixMilliseconds() - 3'600'000);
    Play(5);
    EXPECT_NEAR(SecondsBetween(clock->DateTime, started), 5, 1.1) << "ticks add real time";
    EXPECT_NEAR(SecondsBetween(clock->GetServerTime(), serverStarted), 5, 1.1);

    Restart();
    clock = &StartClock();
    // A restart reads the device's calendar afresh, so the hour that was taken away now shows,
    // less the five seconds played.
    EXPECT_NEAR(SecondsBetween(clock->DateTime, started), 5 - 3600, 1.1);

    // The device is an hour slow, so the true time is its own plus 3600 seconds, and the offset
    // becomes -3600.
    const DateTime trueUtc = DeviceUtc() + TimeSpan::FromSeconds(3600);
    clock->SetServerTime(ServerReport(trueUtc));
    EXPECT_NEAR(SecondsBetween(clock->DateTime, started), 5, 1.1) << "until the server speaks";
    EXPECT_EQ(UnbiasedTime::Instance()->serverTimeOffset, -3600);
}

TEST_F(ClockSession, AfterATenMinutePauseTheClocksJumpOnceAndAMinuteIntervalFiresOnTenPassesInARow) {
    TimeMgr& clock = StartClock();
    std::vector<std::pair<int, int>> fired;  // frame, firings left
    // A count of -1 means no end. The number handed to the callback still goes down, from -2 at
    // the first firing to -11 at the tenth.
    clock.SetInterval(
        60, [&fired](int left) { fired.emplace_back(engine::Time::Frame(), left); }, -1);
    Play(0.5);
    const DateTime local = clock.DateTime, utc = clock.UtcDateTime, server = clock.GetServerTime();

    // Ten minutes hold ten intervals of 60 seconds, all of them due when the game comes back.
    engine::Time::AddPausedTime(600);
    Play(1.5);
    EXPECT_NEAR(SecondsBetween(clock.DateTime, local), 601, 1.1);
    EXPECT_NEAR(SecondsBetween(clock.UtcDateTime, utc), 601, 1.1);
    EXPECT_NEAR(SecondsBetween(clock.GetServerTime(), server), 601, 1.1);
    const DateTime afterJump = clock.DateTime;
    Play(10);
    EXPECT_NEAR(SecondsBetween(clock.DateTime, afterJump), 10, 1.1) << "the pause counts once";

    ASSERT_EQ(fired.size(), 10u);
    for (std::size_t i = 0; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i].second, -2 - static_cast<int>(i));
        if (i > 0) {
            // Passes are a second apart, or 60 frames, so the missed firings are spread over ten
            // seconds instead of landing in one frame.
            EXPECT_NEAR(fired[i].first - fired[i - 1].first, 60, 1) << "one firing on each pass";
        }
    }
    // About 612 seconds have gone by since the interval was set. Forty more make 652, short of the
    // eleventh firing at 660; the next twenty pass it.
    Play(40);
    EXPECT_EQ(fired.size(), 10u) << "caught up";
    Play(20);
    EXPECT_EQ(fired.size(), 11u);
}

TEST_F(ClockSession, InDebugModeATesterMayTakeGameTimeStraightFromTheDevice) {
    TimeMgr* clock = &StartClock();
    clock->SetServerTime(ServerReport(DeviceUtc() - TimeSpan::FromSeconds(300)));
    // The setting outlasts the restarts below, but takes effect only together with debug mode: the
    // first restart still shows the offset of 300 seconds.
    TimeMgr::SetTimeCheating(false);
    Restart();
    EXPECT_NEAR(SecondsBetween(DeviceUtc(), TimeMgr::GetInstance()->UtcDateTime), 300, 1e-3)
        << "honoured only in debug mode";

    Restart();
    // Set after the restart and before the clock starts, so that the clock already finds debug
    // mode on.
    app::TemporaryData::Instance().IsDebugMode = true;
    clock = &StartClock();
    EXPECT_NEAR(SecondsBetween(DeviceUtc(), clock->UtcDateTime), 0, 0.05) << "the device's own";
    const DateTime serverBefore = clock->GetServerTime();
    clock->SetServerTime(ServerReport(DeviceUtc() - TimeSpan::FromSeconds(300)));
    EXPECT_EQ(UnbiasedTime::Instance()->serverTimeOffset, 0) << "the report only clears the offsets";
    EXPECT_EQ(clock->GetServerTime(), serverBefore);
    EXPECT_NEAR(SecondsBetween(clock->GetUtcServerTime(), DeviceUtc()), 0, 0.05) << "the device's own, in UTC+8";
    EXPECT_NEAR(SecondsBetween(DeviceUtc(), clock->UtcDateTime), 0, 1e-3);
}

TEST_F(ClockSession, TimersFireOnTheirPassesAndTagsRiseForEver) {
    TimeMgr& clock = StartClock();
    std::vector<int> counts;
    double timeoutAt = -1;
    // Tags begin at 1001. With three firings asked for, the callback hears how many are left: 2, 1
    // and 0.
    EXPECT_EQ(clock.SetInterval(
                  1, [&counts](int left) { counts.push_back(left); }, 3),
              1001);
    const double calledAt = engine::Time::RealNow();
    EXPECT_EQ(clock.SetTimeout(2.5, [&timeoutAt] { timeoutAt = engine::Time::RealNow(); }), 1002);
    const int doomed = clock.SetTimeout(1, [] { FAIL() << "cleared"; });
    clock.ClearTimer(doomed);
    clock.ClearTimer(doomed);  // once gone, nothing

    Play(6);
    EXPECT_THAT(counts, ElementsAre(2, 1, 0));
    EXPECT_GE(timeoutAt - calledAt, 2.5);
    // Timers are looked at on the one-second passes, so a timeout of 2.5 seconds may come late but
    // never early.
    EXPECT_LE(timeoutAt - calledAt, 4.5);
    EXPECT_TRUE(clock.components.empty());

    clock.SetInterval(1, {}, -1);
    clock.ClearTimers();
    // The cleared timeout had 1003 and the interval above 1004, so the next tag is 1005 although
    // no timer is left.
    EXPECT_EQ(clock.SetTimeout(1, {}), 1005) << "clearing does not reuse tags";
}

TEST_F(ClockSession, ACallbackMayClearItsOwnTimerAndAddAnother) {
    TimeMgr& clock = StartClock();
    std::vector<std::string> heard;
    int tag = 0;
    // The callback captures tag by reference, and its first firing comes on a later pass, when the
    // tag has already been assigned.
    tag = clock.SetInterval(
        1,
        [&](int) {
            heard.push_back("interval");
            // The timer is removed while its own callback is running, and a new one is added in
            // the same call; the pass has to cope with both.
            clock.ClearTimer(tag);
            clock.SetTimeout(1, [&heard] { heard.push_back("timeout"); });
        },
        -1);
    Play(5);
    EXPECT_THAT(heard, ElementsAre("interval", "timeout"));
    EXPECT_TRUE(clock.components.empty());
}

TEST_F(ClockSession, ATimeoutOfNoTimeThatSetsItselfAgainFiresOncePerPassRatherThanForEver) {
    TimeMgr& clock = StartClock();
    for (const float delay : {0.0f, -3.0f}) {
        int fired = 0;
        std::function<void()> again;
        again = [&] {
            // The cap ends the test even if a new timeout were to fire within the same pass.
            if (++fired < 1000) clock.SetTimeout(delay, again);
        };
        clock.SetTimeout(delay, again);
        Play(1.5);
        // At most three passes fit into 1.5 seconds, so more firings would mean several in one
        // pass.
        EXPECT_LE(fired, 3) << delay;
        EXPECT_GE(fired, 1) << delay;
        Play(3);
        EXPECT_GE(fired, 3) << "it goes on at the next passes: " << delay;
        // The pending timeout refers to locals of this round of the loop and must be gone before
        // they are.
        clock.ClearTimers();
    }
}

TEST_F(ClockSession, ACountdownShowsTheSecondsLeftOnEveryPassAndEndsOnce) {
    TimeMgr& clock = StartClock();
    const engine::Ref<engine::Text> text = engine::Node::Create("countdown")->AddComponent<engine::Text>();
    int ends = 0;
    clock.SetCountdown(90, text, app::CountdownEnum::UpperLimitMinute, [&ends](int left) {
        EXPECT_EQ(left, 0);
        ++ends;
    });
    // The text is set by the call itself, without waiting for the first pass.
    EXPECT_EQ(text->text, "01:30");
    std::vector<std::string> shown{text->text};
    // Steps frame by frame and notes each change of the text, so a second that was skipped or
    // shown twice in turn would appear in the list.
    while (shown.size() < 5) {
        Play(engine::Time::kStep);
        if (text->text != shown.back()) shown.push_back(text->text);
    }
    EXPECT_THAT(shown, ElementsAre("01:30", "01:29", "01:28", "01:27", "01:26")) << "a second less on each pass";
    // The last text noted left 86 seconds, so 87 more take the countdown past its end.
    Play(87);
    EXPECT_EQ(ends, 1);
    Play(5);
    EXPECT_EQ(ends, 1);

    // The countdown's forms, and a text that is gone by the time its timer shows.
    const std::pair<int, const char*> kShown[] = {{90'061, "1d  1h"}, {3725, "1h  2m"}, {65, "01:05"}, {-1, "--"}};
    // The two largest units are shown and the rest is dropped: 90'061 seconds are 1 day, 1 hour, 1
    // minute and 1 second, and become "1d  1h". A negative time gives dashes.
    for (const auto& [seconds, shown] : kShown) {
        TimeMgr::ShowTime(text, seconds, app::CountdownEnum::UpperLimitDay);
        EXPECT_EQ(text->text, shown) << seconds;
    }
    TimeMgr::ShowTime(text, 5, app::CountdownEnum::NORMAL);
    EXPECT_EQ(text->text, "--");
    // With its text destroyed the countdown must neither write to it nor stay in the list of
    // timers.
    clock.SetCountdown(3, text, app::CountdownEnum::UpperLimitDay);
    text->GetNode()->Destroy();
    Play(5);
    EXPECT_TRUE(clock.components.empty());
}

TEST_F(ClockSession, TheBootStartsTheClockAndSoftRestartsClearTimersWhileTagsGoOnRising) {
    app::StartGame& boot = app::StartGame::Boot(false);
    Play(engine::Time::kStep);
    TimeMgr& clock = *TimeMgr::GetInstance();
    ASSERT_TRUE(app::GetService<app::UnlimitedProps>());
    ASSERT_TRUE(app::GetService<app::GiftConfigureData>());
    const int first = clock.SetTimeout(60, {});
    // A lower bound instead of an exact tag, since the boot may have set timers of its own before.
    EXPECT_GE(first, 1001);
    boot.Afresh();
    EXPECT_EQ(clock.GetTimer(first), nullptr);
    boot.Afresh();
    // The restarts remove the timers but not the counter, so an old tag kept somewhere can never
    // clear a newer timer.
    EXPECT_GT(clock.SetTimeout(60, {}), first) << "tags are never handed out twice";
    const DateTime before = clock.DateTime;
    Play(3);
    EXPECT_NEAR(SecondsBetween(clock.DateTime, before), 3, 1.1) << "the clock ticks on through restarts";
}

TEST(TimeMgrDatesTest, WeeksRunFromMondayAndSpansNeverGoNegative) {
    // The week runs from Monday 28 December to Sunday 3 January, so it also crosses a month and a
    // year.
    const DateTime wednesday = DateTime::FromParts(2026, 12, 30, 15, 0, 0);
    const DateTime sunday = DateTime::FromParts(2027, 1, 3, 23, 0, 0);
    const DateTime nextMonday = DateTime::FromParts(2027, 1, 4);
    EXPECT_TRUE(TimeMgr::InSameWeek(wednesday, sunday));
    EXPECT_TRUE(TimeMgr::InSameWeek(wednesday, DateTime::FromParts(2027, 1, 3, 23, 59, 59)));
    EXPECT_FALSE(TimeMgr::InSameWeek(wednesday, nextMonday));
    EXPECT_TRUE(TimeMgr::InSameWeek(sunday, DateTime::FromParts(2026, 12, 28)));
    // Sunday counts as 7 and not 0, which keeps it at the end of its week.
    EXPECT_EQ(TimeMgr::DayOfWeek(sunday), 7);
    EXPECT_EQ(TimeMgr::DayOfWeek(nextMonday), 1);
    EXPECT_EQ(TimeMgr::FirstDayWeek(sunday), DateTime::FromParts(2026, 12, 28));
    EXPECT_EQ(TimeMgr::FirstDayWeek(nextMonday), nextMonday);

    EXPECT_EQ(TimeMgr::GetSubSeconds(wednesday, wednesday), TimeSpan{});
    // The first moment is the earlier one here, so the negative difference becomes zero.
    EXPECT_EQ(TimeMgr::GetSubSeconds(wednesday, sunday), TimeSpan{});
    EXPECT_EQ(TimeMgr::GetSubSeconds(nextMonday, sunday), TimeSpan::FromSeconds(3600));

    // The calendar date decides and not the hours between: two minutes across midnight count,
    // while 22 hours within one date do not.
    EXPECT_TRUE(
        TimeMgr::IsNextDay(DateTime::FromParts(2026, 12, 31, 0, 1, 0), DateTime::FromParts(2026, 12, 30, 23, 59, 0)));
    EXPECT_FALSE(
        TimeMgr::IsNextDay(DateTime::FromParts(2026, 12, 30, 23, 0, 0), DateTime::FromParts(2026, 12, 30, 1, 0, 0)));
    EXPECT_FALSE(TimeMgr::IsNextDay(wednesday, sunday));
    EXPECT_EQ(TimeMgr::ConvertUtcTime(86'400), DateTime::FromParts(1970, 1, 2));
}

}  // namespace
