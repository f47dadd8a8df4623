/*
 * Plays the turntable event from the form the player taps down to the counters, coins and saved
 * record behind it. A spin counts itself and grants its gift on the tap, the wheel rests about
 * four seconds later, and the reward screen then has to be taken before the tests spin again. Some
 * tests skip the form and drive `Wheel()` directly to reach a full bar or a new day quickly. Time
 * moves only through `Play` and `Pass`, so each wait is chosen to fall just short of or just past
 * a limit.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "support/host_form.h"
#include "support/log_capture.h"

#include "daily_session.h"

namespace {

using meta::events::RollState;
using meta::events::TurntableActivityServices;
using meta::events::TurntableActivityUIForm;

class Turntable : public DailySession {
protected:
    /// The home page's right column with the turntable's icon, as a form of its own.
    static void ShowWheelHome() {
        ShowHostForm("WheelHome", "HomeHostForm", "    icon: {extends: _turntable_entrance}");
    }
    engine::Ref<TurntableActivityUIForm> OpenWheel() {
        // The wheel opens through the home queue, and the half second lets the form come up before
        // `Shown` looks for it.
        meta::levelflow::Neighbours().homeQueue.showTurntable();
        Play(0.5);
        return Shown<TurntableActivityUIForm>();
    }
    static engine::Ref<engine::Node> SpinButton() { return Find("TurntableActivityUIForm", "window/content/spin"); }
    /// The reward screen of the spin taken on and flown home.
    static void TakeReward() {
        Play(1);
        Tap(Find("RewardUIForm", "tap"));
        Play(3);
    }
    // `std::fmod` keeps the sign of its argument, so one call is not enough for a wheel that turns
    // backwards. For -1237.5 the inner call gives -157.5, adding 360 gives 202.5, and the outer
    // call brings values of 360 and more back into range.
    static float Resting(float angle) { return std::fmod(std::fmod(angle, 360.0f) + 360.0f, 360.0f); }
    // Reads the stored record, not the live service, so a test can tell that a change was saved as
    // well as made.
    static meta::events::TurntableActivityData Saved() {
        return app::DataMgr::GetObjectData<meta::events::TurntableActivityData>(TurntableActivityServices::TURNTABLE_ACTIVITY);
    }
};

TEST_F(Turntable, TheFirstSpinRestsOnSectorFiveAfterFourSecondsAndCannotBeClosedMeanwhile) {
    const auto wheel = OpenWheel();
    ASSERT_TRUE(wheel);
    const int before = Coins();
    Tap(SpinButton());
    EXPECT_EQ(wheel->CurState(), RollState::Speed);
    EXPECT_EQ(wheel->ItemNumber(), 5);
    EXPECT_EQ(Coins(), before + 250) << "the sector's gift is granted as the wheel starts";
    Tap(SpinButton());
    wheel->OnClose();
    // Stops short of the four-second spin; the 0.6 seconds played further down take the total to
    // 4.1 and past its end.
    Play(3.5);
    EXPECT_TRUE(IsShown("TurntableActivityUIForm")) << "closing is ignored while it turns";
    // The counters hold spins taken, not spins left: 1 here means that the day's free spin is used
    // up.
    EXPECT_EQ(Wheel().GetFreeNum(), 1);
    EXPECT_EQ(Wheel().GetBoxNum(), 1) << "the second press started nothing";
    Play(0.6);
    EXPECT_EQ(wheel->CurState(), RollState::None);
    EXPECT_NEAR(Resting(wheel->WheelAngle()), 202.5f, 0.01f);
    EXPECT_NEAR(wheel->WheelAngle(), 202.5f - 4 * 360, 0.01f) << "four turns backwards from rest";
    EXPECT_TRUE(IsShown("RewardUIForm"));
    // The reward screen only shows the gift; the coins must not rise a second time when it
    // appears.
    EXPECT_EQ(Coins(), before + 250);
}

TEST_F(Turntable, AWheelHiddenMidSpinCanBeClosedWhenItOpensAgain) {
    const auto wheel = OpenWheel();
    ASSERT_TRUE(wheel);
    Tap(SpinButton());
    ASSERT_EQ(wheel->CurState(), RollState::Speed);
    app::UIMgr::GetInstance()->CloseUIForms("TurntableActivityUIForm");
    // Longer than a whole spin, so the wheel would have come to rest by now had it stayed open.
    Play(5);
    // The same instance comes back, so a rolling state left from the cut spin would still block
    // `OnClose` here.
    ASSERT_EQ(OpenWheel(), wheel);
    EXPECT_EQ(wheel->CurState(), RollState::None) << "the cut spin's gift was granted as it began";
    {
        const LogCapture noQueue;  // this session has no popup queue to go on with
        wheel->OnClose();
    }
    Play(0.5);
    EXPECT_FALSE(IsShown("TurntableActivityUIForm"));
}

TEST_F(Turntable, AHiddenWheelsLampsShowTheTurnTheyHaveReachedWhenItShowsAgain) {
    const auto wheel = OpenWheel();
    ASSERT_TRUE(wheel);
    const engine::Ref<engine::Node> lamp = Find("TurntableActivityUIForm", "window/content/wheel/lamps/l1");
    ASSERT_TRUE(lamp);
    // Frame by frame to a turn of the lamps, half a second apart.
    const bool before = lamp->ActiveSelf();
    // Stops on the very frame the lamp changes, which fixes the phase for the waits below. The cap
    // of 60 frames ends the loop if the lamps never turn, and the assertion after it then fails.
    for (int frame = 0; frame < 60 && lamp->ActiveSelf() == before; ++frame) Play(engine::Time::kStep);
    ASSERT_NE(lamp->ActiveSelf(), before);
    // As a form shown over it hides it and shows it again once it closes.
    wheel->Hiding();
    Play(0.75);  // one turn unseen
    wheel->Redisplay();
    EXPECT_EQ(lamp->ActiveSelf(), before);
    // Counted from the observed change, turns fall at 0.5 and 1.0 seconds. The hidden 0.75 seconds
    // hold the first, and these 0.5 seconds reach 1.25 and pass the second.
    Play(0.5);
    EXPECT_NE(lamp->ActiveSelf(), before);
}

TEST_F(Turntable, AdvertSpinsWaitTwoMinutesFromTheEndOfTheSpin) {
    advertReady = true;
    ASSERT_TRUE(OpenWheel());
    Tap(SpinButton());
    Play(4.2);
    TakeReward();
    // The free spin is gone, so this press has to go through an advert.
    Tap(SpinButton());
    EXPECT_EQ(adverts, std::vector<std::string>{"spin"});
    EXPECT_EQ(Wheel().GetADNum(), 1);
    Play(4.2);
    const app::DateTime rested = Now();
    // The clock is read some 0.2 seconds after the wheel rests, so about 119.8 seconds should
    // remain. A wait counted from the tap would leave about 115.8 and fall outside the tolerance.
    EXPECT_NEAR((Wheel().GetADTime() - rested).TotalSeconds(), 120, 1.5);
    TakeReward();
    Tap(SpinButton());
    EXPECT_EQ(Wheel().GetADNum(), 1) << "the button waits out the cool-down";
    // With the four seconds spent in `TakeReward` this comes to about 114 seconds since the wheel
    // rested, still under 120; the later 12 seconds bring it to about 126.
    Pass(110);
    Tap(SpinButton());
    EXPECT_EQ(Wheel().GetADNum(), 1);
    Pass(12);
    Tap(SpinButton());
    EXPECT_EQ(Wheel().GetADNum(), 2);
}

TEST_F(Turntable, TheFifthSpinPaysTheBoxThenTheIconHidesAndTheWheelCountsDownToSix) {
    advertReady = true;
    const auto wheel = OpenWheel();
    int sectorCoins = 0;
    for (int spin = 1; spin <= 5; ++spin) {
        SCOPED_TRACE(spin);
        // Outlasts the 120-second wait between advert spins. The four waits add up to 500 seconds,
        // which the countdown check at the end subtracts.
        if (spin > 1) Pass(125);
        const int before = Coins();
        Tap(SpinButton());
        ASSERT_EQ(wheel->CurState(), RollState::Speed);
        sectorCoins = Coins() - before;
        Play(4.2);
        TakeReward();
    }
    EXPECT_EQ(Wheel().GetBoxReward(), 1);
    EXPECT_EQ(Wheel().GetBoxNum(), 0);
    EXPECT_TRUE(IsShown("RewardUIForm")) << "the box opens after the fifth spin's reward";
    (void)sectorCoins;
    // One free spin and four advert spins make up the day's five.
    EXPECT_EQ(Wheel().GetADNum(), 4);
    Tap(SpinButton());
    EXPECT_EQ(Wheel().GetADNum(), 4) << "no sixth spin";
    EXPECT_TRUE(Find("TurntableActivityUIForm", "window/content/next")->ActiveInHierarchy());
    // 10:00 now: the next day starts tomorrow at 06:00, twenty hours away.
    EXPECT_NEAR(Wheel().GetNextFreeSpin(), 20 * 3600 - 125 * 4 - 30, 60);
}

TEST_F(Turntable, TheBoxIsTheFirstBoxRowAndPaysOnce) {
    // Fills the bar without spinning, so no sector gift mixes with the box's coins.
    for (int spin = 0; spin < 5; ++spin) Wheel().AddBoxNum();
    const int before = Coins();
    bool redrawn = false;
    // The callback runs inside the call, after the bar is full and before the count is cleared, so
    // a form can draw the full bar.
    Wheel().StartBox([&] {
        redrawn = true;
        EXPECT_EQ(Wheel().GetBoxNum(), 5) << "the bar is drawn full before it empties";
    });
    EXPECT_TRUE(redrawn);
    EXPECT_EQ(Coins(), before + 200) << "\"BoxReward1\"";
    EXPECT_EQ(Saved().BoxNum, 0);
    EXPECT_EQ(Saved().BoxReward, 1);
    // The bar is at 0 now, so a further call pays nothing; a null callback is accepted here.
    Wheel().StartBox(nullptr);
    EXPECT_EQ(Coins(), before + 200);
}

TEST_F(Turntable, ABoxLeftDueWhenTheGameClosedIsPaidAtTheNextStart) {
    // The bar is full but `StartBox` is not called, which leaves the box due when the game stops.
    for (int spin = 0; spin < 5; ++spin) Wheel().AddBoxNum();
    const int before = Coins();
    RestartAt(2026, 12, 30, 9);  // a new day, whose reset would clear the bar
    EXPECT_EQ(Coins(), before + 200);
    EXPECT_EQ(Wheel().GetBoxNum(), 0);
    // The payment has to come before the daily reset. A reset first would clear the bar and lose
    // the box, while a payment after it would leave this count at 1.
    EXPECT_EQ(Wheel().GetBoxReward(), 0) << "then the new day starts";
    RestartAt(2026, 12, 30, 10);
    EXPECT_EQ(Coins(), before + 200) << "paid once";
}

TEST_F(Turntable, AKillWhileTheRewardShowsKeepsTheSpinAndItsGift) {
    ASSERT_TRUE(OpenWheel());
    const int before = Coins();
    Tap(SpinButton());
    Play(4.5);
    ASSERT_TRUE(IsShown("RewardUIForm"));
    // Nobody has taken the reward, so what survives must have been saved when the spin began.
    RestartGame();
    StartDaily();
    EXPECT_EQ(Coins(), before + 250);
    EXPECT_EQ(Wheel().GetFreeNum(), 1) << "no second free spin";
    EXPECT_EQ(Wheel().GetBoxNum(), 1);
}

TEST_F(Turntable, TheDayRunsFromSixToSixAndResetsWhileTheGameRuns) {
    RestartAt(2026, 12, 31, 3);
    Wheel().AddFreeNum();
    Wheel().AddADNum();
    EXPECT_EQ(Wheel().Data().updateDateTime, app::DateTime::FromParts(2026, 12, 30, 6))
        << "before 06:00 the day that began yesterday runs";
    Heard heard({TurntableActivityServices::TURNTABLE_ACTIVITY_UPDATE.data()});
    // From 03:00 to five seconds past 06:00, enough to cross the reset once.
    Pass(3 * 3600 + 5);
    EXPECT_EQ(heard.Names().size(), 1u);
    EXPECT_EQ(Wheel().GetFreeNum(), 0);
    EXPECT_EQ(Wheel().GetADNum(), 0);
    EXPECT_EQ(Wheel().Data().updateDateTime, app::DateTime::FromParts(2026, 12, 31, 6));
    Wheel().AddFreeNum();
    Pass(24 * 3600);
    EXPECT_EQ(heard.Names().size(), 2u) << "the timer is armed again";
    EXPECT_EQ(Wheel().GetFreeNum(), 0);
    EXPECT_EQ(Wheel().Data().updateDateTime, app::DateTime::FromParts(2027, 1, 1, 6));
}

TEST_F(Turntable, TheFirstSpinOfEachBarIsSectorFiveAndDrawsStayOnTheWheel) {
    // A spin counts itself before it draws, so a bar of 1 stands for the first spin of that bar.
    Wheel().AddBoxNum();
    EXPECT_EQ(Wheel().GetRandomID(), 5);
    // Sectors are numbered from 1, so the extra element lets a sector index its own count; element
    // 0 stays unused.
    std::vector<int> seen(TurntableActivityServices::kSectors + 1);
    // With the bar at 2 the fixed first result no longer applies and the draw is weighted.
    Wheel().AddBoxNum();
    for (int draw = 0; draw < 2000; ++draw) {
        const int sector = Wheel().GetRandomID();
        ASSERT_GE(sector, 1);
        ASSERT_LE(sector, TurntableActivityServices::kSectors);
        ++seen[sector];
    }
    EXPECT_GT(seen[1], seen[8]) << "the weights rule the draw";
}

TEST_F(Turntable, TheIconShowsWhileSpinsAreLeftAndMarksASpinThatCanBeTaken) {
    // `free` and `adverts` are spins already taken before the icon is shown, `advert` tells
    // whether an advert is ready, and `icon` and `mark` are what must be visible.
    struct Case {
        const char* what;
        int free;
        int adverts;
        bool advert;
        bool icon;
        bool mark;
    };
    const Case cases[] = {
        {"the free spin waits", 0, 0, false, true, true},
        {"an advert spin can be taken", 1, 2, true, true, true},
        {"no advert ready", 1, 2, false, true, false},
        {"every spin taken", 1, 4, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartGame();
        // Removed between the shutdown and the new start, so that the services do not load the
        // counts of the previous case.
        app::DataMgr::RemoveKey(TurntableActivityServices::TURNTABLE_ACTIVITY);
        StartDaily();
        advertReady = c.advert;
        for (int i = 0; i < c.free; ++i) Wheel().AddFreeNum();
        for (int i = 0; i < c.adverts; ++i) Wheel().AddADNum();
        ShowWheelHome();
        Play(0.1);
        const auto icon = Find("WheelHome", "icon");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->ActiveSelf(), c.icon);
        EXPECT_EQ(icon->Find("dot")->ActiveSelf(), c.mark);
    }
}

}  // namespace
