/*
 * Plays the treasure events against a running game session: the level and star chests, the reward
 * form of an opened chest and the mystery box. State is planted by saving a record under a
 * service's key and restarting the session, after which the services are asked directly or their
 * forms are tapped. Time passes only through Play and Pass, so animations, pauses and midnight are
 * reached by stepping the clock. Victories are messages sent by Win, with no level played.
 */
#include <gmock/gmock.h>

#include "app/ui/rewards/reward_ui_form.h"
#include "engine/assets/templates.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "meta/events/treasure/reward_chest_ui_form.h"
#include "meta/levelflow/level_messages.h"
#include "../home_host.h"
#include "treasure_session.h"

namespace {

using meta::events::ChestData;
using meta::events::LevelChestServices;
using meta::events::MysteryBoxServices;
using meta::events::MysteryBoxUIForm;
using meta::events::RewardChestUIForm;
using testing::ElementsAre;

// Sends the victory message that listeners get at the end of a level. newLevel tells a first
// clearance from a replay, and kind is the difficulty that the mystery box looks at.
void Win(int level, app::LevelBtnEnum kind, bool newLevel) {
    app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                    meta::levelflow::EliminateData{.Level = level, .ClearanceNewLevel = newLevel, .Type = kind});
}

// ---- the chests ----

TEST_F(TreasureSession, BothChestsStayClosedAndTheirCountsNeverGrow) {
    ShowChestHomePage();
    Play(0.2);
    const auto page = app::UIMgr::GetInstance()->GetCurrentShowUIForm("ChestHomePage");
    EXPECT_FALSE(page->GetNode()->Find("icons/levelChest")->ActiveSelf());
    EXPECT_FALSE(page->GetNode()->Find("icons/starChest")->ActiveSelf());

    // The star chest does take over the two numbers of this call, 1 and 3, yet its own count stays
    // 0 and nothing is written under its save key.
    meta::levelflow::Neighbours().StarChestAdd(1, 3);
    meta::levelflow::Neighbours().LevelChestAdd();
    EXPECT_EQ(StarChest().initNum, 1);
    EXPECT_EQ(StarChest().endNum, 3);
    EXPECT_FALSE(LevelChest().IsOpen());
    EXPECT_FALSE(StarChest().IsOpen());
    EXPECT_FALSE(meta::levelflow::NeighbourHooks::HomeQueueHooks::Ask(Queue().starChestIsOpen));
    EXPECT_EQ(LevelChest().GetLevelChestNum(), 0);
    EXPECT_EQ(StarChest().GetLevelChestNum(), 0);
    EXPECT_FALSE(app::DataMgr::ContainsKey(StarChest().kSaveKey));
}

// Reachable gives the 1-based numbers of the rewards that a draw can return. With weights 0, 5, 5
// a draw of zero already stops at the first reward, so 1 is listed although it weighs nothing.
// With 7, 0, 0, 0, 0 the later rewards cannot be reached at all.
TEST(ChestDraw, AWeightlessFirstRewardStillComesOnADrawOfZero) {
    struct Case {
        std::vector<int> weights;
        std::vector<int> reachable;
    } cases[] = {
        {{0, 5, 5}, {1, 2, 3}},
        {{0, 0, 0}, {1}},
        {{7, 0, 0, 0, 0}, {1}},
        {{35, 25, 20, 12, 8}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(meta::events::chest_draw::Reachable(c.weights), c.reachable);
}

TEST_F(TreasureSession, TheLevelChestNeverGivesOneRewardThreeTimesInARowUnlessNoOtherCanCome) {
    // Both remembered rewards are 3, so another 3 would be the third in a row. The restart is
    // needed for the service to read the planted record.
    app::DataMgr::SaveObjectData(LevelChestServices::kSaveKey, ChestData{.num = 0, .recordReward1 = 3, .recordReward2 = 3});
    RestartTreasure();
    for (int draw = 0; draw < 200; ++draw) ASSERT_NE(LevelChest().Random(), 3);

    app::DataMgr::SaveObjectData(LevelChestServices::kSaveKey, ChestData{.num = 0, .recordReward1 = 1, .recordReward2 = 1});
    RestartTreasure();
    // Reward 1 is now the one reward that can come, and it is also the one given twice before.
    // Random must give way and return it, since drawing again until another came would not end.
    CommonRows("LevelChestReward1,,9,161\nLevelChestReward2,,0,162\nLevelChestReward3,,0,163\n"
               "LevelChestReward4,,0,164\nLevelChestReward5,,0,165\n");
    EXPECT_EQ(LevelChest().Random(), 1) << "kept rather than drawn for ever";
}

TEST_F(TreasureSession, AnOpenedChestIsPaidOnceAndItsFormDoublesTheRewardForAVideo) {
    app::DataMgr::SaveObjectData(LevelChestServices::kSaveKey, ChestData{.num = 12});
    RestartTreasure();
    // Whichever reward is drawn, it is the gift of a bomb and 100 coins.
    CommonRows("LevelChestReward1,,9,163\nLevelChestReward2,,9,163\nLevelChestReward3,,9,163\n"
               "LevelChestReward4,,9,163\nLevelChestReward5,,9,163\n");
    Script("advert", "watch");
    Play(2.5);
    // Both amounts are read before the chest is paid, so each later check measures the gain from
    // here.
    const int coins = Coins();
    const int bombs = Inventory().GetData(app::GameDataEnum::BOMB);
    LevelChest().ReceiveReward();
    const ChestData saved = app::DataMgr::GetObjectData<ChestData>(LevelChestServices::kSaveKey);
    // Opening takes 10 from the count and keeps the rest: 12 becomes 2. The saved record already
    // holds this, and the coins and the bomb are already in the inventory, before the form is
    // touched.
    EXPECT_EQ(saved.num, 2);
    EXPECT_EQ(saved.recordReward1, LevelChest().Record().recordReward1);
    EXPECT_EQ(Coins(), coins + 100);
    EXPECT_EQ(Inventory().GetData(app::GameDataEnum::BOMB), bombs + 1);

    const auto form = Shown<RewardChestUIForm>("RewardChestUIForm");
    ASSERT_TRUE(form);
    Play(0.5);
    EXPECT_FALSE(form->Continues()) << "no tap while the chest drops";
    Play(2);
    ASSERT_TRUE(form->Continues());
    ASSERT_TRUE(form->_ADBtn->ActiveSelf());
    // A copy of the list, because the form's own list changes when the advert has been watched.
    const std::vector<app::GiftItemType> single = form->GiftItemTypeList();
    Tap(form->_ADBtn);
    Play(8);
    ASSERT_EQ(form->GiftItemTypeList().size(), single.size());
    // The form shows the doubled amount, 100 coins becoming 200, while the inventory receives only
    // the second 100. That is why the coins end at 200 above the start and not at 300.
    for (std::size_t i = 0; i < single.size(); ++i) EXPECT_EQ(form->GiftItemTypeList()[i].num, 2 * single[i].num);
    EXPECT_EQ(Coins(), coins + 200) << "the video paid the gift once more";
    EXPECT_EQ(Inventory().GetData(app::GameDataEnum::BOMB), bombs + 2);
    EXPECT_FALSE(form->_ADBtn->ActiveSelf());
    // Looks up the gift behind the drawn reward and compares it with the undoubled amount.
    // Doubling must work on the form's own items, or the next chest with this gift would pay more.
    const auto* gift = app::GetService<app::GiftConfigureData>()->GetShopExcelData(
        meta::events::chest_draw::GiftOf(LevelChestServices::kRewardRow, LevelChest().Record().recordReward1));
    EXPECT_EQ(gift->Content->begin()->second.num, single.front().num) << "the gift table keeps its amounts";
    Tap(form->_BG);
    EXPECT_FALSE(IsShown("RewardChestUIForm"));
}

TEST_F(TreasureSession, AChestWhoseGiftIsMissingStillLetsThePlayerLeave) {
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<RewardChestUIForm>();
    ASSERT_TRUE(form);
    int ran = 0;
    const int coins = Coins();
    // No gift has this number. The form must still reach the state where a tap closes it, and must
    // run the callback exactly once, since whoever opened the form waits for that call.
    form->Giftbox(999'999, "levelrewards", [&ran] { ++ran; });
    Play(3);
    ASSERT_TRUE(form->Continues());
    EXPECT_TRUE(form->_CloseText->ActiveSelf()) << "the invitation to tap shows";
    EXPECT_FALSE(form->_ADBtn->ActiveSelf()) << "nothing to double";
    EXPECT_TRUE(form->GiftItemTypeList().empty());
    Tap(form->_BG);
    Play(0.5);
    EXPECT_FALSE(IsShown("RewardChestUIForm"));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Coins(), coins);
}

// ---- the mystery box ----

class MysteryBoxSession : public TreasureSession {
protected:
    // The base session is already running here. The advert script and the seconds played come
    // before each test body, and a test that restarts the session has to repeat both.
    MysteryBoxSession() {
        Script("advert", "watch");
        Play(2.5);
    }
};

TEST_F(MysteryBoxSession, ThePopupComesOnceARunAndOnlyAfterANewHardLevel) {
    ASSERT_TRUE(Box().IsStart());
    EXPECT_FALSE(Queue().mysteryBoxIsOpen());
    // Each of these wins is a new level, so the kind alone keeps the popup away. The next win is a
    // hard level but a replay, which checks the other condition by itself.
    for (const auto kind : {app::LevelBtnEnum::Normal, app::LevelBtnEnum::SuperHard, app::LevelBtnEnum::GoldLevels})
        Win(kPlayerLevel, kind, true);
    Win(12, app::LevelBtnEnum::Hard, false);
    EXPECT_FALSE(Queue().mysteryBoxIsOpen()) << "not after a normal, super hard or gold level, nor a replay";
    Win(kPlayerLevel, app::LevelBtnEnum::Hard, true);
    EXPECT_TRUE(Queue().mysteryBoxIsOpen());
    Queue().mysteryBoxMarkShown();
    Queue().showMysteryBox();
    EXPECT_TRUE(IsShown("MysteryBoxUIForm"));
    Tap(Find("MysteryBoxUIForm", "window/close"));
    EXPECT_FALSE(IsShown("MysteryBoxUIForm"));
    EXPECT_EQ(Box().Record().num, 0) << "closing costs nothing";
    // The same win that opened the popup before no longer does, because it was marked as shown.
    // IsStart stays true, as it does not depend on that mark or on the last win.
    Win(kPlayerLevel, app::LevelBtnEnum::Hard, true);
    EXPECT_FALSE(Queue().mysteryBoxIsOpen()) << "once a run";
    EXPECT_TRUE(Box().IsStart()) << "the drifting box asks neither";
}

TEST_F(MysteryBoxSession, AnOpenedBoxIsCountedPaidAndThenWaitsTwoLevels) {
    MysteryBoxUIForm::Open();
    // The box may pay coins, hammers or unlimited life. Adding the three makes the check hold
    // whichever of them comes.
    const int total = Coins() + Inventory().GetData(app::GameDataEnum::HAMMER) +
                      Inventory().GetData(app::GameDataEnum::UNLIMITEDLIFE);
    Tap(Find("MysteryBoxUIForm", "window/content/open"));
    Play(8);
    EXPECT_EQ(Box().Record().num, 1);
    EXPECT_GT(Coins() + Inventory().GetData(app::GameDataEnum::HAMMER) +
                  Inventory().GetData(app::GameDataEnum::UNLIMITEDLIFE),
              total);
    EXPECT_FALSE(IsShown("MysteryBoxUIForm"));
    EXPECT_TRUE(IsShown("RewardUIForm"));
    EXPECT_EQ(Box().OpenLevel(), kPlayerLevel);
    // Waits well over two minutes, so that what still holds the box back afterwards is the level
    // count and not a timer.
    Play(130);
    EXPECT_FALSE(Box().IsStart());
    ReachLevel(kPlayerLevel + 1);
    EXPECT_FALSE(Box().IsStart()) << "one more level is not enough";
    ReachLevel(kPlayerLevel + 2);
    EXPECT_TRUE(Box().IsStart());

    RestartTreasure();
    EXPECT_EQ(Box().Record().num, 1) << "the day's count is saved";
    EXPECT_EQ(Box().OpenLevel(), 0) << "the level of the last box is not";
}

TEST_F(MysteryBoxSession, TheDaysBoxesRunOutAndComeBackAtMidnight) {
    // Three boxes opened today use up the day's allowance. The date is saved with the count,
    // because a new day sets the count back to 0.
    app::DataMgr::SaveObjectData(MysteryBoxServices::kSaveKey, meta::events::MysteryBoxServicesData{.dateTime = Now(), .num = 3});
    RestartTreasure();
    Script("advert", "watch");
    Play(2.5);
    EXPECT_FALSE(Box().IsStart());
    // Passes the time left until midnight and two seconds more, so the day has surely changed. At
    // 23:00:00 that would be 3602 seconds.
    Pass((Now().Date().AddDays(1) - Now()).TotalSeconds() + 2);
    EXPECT_EQ(Box().Record().num, 0);
    EXPECT_TRUE(Box().IsStart());
}

TEST_F(MysteryBoxSession, TheBoxDriftsAcrossInTwentySecondsAndComesBackAfterItsPause) {
    ShowChestHomePage();
    Play(0.2);
    const auto page = app::UIMgr::GetInstance()->GetCurrentShowUIForm("ChestHomePage");
    const engine::Ref<engine::Node> box = page->GetNode()->Find("mysteryBox/box");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->ActiveSelf());
    const float W = page->GetNode()->Find("mysteryBox")->GetComponent<engine::RectTransform>()->Size().x;
    // The crossing starts 130 beyond the right edge and ends as far beyond the left one. In a
    // strip 1080 wide it would run from 670 to -670.
    const float start = W / 2 + 130;

    app::MessageCenter::SendMessage(MysteryBoxServices::kPlayMessage);
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_FLOAT_EQ(box->LocalPosition().x, start);
    Play(10);
    EXPECT_NEAR(box->LocalPosition().x, 0, 10) << "halfway at constant speed";
    Play(10.2);
    EXPECT_FLOAT_EQ(box->LocalPosition().x, -start);
    // Position is checked as a range because the next crossing is already under way. Between start
    // and half of start, the box has covered less than a quarter of its path.
    Play(121);
    EXPECT_GT(box->LocalPosition().x, start / 2) << "back on the right after the pause";
    EXPECT_LT(box->LocalPosition().x, start);

    app::MessageCenter::SendMessage(MysteryBoxServices::kMainDisplayMessage);
    EXPECT_FALSE(box->ActiveSelf());
    // Longer than the 121 seconds after which the box came back above, so a crossing still
    // scheduled would show up here.
    Play(140);
    EXPECT_FALSE(box->ActiveSelf()) << "the next crossing is cancelled";

    app::MessageCenter::SendMessage(MysteryBoxServices::kPlayMessage);
    Tap(box);
    EXPECT_FALSE(box->ActiveSelf());
    EXPECT_TRUE(IsShown("MysteryBoxUIForm"));
}

}  // namespace
