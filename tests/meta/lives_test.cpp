/*
 * Plays a session of the game in which the lives record is saved, the launch repeated and the
 * clock moved on, then reads the lives count, the record's time and the pending refill timer. The
 * fixture first brings the player to level 10, because within the first levels lives are neither
 * taken nor refilled. Absence is set up by saving a backdated record and restarting, and waiting
 * within a run goes through paused time plus a short stretch of real frames.
 */
#include <gmock/gmock.h>

#include "level_flow_session.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace {

using app::GameDataEnum;
using app::LifeData;
using app::TimeSpan;
using testing::ElementsAre;

constexpr const char* kUnlimitedEnd = "Message_Updata_Data_Life_Unlimited";
/// The shipped refill time.
constexpr int kRecoverLife = 1800;

/// A player past the first levels, whose lives count.
class LivesSession : public LevelFlowSession {
protected:
    LivesSession() { ReachLevel(10); }

    static int Lives() { return Inventory().GetData<LifeData>(GameDataEnum::LIFE).num; }
    static LifeData Record() { return Inventory().GetData<LifeData>(GameDataEnum::LIFE); }

    /// The lives record as the player left it `secondsAgo` seconds before this launch.
    void LeaveWith(int lives, int secondsAgo) {
        // The record is saved before the restart so that the new launch works from it. A negative
        // `secondsAgo` puts the record's time ahead of now.
        app::DataMgr::SaveObjectData(
            app::GameData::kLifeKey,
            LifeData{.num = lives, .tiem = Now() - TimeSpan::FromSeconds(secondsAgo), .UnlimitedTime = {}});
        RestartGame();
    }

    /// Seconds until the pending refill timer fires; nothing when none is pending.
    static std::optional<double> NextLifeIn() {
        // The timer is looked up by the tag the lives clock holds at this moment, and what remains
        // is its full length less the time already counted.
        const app::TimerComponent* timer = app::TimeMgr::GetInstance()->GetTimer(LifeClock()._tagCount);
        if (!timer) return std::nullopt;
        return timer->life - timer->tm;
    }

    /// Moves the clock on while the app is away, then lets a second pass so that due timers fire.
    static void Wait(double seconds) {
        // The jump and the played frames add up to `seconds`: Wait(85) jumps 83 and plays 2. Below
        // 2 the jump would be negative.
        engine::Time::AddPausedTime(seconds - 2);
        Play(2);
    }
};

TEST_F(LivesSession, LivesEarnedWhileAwayArriveAtLaunchAndTheNextOneOnTime) {
    const app::DateTime left = Now() - TimeSpan::FromSeconds(4000);
    // 4000 s hold two whole refills of 1800 s and 400 s over, so 2 lives become 4 and the next is
    // due in 1800 - 400 = 1400 s.
    LeaveWith(2, 4000);
    EXPECT_EQ(Lives(), 4);
    EXPECT_NEAR((Record().tiem - left).TotalSeconds(), 2 * kRecoverLife, 0.01) << "the clock moved by two lives";
    ASSERT_TRUE(NextLifeIn());
    EXPECT_NEAR(*NextLifeIn(), 1400, 1);

    Wait(1397);
    EXPECT_EQ(Lives(), 4);
    Play(4);
    EXPECT_EQ(Lives(), 5) << "due 1400 s after the launch, and fired within a second";
    EXPECT_FALSE(NextLifeIn()) << "a full stock has no refill clock";
}

TEST_F(LivesSession, ALongAbsenceFillsTheStockAndNoMore) {
    const app::DateTime left = Now() - TimeSpan::FromSeconds(10'000);
    LeaveWith(2, 10'000);
    EXPECT_EQ(Lives(), 5);
    // Three lives fill the stock, yet the record's time moves by all five whole periods in 10,000
    // s, which is 9000 s.
    EXPECT_NEAR((Record().tiem - left).TotalSeconds(), 5 * kRecoverLife, 0.01);
    EXPECT_FALSE(NextLifeIn());
}

TEST_F(LivesSession, ARefillClockAheadOfNowStartsAgainFromNow) {
    for (const int secondsAhead : {60, 10 * 365 * 86'400}) {
        LeaveWith(2, -secondsAhead);
        EXPECT_NEAR((Record().tiem - Now()).TotalSeconds(), 0, 0.01) << secondsAhead;
        ASSERT_TRUE(NextLifeIn());
        EXPECT_NEAR(*NextLifeIn(), kRecoverLife, 1);
        Wait(kRecoverLife + 2);
        EXPECT_EQ(Lives(), 3) << "the next life comes on time: " << secondsAhead << " s ahead";
    }
}

TEST_F(LivesSession, TakingFromAFullStockStartsTheClockAndTakingAgainLeavesIt) {
    const app::DateTime before = Record().tiem;
    ASSERT_TRUE(Inventory().AddData(GameDataEnum::LIFE, -1, "LevelFrontUIForm", true));
    const app::DateTime started = Record().tiem;
    EXPECT_NE(started, before);
    EXPECT_NEAR((started - Now()).TotalSeconds(), 0, 0.01);
    EXPECT_NEAR(*NextLifeIn(), kRecoverLife, 1);

    Wait(600);
    ASSERT_TRUE(Inventory().AddData(GameDataEnum::LIFE, -1, "LevelFrontUIForm", true));
    EXPECT_EQ(Record().tiem, started);
    EXPECT_NEAR(*NextLifeIn(), kRecoverLife - 600, 1.5) << "one timer, still counting";
    Wait(kRecoverLife - 600 + 2);
    EXPECT_EQ(Lives(), 4);
}

TEST_F(LivesSession, AVipHoldsEightLivesUntilTheStatusEnds) {
    bool vip = true;
    meta::levelflow::Neighbours().isVip = [&vip] { return vip; };
    RestartGame();
    // The hook is set again after the restart and before the service's Init runs. It holds `vip`
    // by reference, so changing the variable later changes the answer.
    meta::levelflow::Neighbours().isVip = [&vip] { return vip; };
    app::ServiceCatalogue::Run("LifeServices.Init");
    EXPECT_EQ(LifeClock().GetMaxLife(), 8);
    ASSERT_TRUE(Inventory().AddData(GameDataEnum::LIFE, 5, "PassCheck", true));
    EXPECT_EQ(Lives(), 8);

    vip = false;
    app::MessageCenter::SendMessage(meta::levelflow::LifeServices::kPassCheckMessage);
    EXPECT_EQ(LifeClock().GetMaxLife(), 5);
    EXPECT_EQ(Lives(), 5);
}

TEST_F(LivesSession, WithinTheFirstLevelsLivesStayAsTheyAre) {
    // Leaves level 1 as the only entry in the map, undoing the fixture's ReachLevel(10).
    Levels().SetLevel(0, meta::levelflow::LevelMap{{1, {.Type = meta::levelflow::LevelBtnType::Unlock}}});
    LeaveWith(2, 4000);
    EXPECT_EQ(Lives(), 2) << "no refill within the first levels";
    // Taking a life reports success although the count stays at 2.
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::LIFE, -1, "LevelFrontUIForm", true));
    EXPECT_EQ(Lives(), 2);
}

TEST_F(LivesSession, AnUnlimitedPeriodAnnouncesItsEndOnce) {
    ASSERT_TRUE(Inventory().AddData(GameDataEnum::UNLIMITEDLIFE, 90, "Shop", true));
    Heard heard{kUnlimitedEnd};
    // 85 s fall short of the 90 bought, 6 more pass the end, and the last 5 would show a repeated
    // announcement.
    Wait(85);
    EXPECT_TRUE(heard.Names().empty());
    Play(6);
    EXPECT_THAT(heard.Names(), ElementsAre(kUnlimitedEnd));
    Play(5);
    EXPECT_EQ(heard.Names().size(), 1u);
    EXPECT_EQ(Lives(), 5) << "the counted lives were never touched";
}

}  // namespace
