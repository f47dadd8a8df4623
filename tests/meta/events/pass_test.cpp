/*
 * Checks the rules of the pass without looking at its layout: how a badge count maps onto stages
 * and the bank behind them, how a run opens, earns and ends, what is paid out, and what VIP
 * changes. The tests call the service directly or through the popup queue, move the clock with
 * Pass, and use RestartPass to stand for a killed game, after which only saved data counts. Data
 * is the record in memory and Saved the stored one; a test picks between them to show whether a
 * change was written. The numbers rest on stages of 10 and 20 badges, so the bank begins at 30.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/core/host_hooks.h"
#include "app/ui/dialogs/holds.h"
#include "engine/ui/text.h"
#include "meta/levelflow/life_services.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "pass_session.h"
#include "support/log_capture.h"

namespace {

using meta::events::PassCheckEnum;
using meta::events::PassCheckProgressBar;
using testing::ElementsAre;
using testing::HasSubstr;

// The max of a step is the value where that step stops, not the size of the stage: 15 badges into
// a stage of 20 give (0, 15). Index -1 is the bank, and every step lasts 0.5 s.
MATCHER_P3(Step, min, max, index, "") {
    return arg.min == min && arg.max == max && arg.index == index && arg.time == 0.5f;
}

// ---- the stage arithmetic ----

class PassStages : public PassSession {};

TEST_F(PassStages, WhereABadgeCountStandsOverStagesOfTenAndTwenty) {
    struct Case {
        int badge;
        int index;
        float value;
        int min, max, coin;
    };
    // A full stage counts as the start of the next, so 10 is index 1 at zero. Past 30 the bank
    // fills in rounds of ten, each worth 100 coins: 45 leaves 15, which is one round and 5 of the
    // next. At 500 surplus badges it is full, and more changes nothing.
    const Case cases[] = {
        {0, 0, 0, 0, 10, 0},
        {4, 0, 0.4f, 4, 10, 0},
        {10, 1, 0, 0, 20, 0},
        {30, -1, 0, 0, 10, 0},
        {45, -1, 0.5f, 5, 10, 100},
        {30 + 500, -1, 1, 10, 10, 5000},
        {30 + 900, -1, 1, 10, 10, 5000},
    };
    for (const Case& c : cases) {
        const auto place = Service().GetStage(c.badge);
        EXPECT_EQ(place.index, c.index) << c.badge;
        EXPECT_FLOAT_EQ(place.sliderValue, c.value) << c.badge;
        EXPECT_EQ(place.sliderMin, c.min) << c.badge;
        EXPECT_EQ(place.sliderMax, c.max) << c.badge;
        EXPECT_EQ(place.coin, c.coin) << c.badge;
    }
    EXPECT_EQ(Service().AllBadgeNum(), 530);
}

TEST_F(PassStages, AFillGoesStageByStageThenIntoTheBank) {
    // The arguments are the target, the stage index, the value the bar stands at and the coins
    // already in the bank. The target counts from the start of that stage, not from the bar's
    // position: target 7 from position 4 is one step of 3.
    EXPECT_THAT(Service().GetStageProgressBar(25, 0, 0, 0), ElementsAre(Step(0, 10, 0), Step(0, 15, 1)));
    EXPECT_THAT(Service().GetStageProgressBar(30, 0, 0, 0),
                ElementsAre(Step(0, 10, 0), Step(0, 20, 1), Step(0, 0, -1)));
    // A stage filled exactly hands on to the next with a step of nothing.
    EXPECT_THAT(Service().GetStageProgressBar(10, 0, 0, 0), ElementsAre(Step(0, 10, 0), Step(0, 0, 1)));
    EXPECT_THAT(Service().GetStageProgressBar(7, 1, 4, 0), ElementsAre(Step(4, 7, 1)));
    // From 3 to 23 in the bank is 20 badges: 7 finish the open round, 10 make a whole one and 3
    // begin the next.
    EXPECT_THAT(Service().GetStageProgressBar(23, -1, 3, 0),
                ElementsAre(Step(3, 10, -1), Step(0, 10, -1), Step(0, 3, -1)));
    // A full bank takes nothing more.
    EXPECT_THAT(Service().GetStageProgressBar(40, -1, 0, 5000), ElementsAre());
    EXPECT_THAT(Service().GetStageProgressBar(4, -1, 0, 5000), ElementsAre());
}

// ---- a run ----

class PassRun : public PassSession {};

TEST_F(PassRun, TheFirstRunOpensInItsTutorialAndEarnsNothingUntilItEnds) {
    EXPECT_FALSE(Service().IsPopUp()) << "no strategy yet";
    Offer();
    ASSERT_TRUE(Service().IsPopUp());
    // Opened through the queue because that also shows the pass screen, which the service's own
    // OpenPopUp is not asked to do in these tests.
    Queue().passOpenPopUp();
    EXPECT_EQ(Data().passCheckServicesEnum, State::Tutorial);
    EXPECT_TRUE(IsShown("PassCheckUIForm")) << "the guide points into the pass screen";
    Win();
    EXPECT_EQ(Data().obtainBadge, 0);
    EXPECT_TRUE(Service().IsPopUp()) << "a tutorial left unfinished is offered again";

    Service().TutorialEnd();
    EXPECT_EQ(Saved().passCheckServicesEnum, State::ActivityStart);
    EXPECT_FALSE(Saved().first);
    Inventory().AddData(app::GameDataEnum::COLLECT_DOUBLE, 3600, "test");
    Win(app::LevelBtnEnum::Hard);
    // 3 badges for a hard win, times 2 for the doubling item. The pair read next carries the same
    // 6 together with the doubled flag.
    EXPECT_EQ(Data().obtainBadge, 6) << "a doubled hard win with HardMultiple 3";
    EXPECT_EQ(Service().GetItemCollect(), std::make_pair(6, true));
    Win(app::LevelBtnEnum::GoldLevels);
    EXPECT_EQ(Saved().obtainBadge, 6) << "gold levels earn nothing";
    Win(app::LevelBtnEnum::Normal, false);
    EXPECT_EQ(Service().GetItemCollect().first, 0) << "a replay earns nothing";
    EXPECT_EQ(Data().obtainBadge, 6);
}

TEST_F(PassRun, WinsPastTheCapAreDroppedAndOnlyTheAcceptedPartFlies) {
    OpenRun();
    Service().SetItemCollect(528);
    Service().GetItemCollect();
    // A hard win is worth 3, but 528 + 3 passes the cap of 530, so only 2 are accepted, and those
    // 2 are what the icon may fly.
    Win(app::LevelBtnEnum::Hard);
    EXPECT_EQ(Data().obtainBadge, 530);
    EXPECT_EQ(Service().GetItemCollect().first, 2);
    Win();
    EXPECT_EQ(Service().GetItemCollect().first, 0);
}

TEST_F(PassRun, AStrategyThatDoesNotReadIsLoggedAndLeavesThePassAlone) {
    // Three ways to fail: text that is not JSON, JSON that is not an object, and a level of the
    // wrong type. Each has its own log capture, so each must write its own line.
    for (const char* content : {"not json", "[8]", R"({"level": "eight"})"}) {
        LogCapture log;
        Offer(content);
        EXPECT_FALSE(Service().IsPopUp()) << content;
        EXPECT_THAT(log.lines, testing::Contains(HasSubstr("忽略"))) << content;
    }
    Offer(R"({"level": 12})");
    EXPECT_FALSE(Service().IsPopUp()) << "level 10 is below the run's level";
    Offer();
    EXPECT_TRUE(Service().IsPopUp());
}

TEST_F(PassRun, APaidOutRunIsNotReopenedAndTheNextOneSkipsTheTutorial) {
    Offer();
    // Kept so the very same end time can be offered again after the run is paid out. That end has
    // passed, so it must not reopen the run, while a fresh offer ending 14 days from the new now
    // must.
    const app::DateTime end = Service().Strategy()->Time;
    Service().OpenPopUp();
    Service().TutorialEnd();
    Pass(14 * 86400 + 2);
    Queue().showPassEnd();
    // The home screen hands the launch's strategy on again, with its end, which has passed.
    Service().StrategyInfoAction(R"({"level": 8})", end);
    EXPECT_FALSE(Service().IsPopUp());
    Offer(R"({"level": 8})", 14);
    EXPECT_TRUE(Service().IsPopUp());
    Service().OpenPopUp();
    EXPECT_EQ(Data().passCheckServicesEnum, State::ActivityStart) << "only the first run has the tutorial";
    // One unclaimed entry per stage: the claims of the previous run do not carry over.
    EXPECT_EQ(Data().claim, (std::vector<bool>{false, false}));
}

TEST_F(PassRun, TheRunEndsWhenItsTimeIsUpAndTheNextStartKnowsIt) {
    OpenRun();
    Pass(14 * 86400 + 2);
    EXPECT_EQ(Data().passCheckServicesEnum, State::ActivityEnd);
    EXPECT_TRUE(Queue().passIsEndPopUp());
    // Not saved: the next start works the end out again from the clock.
    RestartPass();
    // Gives the restarted service time to compare the run's end with the clock.
    Play(2);
    EXPECT_EQ(Data().passCheckServicesEnum, State::ActivityEnd);
}

// ---- paying ----

class PassPayout : public PassSession {};

TEST_F(PassPayout, AVipRunPaysTenCoinsAPerSurplusBadgeAndEveryVipRewardLeft) {
    OpenRun();
    ShownBadges(45);
    Service().PurchaseVip();
    // Takes the first stage's free 60 coins beforehand, so the final payout must leave them out.
    // The index counts from 0 here, unlike the stage ids on the rows.
    Service().Receive(0, PassCheckEnum::L);
    Service().SetEnd();
    const app::GiftContent paid = Service().EndAllReward();
    // Stage 2's free 70 coins, both VIP rewards' 170 and 190 coins, and 15 surplus badges' 150.
    ASSERT_TRUE(paid.Find(1));
    // The payout counts each surplus badge, so 15 give 150, while GetStage shows only full rounds
    // and reports 100 for the same 45 badges.
    EXPECT_EQ(paid.Find(1)->num, 70 + 170 + 190 + 150);
    ASSERT_TRUE(paid.Find(5));
    EXPECT_EQ(paid.Find(5)->num, 1);
    ASSERT_TRUE(paid.Find(7));
    EXPECT_EQ(paid.Find(7)->num, 1);
    const auto* gifts = app::GetService<app::GiftConfigureData>();
    EXPECT_EQ(gifts->GetShopExcelData(402)->Content->Find(1)->num, 70) << "the gift table stays as it is";
}

TEST_F(PassPayout, ARunWithoutVipPaysOnlyTheFreeRewardsReached) {
    OpenRun();
    ShownBadges(45);
    const app::GiftContent paid = Service().EndAllReward();
    ASSERT_TRUE(paid.Find(1));
    // The 15 surplus badges pay nothing without VIP, and coins are the only kind of content left.
    EXPECT_EQ(paid.Find(1)->num, 60 + 70);
    EXPECT_EQ(paid.Count(), 1);
}

TEST_F(PassPayout, ClaimsSavedUnderAShorterTableAreReadUnclaimedForItsNewRows) {
    OpenRun();
    Record shorter = Data();
    // One free claim and no VIP claims against a table of two stages. Reading must pad both lists
    // with false and keep the claim already made, or the first reward would be paid again.
    shorter.claim = {true};
    shorter.claimVIP = {};
    app::DataMgr::SaveObjectData(Services::kSaveKey, shorter);
    RestartPass();
    EXPECT_EQ(Data().claim, (std::vector<bool>{true, false}));
    EXPECT_EQ(Data().claimVIP, (std::vector<bool>{false, false}));
    ShownBadges(30);
    EXPECT_EQ(Service().EndAllReward().Find(1)->num, 70);
}

TEST_F(PassPayout, BadgeCountsOfADamagedSaveAreReadWithinWhatThePassHolds) {
    OpenRun();
    constexpr int kMost = std::numeric_limits<int>::max(), kLeast = std::numeric_limits<int>::min();
    // earned and shown as saved, and as read: within none and the cap, the shown ones within the earned
    const std::tuple<int, int, int, int> kCases[] = {
        {kLeast, kLeast, 0, 0}, {kMost, kMost, 530, 530}, {20, kMost, 20, 20}, {kMost, -3, 530, 0}, {25, 10, 25, 10}};
    // The earned count is limited to 0 to 530 first, and the shown count then to 0 up to that
    // result: earned 20 with a huge shown count reads as 20 and 20.
    for (const auto& [earned, shown, readEarned, readShown] : kCases) {
        Record damaged = Data();
        damaged.obtainBadge = earned;
        damaged.badge = shown;
        app::DataMgr::SaveObjectData(Services::kSaveKey, damaged);
        RestartPass();
        EXPECT_EQ(Data().obtainBadge, readEarned) << earned << ", " << shown;
        EXPECT_EQ(Data().badge, readShown) << earned << ", " << shown;
        // A win on top of the values read, since adding to an unlimited maximum would overflow.
        Win();
    }
}

TEST_F(PassPayout, TheEndPopupPaysOnceEvenWhenTheGameIsKilledBeforeItCloses) {
    OpenRun();
    ShownBadges(45);
    Pass(14 * 86400 + 2);
    const int before = Coins();
    Queue().showPassEnd();
    // Paid as the popup opens, not as it closes. The restart that follows must find the run
    // already closed in the save, or it would pay a second time.
    EXPECT_EQ(Coins(), before + 60 + 70);
    RestartPass();
    EXPECT_EQ(Coins(), before + 60 + 70);
    EXPECT_FALSE(Queue().passIsEndPopUp());
    EXPECT_EQ(Data().passCheckServicesEnum, State::None);
}

// ---- the VIP ----

class PassVip : public PassSession {};

TEST_F(PassVip, BuyingVipMakesTheLifeCapEightUntilTheRunEnds) {
    OpenRun();
    EXPECT_TRUE(Service().IsVipShow());
    EXPECT_TRUE(meta::levelflow::Neighbours().PassIsVipShow());
    meta::events::pass_screens::OpenPurchase();
    ASSERT_TRUE(IsShown("PassCheckPurchaseUIForm"));
    Tap(Find("PassCheckPurchaseUIForm", "window/content/buy"));
    Store("buy");
    EXPECT_TRUE(Data().vip);
    EXPECT_TRUE(Vip().GetVip());
    EXPECT_FALSE(Service().IsVipShow());
    EXPECT_EQ(app::LevelFlow().MaxLife(), 8);
    EXPECT_EQ(Inventory().GetData<app::LifeData>(app::GameDataEnum::LIFE).num, 8);
    EXPECT_FALSE(IsShown("PassCheckPurchaseUIForm"));
    // Only time passes here; no end popup is opened, so the VIP and the raised life cap have to
    // lapse with the run itself.
    Pass(14 * 86400 + 2);
    EXPECT_FALSE(Vip().GetVip());
    EXPECT_EQ(app::LevelFlow().MaxLife(), 5) << "the lives hear that the VIP has ended";
}

TEST_F(PassVip, ACancelledPurchaseLeavesThePopupOpenAndThePlayerWithoutVip) {
    OpenRun();
    meta::events::pass_screens::OpenPurchase();
    Tap(Find("PassCheckPurchaseUIForm", "window/content/buy"));
    Store("cancel");
    EXPECT_FALSE(Data().vip);
    EXPECT_TRUE(IsShown("PassCheckPurchaseUIForm"));
}

TEST_F(PassVip, VipBoughtOnTheContinueScreenAlsoContinuesTheLevel) {
    OpenRun();
    const engine::Ref<engine::Node> page = ShowContinueCard();
    int continued = 0;
    ASSERT_TRUE(meta::levelflow::Neighbours().ContinuePassItem(
        page, 5, [&continued] { continued += meta::events::pass_screens::IsVip() ? 1 : 100; }));
    Play(engine::Time::kStep);
    const auto item = page->GetComponentsInChildren<meta::events::PassCheckResurrectionItem>().front();
    EXPECT_EQ(item->_Step->text, "+5");
    Tap(item->m_Activate);
    Tap(Find("PassCheckPurchaseUIForm", "window/content/buy"));
    Store("buy");
    EXPECT_EQ(continued, 1) << "after the VIP, once";
    EXPECT_FALSE(IsShown("PassCheckPurchaseUIForm"));
    EXPECT_FALSE(meta::levelflow::Neighbours().ContinuePassItem(page, 5, nullptr)) << "a VIP is offered nothing";
}

}  // namespace
