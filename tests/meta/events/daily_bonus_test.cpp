/*
 * Plays the daily bonus calendar through days, weeks and restarts, and checks the saved boxes, the
 * coins and the screens on show. The fixture opens the calendar through the home queue's hook,
 * lets game time run until the box has claimed itself, then reads the result back from the save.
 * Tests that need a certain past either restart the game at a chosen date or write a finished week
 * straight into the save. The last two tests leave the claim aside and drive the reward animations
 * on their own.
 */
#include <gtest/gtest.h>

#include "daily_session.h"

namespace {

using meta::events::DailyBonusUIForm;

class DailyBonus : public DailySession {
protected:
    /// What the popup queue does when the calendar's turn comes.
    void OpenCalendar() {
        // The hook is a callable that the boot fills in, so an unset one is reported here rather
        // than called. A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(meta::levelflow::Neighbours().homeQueue.showDailyBonus);
        meta::levelflow::Neighbours().homeQueue.showDailyBonus();
    }
    /// The calendar opens, claims its box and hands over to the reward screen.
    void ClaimToday() {
        OpenCalendar();
        // Four seconds cover the one-second wait before the box opens and the handover to the
        // reward screen.
        Play(4);
    }
    // Goes through the static Load, so the checks look at what was saved rather than at fields of
    // the running service.
    static app::DailyBonusData Saved() { return meta::events::DailyBonusServices::Load(); }
    /// A week on the calendar with every box taken.
    static void SaveFullWeek(int wheel, app::DateTime signedIn) {
        app::DailyBonusData week;
        week.Wheel = wheel;
        week.SignInTime = signedIn;
        week.receive.assign(app::DailyBonusData::kDaysPerWeek, true);
        meta::events::DailyBonusServices::Save(week);
    }
    static int Claimed() {
        int claimed = 0;
        // The temporary from Saved() lives for the whole loop because the range names its member
        // directly; going through a function that returns a reference into it would not keep it
        // alive. Each true box adds 1.
        for (const bool box : Saved().receive) claimed += box;
        return claimed;
    }
};

TEST_F(DailyBonus, PopsUpOnlyPastItsLevelWithAnAdvertOrAWin) {
    struct Case {
        const char* what;
        int level;
        bool advert;
        bool won;
        bool open;
    };
    // An advert or a win is enough by itself, but neither helps below level 6. The level 5 row
    // sets both, so that only the level can keep the calendar shut.
    const Case cases[] = {
        {"nothing to double with and nothing won", 20, false, false, false},
        {"an advert is ready", 20, true, false, true},
        {"a level was won since the start", 20, false, true, true},
        {"below the opening level", 5, true, true, false},
        {"at the opening level", 6, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts the game again, so a win from the row before does not count as one since
        // the start. StartDaily has to come after it, to bring the services and hooks up at the
        // row's level.
        RestartGame();
        StartDaily(app::LanguageType::EN, c.level);
        advertReady = c.advert;
        // The victory message carries level 20 even in the level 5 row, so that row also shows
        // that the gate does not go by the message's level.
        if (c.won) WinLevel(true);
        EXPECT_EQ(Calendar().IsOpen(), c.open);
    }
}

TEST_F(DailyBonus, TheBoxOpensByItselfAfterASecondAndTheRewardScreenOffersTheDouble) {
    advertReady = true;
    const int before = Coins();
    OpenCalendar();
    // The two plays are split around the one-second mark: nothing is claimed at 0.9, and by 3.9
    // the box is open and the reward screen is up.
    Play(0.9);
    EXPECT_EQ(Claimed(), 0) << "nothing before the second is up";
    EXPECT_EQ(Coins(), before);
    Play(3);
    EXPECT_EQ(Claimed(), 1);
    EXPECT_TRUE(Saved().receive[0]);
    EXPECT_EQ(Saved().Wheel, 1);
    EXPECT_EQ(Coins(), before + 60) << "the first box of the first wheel is 60 coins";
    EXPECT_FALSE(IsShown("DailyBonusUIForm")) << "the calendar hands over to the reward screen";
    ASSERT_TRUE(IsShown("RewardUIForm"));
    EXPECT_FALSE(Calendar().IsOpen()) << "one box a day";

    // The fixture's video service pays out inside the call, so the second 60 coins are there right
    // after the tap, with no time played.
    Tap(Find("RewardUIForm", "double"));
    EXPECT_EQ(adverts, std::vector<std::string>{"logindouble"});
    EXPECT_EQ(Coins(), before + 120) << "the advert grants the gift again";
}

TEST_F(DailyBonus, AMissedDayLeavesNoGapAndANewWeekTurnsTheWheel) {
    advertReady = true;
    // Monday to Wednesday claimed, Thursday missed: Friday opens the fourth box.
    const int days[] = {4, 5, 6};
    for (const int day : days) {
        RestartAt(2027, 1, day, 9);
        advertReady = true;
        ASSERT_TRUE(Calendar().IsOpen()) << "January " << day;
        ClaimToday();
    }
    // Twelve hours after the claim but on the same date.
    RestartAt(2027, 1, 6, 21);
    advertReady = true;
    EXPECT_FALSE(Calendar().IsOpen()) << "the same evening";
    RestartAt(2027, 1, 8, 9);
    advertReady = true;
    // Read after the restart, so the difference holds the fourth box alone and none of the earlier
    // claims.
    const int before = Coins();
    ClaimToday();
    EXPECT_EQ(Claimed(), 4);
    EXPECT_EQ(Coins(), before + 180) << "box 4 of wheel 1";

    // Sunday still belongs to that week; the Monday after starts the second wheel at its first box.
    RestartAt(2027, 1, 10, 23);
    advertReady = true;
    ClaimToday();
    EXPECT_EQ(Claimed(), 5);
    // Only nine hours after Sunday's claim, yet a new box opens: the date counts, not a span of 24
    // hours. The old week ends with five boxes claimed, and the rest are not carried over.
    RestartAt(2027, 1, 11, 8);
    advertReady = true;
    const int monday = Coins();
    ClaimToday();
    EXPECT_EQ(Saved().Wheel, 2);
    EXPECT_EQ(Claimed(), 1);
    EXPECT_EQ(Coins(), monday + 80);
}

TEST_F(DailyBonus, TheFourthWheelIsFollowedByTheFirst) {
    // The last sign-in falls on a Sunday in an earlier week, so this claim has to turn the wheel,
    // and 4 wraps to 1 instead of going on to 5. No advert is ready here: opening through the hook
    // claims without one.
    SaveFullWeek(4, app::DateTime::FromParts(2026, 12, 20, 10));
    const int before = Coins();
    ClaimToday();
    EXPECT_EQ(Saved().Wheel, 1);
    EXPECT_EQ(Claimed(), 1);
    EXPECT_EQ(Coins(), before + 60);
}

TEST_F(DailyBonus, AWeekWithEveryBoxTakenHasNothingLeft) {
    SaveFullWeek(2, app::DateTime::FromParts(2026, 12, 28, 10));
    advertReady = true;
    // Rules out the other reason for a shut calendar. Nothing was claimed today, the level is 20
    // and an advert is ready, so only the full week can close it.
    EXPECT_FALSE(Calendar().ClaimedSameSay());
    EXPECT_FALSE(Calendar().IsOpen());
}

TEST_F(DailyBonus, AKillAfterTheClaimNeitherLosesNorRepeatsIt) {
    advertReady = true;
    const int before = Coins();
    ClaimToday();
    ASSERT_TRUE(IsShown("RewardUIForm"));
    Restart();  // the reward screen never closed
    StartGame();
    StartDaily();
    advertReady = true;
    // 60 and not 0 or 120: the coins were saved with the claim, before the reward screen closed,
    // and the restart does not pay them again.
    EXPECT_EQ(Coins(), before + 60);
    EXPECT_EQ(Claimed(), 1);
    EXPECT_FALSE(Calendar().IsOpen()) << "nothing more today";
}

}  // namespace

namespace {

TEST_F(DailyBonus, TheRowOfRewardsFliesItsItemsHomeAndClosesAfterTwoSeconds) {
    engine::Templates::Define(R"(
CounterHome:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    coins: {tag: coin, RectTransform: {size: [80, 80]}, position: [200, 560]}
)",
                              "counter_home.yaml");
    // The form's name has to be tied to its template before ShowForm can look it up. This host
    // exists to give the coins a counter to land on.
    app::UIMgr::GetInstance()->AddFormPath("CounterHome", "CounterHome");
    app::UIMgr::GetInstance()->ShowForm("CounterHome");
    app::ObjectPoolMgr::GetInstance()->Registered("RewardItem", "UIPrefabs/UIReward/RewardItem");
    // Starts listening before Init sets the items moving, so that no message is missed.
    Heard heard({"Message_Updata_Data_Gold"});
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::events::DailyBonusRewardAnimationUIForm>();
    ASSERT_TRUE(form);
    bool done = false;
    // Coins fly to their counter; a hammer finds no counter here and only shrinks away.
    form->Init({{.typeID = 1, .Path = "Texture/Items/coin", .Reward = "Texture/Rewards/coin", .num = 60},
                {.typeID = 11, .Path = "Texture/Items/hammer", .Reward = "", .num = 1}},
               [&] { done = true; });
    const auto button = form->_Btn;
    Play(1.6);
    EXPECT_FALSE(button->ActiveSelf()) << "the flights hide the button";
    EXPECT_FALSE(done);
    // 3.1 seconds in all, enough for the flights to end and the form to close itself.
    Play(1.5);
    EXPECT_TRUE(done);
    EXPECT_FALSE(IsShown("DailyBonusRewardAnimationUIForm"));
    EXPECT_EQ(heard.Names(), std::vector<std::string>{"Message_Updata_Data_Gold"}) << "the counter is told once it lands";
    EXPECT_EQ(app::ObjectPoolMgr::GetInstance()->WaitingCount("RewardItem"), 2) << "both items went back";
}

TEST_F(DailyBonus, TheCalendarsOwnFlightTicksTheOpenedBoxOnceEveryCopyHasGone) {
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<DailyBonusUIForm>();
    ASSERT_TRUE(form);
    // The list counts from 0 and DayGift from 1, so index 6 and day 7 are the same box.
    const auto box = form->_DayLise[6]->GetComponent<meta::events::DailyBonusItem>();
    box->Init(meta::events::DailyBonusServices::DayGift(1, 7));
    // Counted before anything flies, because the copies are added under the form and must all be
    // gone at the end.
    const std::size_t children = form->GetNode()->Children().size();
    std::size_t flown = 0;
    bool done = false;
    // The box's opening hands over its pictures as a claim would.
    box->OpenAnimation([&](const std::vector<engine::Ref<engine::Image>>& pictures,
                           const std::vector<app::GameDataEnum>& kinds, engine::Ref<engine::Node> opened) {
        flown = pictures.size();
        form->FlyTarget(pictures, kinds, opened, [&done] { done = true; });
    });
    Play(0.2);
    const auto hooks = [&] {
        int shown = 0;
        for (const auto& slot : box->_ItemImage)
            if (slot->ActiveSelf()) shown += slot->GetComponent<meta::events::DailyBonusRewardItem>()->_Hook->ActiveSelf();
        return shown;
    };
    EXPECT_EQ(hooks(), 0);
    Play(3);
    // Without this, a box that handed over no pictures would pass the hook count below as 0
    // against 0.
    ASSERT_GT(flown, 0u);
    EXPECT_TRUE(done);
    EXPECT_EQ(hooks(), static_cast<int>(flown));
    EXPECT_EQ(form->GetNode()->Children().size(), children) << "every copy has gone";
}

}  // namespace
