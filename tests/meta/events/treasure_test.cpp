/*
 * Tests the treasure trail on a simulated clock: its weekly windows, the chain of steps each
 * window fills, and claims by tap, advert and purchase. The fixture starts on a Tuesday at 10:00
 * inside the first window, with steps 1 to 8 waiting. A test opens the screen through the popup
 * queue, taps a step, lets the animation end, and compares coins, shown steps and the service's
 * chain. Tests that need a later step call the service's claim directly, which needs no screen.
 * Restarts keep the data folder, so they show what was saved in time.
 */
#include <gmock/gmock.h>

#include "app/ui/visual_helpers.h"
#include "engine/assets/templates.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/host_form.h"
#include "support/log_capture.h"
#include "treasure_session.h"

namespace {

using app::DateTime;
using app::TimeSpan;
using meta::events::EndlessTreasureItemDataEnum;
using meta::events::EndlessTreasureServices;
using testing::ElementsAre;

// These amounts come from the shipped tables and have to follow them when the rewards change.
constexpr int kCoinsOfStep1 = 50;
constexpr int kCoinsOfStep2 = 100;
// Paid by step 4, which is bought for money.
constexpr int kCoinsOfChest45 = 2500;
/// Wednesday 30 December 2026 at 23:59:59 local: the last second of the first window.
const DateTime kFirstWindowEnds = DateTime::FromParts(2026, 12, 30, 23, 59, 59);

// Covers December 2026 only, so dates in January are built with FromParts.
DateTime Local(int day, int hour, int minute = 0, int second = 0) {
    return DateTime::FromParts(2026, 12, day, hour, minute, second);
}

// Local time is eight hours ahead of UTC: the 29th at 10:00 local becomes 02:00 UTC before it is
// turned into milliseconds for the boot.
std::int64_t UnixOfLocal(DateTime local) {
    return (local - TimeSpan::FromSeconds(8 * 3600)).UnixMilliseconds();
}

// The reference moves once a week, at midnight on Monday. Sunday 3 January at noon still gives 27
// December, while Monday 4 January at 00:00 gives 3 January at 23:59:59, just one second earlier.
TEST(TreasureWeek, TheReferenceIsTheLastSecondOfTheSundayBeforeTheWeek) {
    const DateTime sundayBefore = Local(27, 23, 59, 59);
    struct Case {
        DateTime now;
        DateTime reference;
    } cases[] = {
        {Local(28, 0), sundayBefore},                        // Monday at midnight
        {Local(29, 10), sundayBefore},                       // Tuesday
        {Local(31, 23, 59, 59), sundayBefore},               // Thursday's last second
        {DateTime::FromParts(2027, 1, 3, 12), sundayBefore},  // a Sunday belongs to the week before
        {DateTime::FromParts(2027, 1, 4, 0), DateTime::FromParts(2027, 1, 3, 23, 59, 59)},
    };
    for (const Case& c : cases) EXPECT_EQ(EndlessTreasureServices::MondayBeforeDawn(c.now), c.reference) << c.now.ToString();
}

TEST_F(TreasureSession, AWindowFillsItsChainAtStartAndBothEndsCount) {
    EXPECT_EQ(Treasure().Record().endlessTreasureItemDataEnum, EndlessTreasureItemDataEnum::Open);
    EXPECT_THAT(Steps(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_EQ(Treasure().GetEndDateTime(), kFirstWindowEnds);
    EXPECT_EQ(SavedChain().dic.at(1).size(), 8u);
    EXPECT_TRUE(Treasure().IsPopUp()) << "never shown yet";
    EXPECT_TRUE(Treasure().RedDotg());
    EXPECT_FALSE(Treasure().IsOpenActivity()) << "a chain runs";

    // The window check takes the moment as an argument, so the edges can be tried without moving
    // the clock. The first window still counts Wednesday 23:59:59 and the second begins one second
    // later, so at this border exactly one of them is open.
    EXPECT_TRUE(EndlessTreasureServices::WindowOpen(1, Local(28, 0)));
    EXPECT_TRUE(EndlessTreasureServices::WindowOpen(1, kFirstWindowEnds));
    EXPECT_FALSE(EndlessTreasureServices::WindowOpen(2, kFirstWindowEnds));
    EXPECT_TRUE(EndlessTreasureServices::WindowOpen(2, kFirstWindowEnds + TimeSpan::FromSeconds(1)));
    EXPECT_TRUE(EndlessTreasureServices::WindowOpen(2, DateTime::FromParts(2027, 1, 3, 23, 59, 59)));
}

TEST_F(TreasureSession, TouchingWindowsFillTheChainFromTheFirstAlone) {
    // The two windows' ends both count, so at Wednesday 23:59:59 both are open.
    CommonRows("EndlessTreasureAEnd1,,259200,0\nEndlessTreasureAStart2,,259200,0\n");
    // The fixture has already saved a chain. Without removing it, the boot below would find that
    // chain and fill nothing. The offset 259200 is three days in seconds: from Sunday 23:59:59 it
    // reaches Wednesday 23:59:59, now both the end of window 1 and the start of window 2.
    app::DataMgr::RemoveKey(EndlessTreasureServices::kSaveKey);
    LogCapture log;
    Boot(UnixOfLocal(kFirstWindowEnds), kUtcPlus8);
    StartGame();
    StartOffers();
    // The changed rows have to be in place when StartTreasure runs the services' Init, since that
    // is where the chain is filled.
    CommonRows("EndlessTreasureAEnd1,,259200,0\nEndlessTreasureAStart2,,259200,0\n");
    StartTreasure();
    // Filling from both windows would add steps 9 to 16, which belong to the second one.
    EXPECT_THAT(Steps(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_EQ(Treasure().GetEndDateTime(), kFirstWindowEnds);
    EXPECT_THAT(log.errors, testing::IsEmpty());
}

TEST_F(TreasureSession, ThreeStepsShowAndOnlyTheFirstWorksThenTheNextEntersThird) {
    Queue().endlessShowUIFrom("popup");
    ASSERT_TRUE(Screen());
    EXPECT_THAT(ShownSteps(), ElementsAre(1, 2, 3));
    EXPECT_FALSE(ShownItem(0)->IsLocked());
    EXPECT_TRUE(ShownItem(1)->IsLocked());
    EXPECT_EQ(ButtonText(0), "Free");
    EXPECT_EQ(ButtonText(1), "Watch");

    const int coins = Coins();
    // Both locked steps are tapped before the first one is claimed, so a claim out of order would
    // show in the coins and in the chain.
    TapStep(2);
    TapStep(1);
    Settle();
    EXPECT_EQ(Coins(), coins) << "locked steps ignore taps";
    EXPECT_THAT(Steps(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));

    TapStep(0);
    EXPECT_EQ(Coins(), coins + kCoinsOfStep1) << "granted at the tap";
    EXPECT_TRUE(app::OccludeUIForm::IsOcclude()) << "input waits for the animation";
    Settle();
    EXPECT_FALSE(app::OccludeUIForm::IsOcclude());
    EXPECT_THAT(ShownSteps(), ElementsAre(2, 3, 4));
    EXPECT_FALSE(ShownItem(0)->IsLocked());
    EXPECT_TRUE(ShownItem(2)->IsLocked());
    // The step that enters third is animated in; once settled it has to be back at full size.
    EXPECT_EQ(ShownItem(2)->GetNode()->LocalScale(), engine::Vec3(1));
    EXPECT_EQ(ButtonText(2), "$1.99");
    EXPECT_THAT(SavedChain().dic.at(1), testing::SizeIs(7));

    // Closing hands the queue on and tells the service.
    Tap(Find("EndlessTreasureA", "window/close"));
    EXPECT_FALSE(Screen());
    EXPECT_FALSE(Treasure().IsScreenOpen());
}

TEST_F(TreasureSession, AnAdvertStepNeedsItsVideoAndABoughtStepIsGrantedOnlyWhenBought) {
    ReachTheAdvertStep();
    const int coins = Coins();
    TapStep(0);
    // Long enough for the video and for the claim's animation after it.
    Play(8);
    EXPECT_EQ(Coins(), coins + kCoinsOfStep2);
    EXPECT_EQ(Treasure().GetAD(), 0) << "the claim of an advert step starts its count again";
    EXPECT_THAT(ShownSteps(), ElementsAre(3, 4, 5));
    TapStep(0);
    Settle();

    const int before = Coins();
    // The tap only opens the purchase, and Store gives the player's answer. After the cancel, step
    // 4 is still first, so the same position can be tapped again to buy it.
    TapStep(0);
    Store("cancel");
    Settle();
    EXPECT_EQ(Coins(), before) << "a cancelled purchase changes nothing";
    EXPECT_THAT(Steps(), ElementsAre(4, 5, 6, 7, 8));
    EXPECT_THAT(ShownSteps(), ElementsAre(4, 5, 6));
    TapStep(0);
    Store("buy");
    Settle();
    EXPECT_EQ(Coins(), before + kCoinsOfChest45);
    EXPECT_THAT(Steps(), ElementsAre(5, 6, 7, 8));
}

TEST_F(TreasureSession, AFirstStepWhoseTimeHasNotComeIsGreyWithACountdownAndOpensOnTime) {
    // Takes steps 1 to 6 without the screen. The reward id is read again on each pass because
    // every claim puts another step first.
    for (int claim = 0; claim < 6; ++claim)
        Treasure().ReceiveRaward(1, Treasure().GetEndDateTime(), Treasure().GetRewardID(1));
    ASSERT_THAT(Steps(), ElementsAre(7, 8));  // step 7 opens on Wednesday at midnight
    Queue().endlessShowUIFrom("self");
    const auto first = ShownItem(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsLocked());
    EXPECT_TRUE(first->_Lock->GetNode()->ActiveSelf());
    EXPECT_TRUE(app::PutGrey::IsRecorded(*first->_Btn));
    // From Tuesday 10:00 to midnight is 14 hours, but the session has already played a little, so
    // the text may have dropped to 13 hours and some minutes.
    EXPECT_THAT(ButtonText(0), testing::MatchesRegex("1[34]h  [0-9]+m")) << "about fourteen hours to Wednesday";
    const auto rope = Find("EndlessTreasureA", "window/content/steps/trail");
    EXPECT_EQ(rope->GetComponent<engine::RectTransform>()->SizeDelta().y, 210) << "the rope joins the two steps left";
    const int coins = Coins();
    TapStep(0);
    EXPECT_EQ(Coins(), coins);

    // The two extra seconds put the clock clearly past the opening moment. The screen stays open,
    // so the same widget has to unlock itself.
    Pass((Local(30, 0) - Now()).TotalSeconds() + 2);
    EXPECT_FALSE(first->IsLocked());
    EXPECT_FALSE(app::PutGrey::IsRecorded(*first->_Btn));
    EXPECT_EQ(ButtonText(0), "Free");
    TapStep(0);
    EXPECT_GT(Coins(), coins);
}

TEST_F(TreasureSession, ATimeLockOpensAsItsMomentComesAndStaysOpen) {
    // Nine and a bit seconds before step 7 opens on Wednesday at midnight, the clock between two whole seconds.
    RestartAt(UnixOfLocal(Local(29, 23, 59, 50)) + 400);
    for (int claim = 0; claim < 6; ++claim)
        Treasure().ReceiveRaward(1, Treasure().GetEndDateTime(), Treasure().GetRewardID(1));
    Queue().endlessShowUIFrom("self");
    const auto first = ShownItem(0);
    ASSERT_TRUE(first && first->IsLocked());
    const auto opens = Local(30, 0);
    std::vector<std::string> looks;
    DateTime lastLocked, firstOpen;
    // 300 frames of 0.05 seconds make 15 seconds, which crosses the opening about 9.6 seconds
    // after the restart and leaves time to see a relapse.
    for (int frame = 0; frame < 15 * 20; ++frame) {
        Play(0.05);
        // Either sign counts as locked, so a frame where the flag and the lock picture disagree is
        // not taken for an open one.
        const bool locked = first->IsLocked() || first->_Lock->GetNode()->ActiveSelf();
        // Only changes are recorded. A single opening leaves two entries, and a flicker back to
        // the lock would add more.
        if (looks.empty() || looks.back() != (locked ? "locked" : "open")) looks.emplace_back(locked ? "locked" : "open");
        if (locked) {
            lastLocked = Now();
            EXPECT_NE(ButtonText(0), "00:00") << "a lock that still holds has time left";
        } else if (firstOpen == DateTime{}) {
            // A default DateTime means that no open frame has been seen yet, so only the first one
            // is kept.
            firstOpen = Now();
        }
    }
    EXPECT_EQ(looks, (std::vector<std::string>{"locked", "open"})) << "no flicker back to the lock";
    EXPECT_GE(firstOpen, opens) << "not before its moment";
    EXPECT_LT(lastLocked, opens) << "open on the frame the clock reaches it";
    EXPECT_EQ(ButtonText(0), "Free");
}

TEST_F(TreasureSession, APooledStepForgetsItsCountdownAndNeverClaimsAnotherStep) {
    for (int claim = 0; claim < 6; ++claim)
        Treasure().ReceiveRaward(1, Treasure().GetEndDateTime(), Treasure().GetRewardID(1));
    Queue().endlessShowUIFrom("self");
    const auto item = ShownItem(0);
    // A tag other than 0 shows that the countdown is running, so the null timer after closing
    // proves that it was stopped.
    const int tag = item->TimerTag();
    ASSERT_NE(tag, 0);
    Tap(Find("EndlessTreasureA", "window/close"));
    EXPECT_EQ(app::TimeMgr::GetInstance()->GetTimer(tag), nullptr) << "hidden with the screen";

    // A widget showing a step that is no longer first claims nothing, bought steps included.
    Pass((Local(30, 0) - Now()).TotalSeconds() + 2);
    // Midnight has passed, so step 7 is open and its time lock can't be what stops the tap below.
    Queue().endlessShowUIFrom("self");
    const auto stale = ShownItem(0);
    // Puts step 8 on the widget in first place while the chain still starts with step 7. The tap
    // has to compare the two and do nothing, without even opening the purchase sheet.
    stale->InitBuy(1, 8, false, 0);
    const int coins = Coins();
    TapStep(0);
    Play(1);
    EXPECT_FALSE(Sheet()) << "no purchase starts";
    EXPECT_EQ(Coins(), coins);
    EXPECT_THAT(Steps(), ElementsAre(7, 8));
}

TEST_F(TreasureSession, TheChainEndsWithItsWindowOnceTheScreenHidesAndTheNextWindowFillsAnother) {
    Queue().endlessShowUIFrom("popup");
    // Listens from before the window ends, so the test can tell that the message comes with the
    // closing of the screen and not with the passing of the end.
    Heard heard{"Message_Endless_Treasure_Change_State"};
    Pass((kFirstWindowEnds - Now()).TotalSeconds() + 3);
    EXPECT_EQ(Treasure().Record().endlessTreasureItemDataEnum, EndlessTreasureItemDataEnum::Open)
        << "the open screen holds the chain";
    EXPECT_TRUE(heard.Names().empty());
    Tap(Find("EndlessTreasureA", "window/close"));
    EXPECT_EQ(heard.Names().size(), 1u);
    // Closing ends the old chain and fills the next one in the same step, because the clock
    // already stands in Thursday's window.
    EXPECT_THAT(Steps(), ElementsAre(9, 10, 11, 12, 13, 14, 15, 16)) << "Thursday's window";
    EXPECT_EQ(Treasure().GetEndDateTime(), DateTime::FromParts(2027, 1, 3, 23, 59, 59));
}

TEST_F(TreasureSession, AScreenThatTheSoftRestartDestroyedHoldsNoChainEnd) {
    Queue().endlessShowUIFrom("popup");
    // The screen is destroyed without its close button being tapped. If the service still counted
    // it as open after Init, the old chain would be held past its end and steps 1 to 8 would
    // remain.
    app::UIMgr::GetInstance()->DestroyALLUIForms(true);
    Play(0.1);
    app::ServiceCatalogue::Run("EndlessTreasureServices.Init");
    Pass((kFirstWindowEnds - Now()).TotalSeconds() + 3);
    EXPECT_THAT(Steps(), ElementsAre(9, 10, 11, 12, 13, 14, 15, 16));
}

TEST_F(TreasureSession, AnAdvertWatchedAcrossASoftRestartStillClaimsItsStep) {
    ReachTheAdvertStep();
    const int coins = Coins();
    // Keeps the video running instead of finishing it, so that the restart falls between the tap
    // and the reward.
    Script("advert", "play");
    TapStep(0);  // the advert step, which plays on while the game restarts
    Play(1);
    app::UIMgr::GetInstance()->DestroyALLUIForms(true);
    app::ServiceCatalogue::Run("EndlessTreasureServices.Init");
    Play(0.5);
    // The video ends only now, when the widget that started it is gone. The claim therefore can't
    // depend on the screen.
    Script("advert", "watch");
    Play(2);
    EXPECT_EQ(Coins(), coins + kCoinsOfStep2);
    EXPECT_THAT(Steps(), ElementsAre(3, 4, 5, 6, 7, 8));
    EXPECT_EQ(Treasure().GetAD(), 0);
}

TEST_F(TreasureSession, AClaimSurvivesAKillBeforeItsAnimationEnds) {
    Queue().endlessShowUIFrom("popup");
    const int coins = Coins();
    TapStep(0);
    // No time is played between the tap and the restart, so both the coins and the shortened chain
    // must have been saved by the tap itself.
    RestartTreasure();  // the process dies with the reward still flying
    EXPECT_EQ(Coins(), coins + kCoinsOfStep1);
    EXPECT_THAT(Steps(), ElementsAre(2, 3, 4, 5, 6, 7, 8));
    EXPECT_FALSE(app::OccludeUIForm::IsOcclude());
}

TEST_F(TreasureSession, AClaimForAReplacedChainGrantsItsGiftAndTakesNoStep) {
    const int coins = Coins();
    // The end time passed in tells which chain a claim belongs to. One that is seven days too
    // early doesn't match the running chain, so gift 551 is paid and step 1 stays.
    Treasure().ReceiveRaward(1, Treasure().GetEndDateTime() - TimeSpan::FromDays(7), 551);
    EXPECT_EQ(Coins(), coins + kCoinsOfStep1);
    EXPECT_THAT(Steps(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
}

TEST_F(TreasureSession, AnOldLineBChainRunsOutOnItsTwoListsAndThenLineAReturns) {
    meta::events::EndlessTreasureItemData old;
    // The chain is written straight into the save and picked up by the restart, with one list of
    // two steps and one of a single step.
    old.dic[1] = {{17}, {18}};
    old.dic[2] = {{21}};
    old.endDataTime = Now() + TimeSpan::FromDays(1);
    old.endlessTreasureItemDataEnum = EndlessTreasureItemDataEnum::Open;
    app::DataMgr::SaveObjectData(EndlessTreasureServices::kSaveKey, old);
    app::DataMgr::SaveObjectData(EndlessTreasureServices::kLineKey, EndlessTreasureServices::kLineB);
    RestartTreasure();
    EXPECT_EQ(Treasure().GetLine(), EndlessTreasureServices::kLineB);

    Script("advert", "watch");
    Play(2.5);
    Queue().endlessShowUIFrom("self");
    ASSERT_TRUE(Shown<meta::events::EndlessTreasureB>("EndlessTreasureB"));
    EXPECT_THAT(ShownSteps(1), ElementsAre(17, 18));
    EXPECT_THAT(ShownSteps(2), ElementsAre(21));
    TapStep(0, 2);
    Settle();
    EXPECT_THAT(ShownSteps(2), testing::IsEmpty());
    EXPECT_TRUE(Screen()) << "an emptied list leaves the screen open";
    // Takes step 17, which leaves step 18, a step that needs three videos before it is claimed.
    TapStep(0, 1);
    Settle();
    EXPECT_EQ(ButtonText(0, 1), "Watch 0/3");
    for (int advert = 1; advert <= 3; ++advert) {
        TapStep(0, 1);
        Play(8);
        Pass(61);  // the trail's videos come a minute apart
        // After the third video the step is claimed and its list is empty, so there is no button
        // left to read.
        if (advert < 3) {
            EXPECT_EQ(ButtonText(0, 1), "Watch " + std::to_string(advert) + "/3");
        }
    }
    Settle();
    EXPECT_FALSE(Screen()) << "both lists empty";
    // True here although both lists are empty, so the result can't be read as rewards being left.
    EXPECT_TRUE(Treasure().IsRemainingRewards());

    // The chain was saved with an end one day ahead, and the plays above have used some of that
    // day, so this goes past it.
    Pass(86400);
    EXPECT_EQ(Treasure().GetLine(), EndlessTreasureServices::kLineA);
}

TEST_F(TreasureSession, ThePopupComesOncePerDayAndTheIconFollowsTheChain) {
    ASSERT_TRUE(Queue().endlessIsPopUp());
    // Setting the time is what uses up the day's popup; asking whether it is due changes nothing.
    Queue().endlessSetPopUpTime(Now());
    EXPECT_FALSE(Queue().endlessIsPopUp());
    Pass(86400);
    EXPECT_TRUE(Queue().endlessIsPopUp());

    ReachLevel(10);
    EXPECT_FALSE(Queue().endlessIsOpen()) << "below the trail's level";
    ReachLevel(kPlayerLevel);
    for (int claim = 0; claim < 8; ++claim)
        Treasure().ReceiveRaward(1, Treasure().GetEndDateTime(), Treasure().GetRewardID(1));
    EXPECT_TRUE(Queue().endlessIsRemainingRewards());
    EXPECT_EQ(Treasure().Record().endlessTreasureItemDataEnum, EndlessTreasureItemDataEnum::Open)
        << "an emptied chain stays until its end";
}

TEST_F(TreasureSession, AStepOfManyRewardsShowsOneBoxThatPreviewsThem) {
    // Five claims bring steps 6, 7 and 8 into view, so a step with two items and one with four can
    // be compared on the same screen.
    for (int claim = 0; claim < 5; ++claim)
        Treasure().ReceiveRaward(1, Treasure().GetEndDateTime(), Treasure().GetRewardID(1));
    Queue().endlessShowUIFrom("self");
    ASSERT_THAT(ShownSteps(), ElementsAre(6, 7, 8));
    const auto rewards = ShownItem(2)->_Parent;
    ASSERT_EQ(rewards->ChildCount(), 1) << "the booster chest's four items stand behind one box";
    Tap(rewards->Child(0));
    EXPECT_TRUE(IsShown("PreviewUIForm"));
    EXPECT_EQ(ShownItem(0)->_Parent->ChildCount(), 2) << "a step of two items shows both";
}

TEST_F(TreasureSession, TheHomeIconShowsWhileStepsWaitWithItsTimeAndADotForAFreeStep) {
    ShowHostForm("TrailHomePage", "HomeHostForm", "    trail: {extends: _endless_treasure_entrance}");
    Play(1.5);
    const auto icon = Find("TrailHomePage", "trail");
    ASSERT_TRUE(icon->ActiveSelf());
    // From Tuesday 10:00 to Wednesday 23:59:59 is one day and nearly 14 hours; the text drops the
    // minutes instead of rounding up.
    EXPECT_EQ(icon->Find("time")->GetComponent<engine::Text>()->text, "1d  13h");
    EXPECT_TRUE(icon->Find("dot")->ActiveSelf());

    Treasure().ReceiveRaward(1, Treasure().GetEndDateTime(), Treasure().GetRewardID(1));
    EXPECT_FALSE(icon->Find("dot")->ActiveSelf()) << "a video step is first";
    Tap(icon);
    EXPECT_EQ(Treasure().ShowMethod(), "self");
    Tap(Find("EndlessTreasureA", "window/close"));
    // Counts from 1 because one step was claimed above, so seven more empty the chain of eight.
    // The direct claim doesn't wait for the time lock: step 7 is taken on Tuesday although it
    // opens on Wednesday.
    for (int claim = 1; claim < 8; ++claim)
        Treasure().ReceiveRaward(1, Treasure().GetEndDateTime(), Treasure().GetRewardID(1));
    EXPECT_FALSE(icon->ActiveSelf()) << "nothing left to claim";
}

}  // namespace
