/*
 * Drives the win streak through the hooks that the level flow calls, then reads the result from
 * the live service, the saved record and the panels. WinStreak opens the streak before each of its
 * tests, and its helpers enter and win a level without running one. Entering comes before winning:
 * it sets the saved stage to 0 and keeps the old one aside, and a win brings it back. The revive
 * offer is tested on the same session base without the streak.
 */
#include <gtest/gtest.h>

#include "daily_session.h"

namespace {

using meta::events::ThirdOrderActivityPanel;
using meta::events::ThirdOrderActivityServices;

class WinStreak : public DailySession {
protected:
    // An ASSERT macro returns a void expression, which a constructor can't hold, so the check sits
    // in a void method. If it fails, googletest skips the test body, because the constructor
    // recorded a fatal failure.
    WinStreak() { StartStreak(); }

    void StartStreak() {
        ASSERT_TRUE(Streak().OpenStart());
        meta::levelflow::Neighbours().homeQueue.thirdOrderSetOpenActivity();
    }
    /// The level popup starts a level: the boosters of the stage, then the streak is set aside.
    static std::vector<app::GameDataEnum> EnterLevel() {
        const auto& hooks = meta::levelflow::Neighbours();
        std::vector<app::GameDataEnum> boosters;
        if (hooks.ThirdOrderIsStart() && hooks.ThirdOrderStage() > 0) boosters = hooks.ThirdOrderReward();
        // Called after the boosters are read: it sets the stage to 0, so the stage check above
        // would otherwise yield an empty list.
        hooks.ThirdOrderFail();
        return boosters;
    }
    static void Won(bool newLevel) { meta::levelflow::Neighbours().ThirdOrderVictory(newLevel); }
    static meta::events::ThirdOrderActivityData Saved() {
        return app::DataMgr::GetObjectData<meta::events::ThirdOrderActivityData>(ThirdOrderActivityServices::kSaveKey);
    }
};

TEST_F(WinStreak, NewWinsClimbToTheThirdStageAndEachStageBringsItsBoosters) {
    using Kind = app::GameDataEnum;
    // Indexed by the wins before the entry. The last two rows are equal because the stage stops at
    // 3: the fifth entry, after four wins, brings the same three boosters as the fourth.
    const std::vector<std::vector<Kind>> boosters = {
        {}, {Kind::BOMB}, {Kind::BOMB, Kind::PLANES}, {Kind::BOMB, Kind::PLANES, Kind::CUBE},
        {Kind::BOMB, Kind::PLANES, Kind::CUBE}};
    for (int win = 0; win < 5; ++win) {
        SCOPED_TRACE(win);
        EXPECT_EQ(EnterLevel(), boosters[win]);
        EXPECT_EQ(Saved().Stage, 0) << "set aside while the level runs";
        Won(true);
        EXPECT_EQ(Streak().GetStage(), std::min(win + 1, 3));
        // The count of wins has no cap: after the fifth win it is 5 while the stage is still 3.
        EXPECT_EQ(Saved().VictoryNum, win + 1);
    }
}

TEST_F(WinStreak, AReplayWonKeepsItAndALevelGivenUpOrLeftEndsIt) {
    for (int win = 0; win < 2; ++win) EnterLevel(), Won(true);
    EnterLevel();
    Won(false);
    EXPECT_EQ(Saved().Stage, 2) << "a replay keeps the streak without raising it";
    EXPECT_EQ(Saved().VictoryNum, 2);

    EnterLevel();
    EXPECT_EQ(meta::levelflow::Neighbours().homeQueue.thirdOrderRecordStage(), 2) << "what giving up would lose";
    // The stage set aside doesn't outlive the process. The save already holds 0, so the restart
    // finds no streak, and the win that follows has nothing to bring back.
    RestartGame();
    StartDaily();
    EXPECT_EQ(Streak().GetStage(), 0) << "the app closed in the level";
    EXPECT_FALSE(meta::levelflow::Neighbours().homeQueue.thirdOrderRecordStage());
    Won(true);
    EXPECT_EQ(Streak().GetStage(), 0) << "a win without a kept streak changes nothing";
    EXPECT_EQ(EnterLevel(), std::vector<app::GameDataEnum>{});
}

TEST_F(WinStreak, StartsOncePastItsLevel) {
    RestartGame();
    // The fixture has already started the streak, so its record goes before the day starts again.
    // Otherwise the new session would find the activity open.
    app::DataMgr::RemoveKey(ThirdOrderActivityServices::kSaveKey);
    StartDaily(app::LanguageType::EN, 18);
    EXPECT_FALSE(Streak().OpenStart()) << "at \"ThirdOrderActivityStart\"";
    EXPECT_FALSE(Streak().IsStart());
    EnterLevel();
    Won(true);
    EXPECT_EQ(Streak().GetStage(), 0) << "nothing counts before the start";
    ReachLevel(19);
    EXPECT_TRUE(Streak().OpenStart());
    Streak().SetOpenActivity();
    EXPECT_FALSE(Streak().OpenStart());
    EXPECT_TRUE(Streak().IsStart());
}

TEST_F(WinStreak, ThePanelAnimatesOnThePreLevelPopupOnlyAndFromTheOldStage) {
    engine::Templates::Define(R"(
StreakHost:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    slot: {RectTransform: {size: [520, 230]}, children: {track: {RectTransform: {size: [10, 10]}}}}
)", "streak_host.yaml");
    app::UIMgr::GetInstance()->AddFormPath("StreakHost", "StreakHost");
    app::UIMgr::GetInstance()->ShowForm("StreakHost");
    const auto slot = Find("StreakHost", "slot");
    // The last argument of the hook chooses between drawing the stage at once and running the bar
    // from the old stage. The fills seen here are 0 for stage 0, 0.34 for stage 1 and 0.67 for
    // stage 2.
    const auto& show = meta::levelflow::Neighbours().results.thirdOrderShowStage;
    ASSERT_TRUE(show);
    EnterLevel(), Won(true);
    EnterLevel(), Won(true);  // stage 2, from 1

    show(slot, 2, false);
    const auto panel = slot->GetComponentInChildren<ThirdOrderActivityPanel>();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(slot->Find("track")->ActiveSelf()) << "the panel takes the slot";
    EXPECT_FLOAT_EQ(panel->schedule->fillAmount, 0.67f) << "the retry popup shows the stage at once";
    EXPECT_TRUE(panel->jarList[2]->ActiveSelf());
    EXPECT_FALSE(panel->jarList[0]->ActiveSelf());

    show(slot, 2, true);
    EXPECT_FLOAT_EQ(panel->schedule->fillAmount, 0.34f) << "from the stage before the last win";
    EXPECT_TRUE(panel->effect_Third_Order_Activity->ActiveSelf());
    Play(0.6);
    EXPECT_FLOAT_EQ(panel->schedule->fillAmount, 0.67f);

    EnterLevel();  // stage 0 now, while the old stage is still 1: the bar runs down
    // The bar was left at 0.67 but starts again from 0.34, so its starting point comes from the
    // old stage and not from what the panel last drew.
    show(slot, 0, true);
    EXPECT_FLOAT_EQ(panel->schedule->fillAmount, 0.34f);
    Play(0.6);
    EXPECT_FLOAT_EQ(panel->schedule->fillAmount, 0);
    EXPECT_EQ(slot->GetComponentsInChildren<ThirdOrderActivityPanel>().size(), 1u) << "made once";
}

TEST_F(WinStreak, TheInformationFormCoversTheJarsOutOfReachAndTicksTheOneReached) {
    EnterLevel(), Won(true);
    EnterLevel(), Won(true);
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::events::ThirdOrderActivityUIForm>();
    ASSERT_TRUE(form);
    form->Init();
    // Index i stands for stage i + 1. At stage 2 only i = 2 is still out of reach and only i = 1
    // is ticked; the jar already passed, i = 0, has neither mark.
    const bool covered[] = {false, false, true};
    const bool ticked[] = {false, true, false};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form->coverList[i]->ActiveSelf(), covered[i]) << i;
        EXPECT_EQ(form->hook[i]->ActiveSelf(), ticked[i]) << i;
    }
    Tap(Find("ThirdOrderActivityUIForm", "window/content/play"));
    EXPECT_FALSE(IsShown("ThirdOrderActivityUIForm"));
}

class ReviveGate : public DailySession {};

TEST_F(ReviveGate, OffersThePackageToLightSpendersAtTheirHighestLevel) {
    struct Case {
        const char* what;
        float paid;
        int level;
        int inLevel;
        bool offered;
    };
    // "ResurrectionActivityMaxMony" 499 is 4 whole units; "ResurrectionActivityStart" 25.
    const Case cases[] = {
        {"spent 4.00", 4.0f, 30, 30, true},
        {"spent 4.50", 4.5f, 30, 30, false},
        {"never paid, at the opening level", 0, 25, 25, true},
        {"below the opening level", 0, 24, 24, false},
        {"a replay", 0, 30, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paid = c.paid;
        // The rows share one session, so each sets all of its inputs again; the level also goes
        // down here, from 30 to 25 and then 24.
        ReachLevel(c.level);
        app::TemporaryData::Instance().InLevel = c.inLevel;
        EXPECT_EQ(Revive().IsStartActivity(), c.offered);
        EXPECT_EQ(meta::levelflow::Neighbours().ContinuePackageOpen(), c.offered);
    }
}

}  // namespace
