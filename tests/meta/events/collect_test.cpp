/*
 * Covers the collection event from the server's strategy to the last reward. Offer hands the
 * service a run with stages, Win brings pieces, and the service pays the filled stages and saves
 * its record at once. The home panel, the list, the introduction and the reward form show that
 * state afterwards and report through messages. The first tests check the service alone, the later
 * ones open the panel and step frames to follow what the player sees. Restarts and clock jumps
 * check what survives in the save.
 */
#include <gmock/gmock.h>

#include <fmt/format.h>

#include "../home_host.h"
#include "app/core/data_mgr.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "collect_session.h"
#include "engine/assets/templates.h"
#include "engine/ui/controls.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"
#include "meta/events/collect/collect_activity_services.h"
#include "meta/events/collect/collect_forms.h"
#include "meta/home/pop_up_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "support/log_capture.h"

namespace {

using app::DateTime;
using app::GameDataEnum;
using app::TimeSpan;
using meta::events::CollectActivityEnum;
using meta::events::CollectActivityServices;
using meta::events::CollectItemEnum;
using testing::ElementsAre;
using testing::Pair;

TEST_F(CollectSession, AStrategyOpensTheEventOnceWithItsIntroduction) {
    // Starts listening before the strategy arrives, so the count covers the opening message and
    // would show a second one after the repeated offer.
    Heard heard{"Message_Main_Collect_Init"};
    Offer(kTwoStages);
    EXPECT_TRUE(Collect().IsOpen());
    EXPECT_TRUE(Collect().IsPopUp());
    EXPECT_EQ(Record().tabulation, (std::vector<int>{11, 12}));
    EXPECT_EQ(Record().introduceDescribe, 2631);
    EXPECT_EQ(Saved().collectActivityEnum, CollectActivityEnum::Open);
    EXPECT_EQ(heard.Names().size(), 1u);
    EXPECT_EQ(meta::levelflow::Neighbours().OpenCollectItem(), 1);

    // Uses up the introduction of this run. If the same strategy started the run afresh, IsPopUp
    // would be true again.
    Collect().OpenPopUp();
    Offer(kTwoStages);  // the home screen hands it on again
    EXPECT_FALSE(Collect().IsPopUp()) << "a repeat of the run it holds changes nothing";
    EXPECT_EQ(heard.Names().size(), 1u);
    EXPECT_EQ(Collect().GetSurplusTime(), 5 * 86400);
}

TEST_F(CollectSession, AStrategyTheGameCannotPlayIsLeftOut) {
    LogCapture log;
    struct Case {
        const char* why;
        std::string content;
        double days;
    };
    // Each row is refused for its own reason. The player stands at level 10, so a run from level
    // 11 is out of reach, and 0.5 / 86400 days is half a second.
    for (const Case& c : {Case{"not JSON", "{id: 1", 5}, Case{"a target that is no piece", R"({"id": 12, "tabulation": [11]})", 5},
                          Case{"no target", R"({"tabulation": [11]})", 5},
                          Case{"no stages", R"({"id": 2, "tabulation": []})", 5},
                          Case{"a stage not in the table", R"({"id": 2, "tabulation": [11, 9999]})", 5},
                          Case{"a list of the wrong kind", R"({"id": 2, "tabulation": "11"})", 5},
                          Case{"a level the player has not reached", R"({"level": 11, "id": 2, "tabulation": [11]})", 5},
                          Case{"less than a second left", R"({"id": 2, "tabulation": [11]})", 0.5 / 86400}}) {
        SCOPED_TRACE(c.why);
        Offer(c.content, c.days);
        EXPECT_FALSE(Collect().IsOpen());
        // A refused strategy must leave nothing behind in the record, not even the valid stage 11
        // that stands beside the unknown 9999.
        EXPECT_TRUE(Record().tabulation.empty());
    }
    // The next strategy still opens.
    Offer(kTwoStages);
    EXPECT_TRUE(Collect().IsOpen());
}

TEST_F(CollectSession, AWinThatFillsBothStagesPaysBothAndEndsTheEvent) {
    Offer(kTwoStages);
    // The first stage needs 40, so 35 fills nothing and pays nothing. The amounts read below are
    // therefore those from before both rewards.
    Win(35);
    EXPECT_EQ(Record().Num, 35);
    EXPECT_THAT(Collect().GetCollectionProgress(), ElementsAre(Pair(0, 35)));
    const int coins = Count(GameDataEnum::CION), missiles = Count(GameDataEnum::PLANES);

    Win(90);
    EXPECT_EQ(Count(GameDataEnum::CION), coins + 150);
    EXPECT_EQ(Count(GameDataEnum::PLANES), missiles + 1);
    EXPECT_EQ(Collect().GetCollectNum(), 85) << "5 to fill the first, 80 the second, the last 5 dropped";
    // Progress is listed by stage index with the amount each stage reached in this win. The second
    // win touches two stages, so it has two entries, both full.
    EXPECT_THAT(Collect().GetCollectionProgress(), ElementsAre(Pair(0, 40), Pair(1, 80)));
    EXPECT_FALSE(Collect().IsOpen());
    // The index has moved past the last stage: 2 with two stages, numbered 0 and 1. This is how
    // the save tells that each stage is paid.
    EXPECT_EQ(Saved().index, 2);
    EXPECT_EQ(Collect().GetCollectItemEnum(1), CollectItemEnum::Receive);

    // The same content with the same end is recognised as the run just finished, so its rewards
    // cannot be earned a second time.
    Offer(kTwoStages);
    EXPECT_FALSE(Collect().IsOpen()) << "the finished run keeps its end time";
}

TEST_F(CollectSession, OnlyNewLevelsWonWhileItRunsCount) {
    // A win before the event opens must not be remembered and credited to the run that starts on
    // the next line.
    Win(20);
    EXPECT_TRUE(Collect().GetCollectionProgress().empty()) << "not open yet";
    Offer(kTwoStages);
    Win(20, false);
    EXPECT_EQ(Collect().GetCollectNum(), 20) << "the tester's count reaches old levels too";
    Win(0, false);
    EXPECT_EQ(Collect().GetCollectNum(), 0);
    // This replay brought nothing, yet the stage still appears with the run's total of 20. The
    // number collected belongs to the last win, the progress to the stage.
    EXPECT_THAT(Collect().GetCollectionProgress(), ElementsAre(Pair(0, 20)));
    // Entering a level clears the progress of the win before. Win sends this message too, but its
    // victory message fills the progress again, so here it is sent alone.
    app::MessageCenter::SendMessage(meta::levelflow::kEnterGameMessage);
    EXPECT_TRUE(Collect().GetCollectionProgress().empty());
}

TEST_F(CollectSession, TheMultiplierFollowsTheLevelAndTheDoubleCollection) {
    using app::LevelBtnEnum;
    Offer(kTwoStages);
    struct Case {
        LevelBtnEnum kind;
        bool doubled;
        int multiplier, badge;
    };
    // The level kind gives 1, 2 or 3, and a running double collection doubles it: super-hard gives
    // 3 * 2 = 6. The badge shows the same number, except that a multiplier of 1 is reported as 0,
    // meaning no badge.
    for (const Case& c : {Case{LevelBtnEnum::Normal, false, 1, 0}, Case{LevelBtnEnum::Hard, false, 2, 2},
                          Case{LevelBtnEnum::SuperHard, false, 3, 3}, Case{LevelBtnEnum::Normal, true, 2, 2},
                          Case{LevelBtnEnum::Hard, true, 4, 4}, Case{LevelBtnEnum::SuperHard, true, 6, 6}}) {
        SCOPED_TRACE(fmt::format("kind {} doubled {}", static_cast<int>(c.kind), c.doubled));
        // AddData adds to what is held. To switch the double collection off, the amount held is
        // subtracted, which brings it back to 0.
        Inventory().AddData(GameDataEnum::COLLECT_DOUBLE, c.doubled ? 600 : -Count(GameDataEnum::COLLECT_DOUBLE), "test");
        EXPECT_EQ(CollectActivityServices::Multiplier(c.kind), c.multiplier);
        EXPECT_EQ(meta::levelflow::Neighbours().CollectDoubleMultiplier(10, static_cast<int>(c.kind)), c.badge);
        // Level 9 lies behind the player, so no badge is due there whatever the kind or the double
        // collection.
        EXPECT_EQ(meta::levelflow::Neighbours().CollectDoubleMultiplier(9, static_cast<int>(c.kind)), 0);
    }
}

TEST_F(CollectSession, TheRunEndsOnTimeAlsoWhenItEndedWhileTheGameWasClosed) {
    Offer(kTwoStages, 1);
    {
        // The inner block ends this listener before the second run, so its single message belongs
        // to the first end.
        Heard heard{"Data_Collect_Close"};
        Play(60);
        // Moves the clock on by the whole length of the run without playing frames. The steps
        // after it let the service's tick notice that the end has passed.
        engine::Time::AddPausedTime(86400);
        Play(3);
        EXPECT_FALSE(Collect().IsOpen());
        EXPECT_FALSE(Saved().popup);
        EXPECT_EQ(heard.Names().size(), 1u);
    }
    // The stages are the same as before, but the end time is a new one, so this counts as a new
    // run and opens.
    Offer(kTwoStages, 1);
    ASSERT_TRUE(Collect().IsOpen());
    engine::Time::AddPausedTime(2 * 86400);
    RestartCollect();
    // Loading does not compare the end time with the clock. A run that ended while the game was
    // closed is still open after the start and closes on the first tick.
    EXPECT_TRUE(Collect().IsOpen()) << "until the clock's next tick";
    Play(2);
    EXPECT_FALSE(Collect().IsOpen());
}

TEST_F(CollectSession, AStagePaidBeforeAKillIsPaidOnce) {
    Offer(kTwoStages);
    Win(45);
    // Read after the win, so the 150 coins of the first stage are already included. Of the 45
    // pieces, 40 filled that stage and 5 went on to the next.
    const int coins = Count(GameDataEnum::CION);
    RestartCollect();  // killed while the reward form played
    EXPECT_EQ(Count(GameDataEnum::CION), coins);
    EXPECT_EQ(Record().index, 1);
    EXPECT_EQ(Record().Num, 5);
    EXPECT_TRUE(Collect().IsOpen());
    // The index and the pieces come back from the save, the progress of the last win does not.
    // There is nothing left for the home page to play again.
    EXPECT_TRUE(Collect().GetCollectionProgress().empty());
    // A win without pieces makes the service look at the stages once more, which must not find the
    // first one unpaid.
    Win(0);
    EXPECT_EQ(Count(GameDataEnum::CION), coins) << "nothing is paid again";
}

}  // namespace

namespace {

/// The home page's collection panel, with the event open.
class CollectPanelSession : public CollectSession {
protected:
    // The event has to be open before the page is shown, and the page has to run for a moment
    // before its panel is looked up in the scene by node name.
    CollectPanelSession() {
        Offer(kTwoStages);
        ShowCollectHomePage();
        Play(0.5);
        panel = engine::Node::FindInScene("panel")->GetComponent<meta::events::MainCollect>();
    }

    std::string Amount() const { return panel->_progressText->text; }
    static bool IsShown(std::string_view form) { return app::UIMgr::GetInstance()->GetCurrentShowUIForm(form) != nullptr; }
    template <class Form>
    static engine::Ref<Form> Shown(std::string_view name) {
        // Gives null both when no form of that name is up and when the form is of another type, so
        // callers assert the result before using it.
        const auto form = app::UIMgr::GetInstance()->GetCurrentShowUIForm(name);
        return form ? engine::Ref<Form>(dynamic_cast<Form*>(form.Get())) : nullptr;
    }

    /// Plays the return home's collection step, noting each amount that the bar's text shows.
    std::vector<std::string> PlayReturn(double seconds) {
        // Begins with the amount shown before the animation starts and then adds an entry only
        // when the text changes. A bar going from 0/40 to 25/40 gives two entries, however many of
        // the 60 frames a second lie between.
        std::vector<std::string> amounts{Amount()};
        app::MessageCenter::SendMessage("Message_Main_Collect_Animation_Start");
        for (long frame = std::lround(seconds * 60); frame > 0; --frame) {
            engine::World::Step();
            if (Amount() != amounts.back()) amounts.push_back(Amount());
        }
        return amounts;
    }

    engine::Ref<meta::events::MainCollect> panel;
};

TEST_F(CollectPanelSession, APanelShowsTheCurrentStageAndOpensTheList) {
    EXPECT_TRUE(panel->GetNode()->ActiveSelf());
    EXPECT_EQ(Amount(), "0/40");
    EXPECT_TRUE(panel->_Prop->ActiveSelf()) << "150 coins are one item";
    home_session::Tap(*panel->GetNode());
    const auto list = Shown<meta::events::CollectUIForm>("CollectUIForm");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->_progressText->text, "0/40");
    EXPECT_EQ(list->_failTitle->text, "Gem Hunt");
    // Opened twice, it keeps one countdown for its clock.
    const int first = list->timeid;
    list->Init();
    EXPECT_EQ(app::TimeMgr::GetInstance()->GetTimer(first), nullptr);
}

TEST_F(CollectPanelSession, AWinThatFillsNoStageMovesTheBarAndGoesOn) {
    Win(25);
    Heard heard{"Message_Main_Collect_End"};
    EXPECT_THAT(PlayReturn(3), ElementsAre("0/40", "25/40"));
    EXPECT_FALSE(IsShown("CollectRewardUIForm"));
    ASSERT_EQ(heard.Names().size(), 1u);
    // The payload tells whether another reward is about to drop in. False lets the way home go on,
    // as no stage was filled.
    EXPECT_FALSE(heard.Payload<bool>(0));
    EXPECT_NEAR(panel->_progress->GetValue(), 25.0f / 40, 1e-4f);
}

TEST_F(CollectPanelSession, AWinThatFillsBothStagesFillsTheBarTwiceShowsOneRewardAndHidesThePanel) {
    Win(35);
    // Plays the first win to its end, so that the panel stands at 35/40 and the next return starts
    // from there.
    PlayReturn(3);
    Win(90);
    Heard heard{"Message_Main_Collect_End", "Data_Collect_Close"};
    EXPECT_THAT(PlayReturn(4), ElementsAre("35/40", "40/40", "80/80"));
    const auto reward = Shown<meta::events::CollectRewardUIForm>("CollectRewardUIForm");
    ASSERT_TRUE(reward);
    // Two filled stages lead to one form with both gifts rather than to two forms in a row.
    EXPECT_EQ(reward->Kinds(), (std::vector<app::GameDataEnum>{app::GameDataEnum::CION, app::GameDataEnum::PLANES}));
    EXPECT_EQ(panel->_progress->GetValue(), 1) << "the last stage stays full";
    home_session::Tap(*reward->_BG);
    Play(2);
    // No counter is on this screen, so the items have nowhere to fly and the form is done at once.
    EXPECT_FALSE(IsShown("CollectRewardUIForm"));
    // The order matters: the event is reported closed first, and the way home goes on after that.
    EXPECT_THAT(heard.Names(), ElementsAre("Data_Collect_Close", "Message_Main_Collect_End"));
    EXPECT_FALSE(panel->GetNode()->ActiveSelf());
}

TEST_F(CollectPanelSession, MergedGiftsAddUpWithoutChangingTheTable) {
    // Gift 501 holds 150 coins and is listed twice, giving 300. The other 300 coins and the single
    // item of kind 11 come from gift 503.
    const app::GiftContent merged = meta::events::CollectRewardUIForm::Merge({501, 501, 503});
    EXPECT_EQ(merged.At(1).num, 600);
    EXPECT_EQ(merged.At(11).num, 1);
    // Merging adds into a new content. Adding into the table's own entry would make later rewards
    // of gift 501 larger.
    EXPECT_EQ(app::GetService<app::GiftConfigureData>()->GetShopExcelData(501)->Content->At(1).num, 150);
}

}  // namespace

namespace {

TEST_F(CollectPanelSession, TheIntroductionFromTheListOnlyClosesOnPlay) {
    home_session::Tap(*panel->GetNode());
    const auto list = Shown<meta::events::CollectUIForm>("CollectUIForm");
    ASSERT_TRUE(list);
    home_session::Tap(*list->_detailed);
    const auto intro = Shown<meta::events::CollectIntroduceUIForm>("CollectIntroduceUIForm");
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->_introduceDescribe->text, "Win new levels and collect these gems. Gather 40 for the next reward!");
    Play(1);
    // Opened from the list, the introduction just closes and uncovers the list again. The level's
    // start form must stay away, because the player was only reading.
    home_session::Tap(*intro->_Play);
    Play(1);
    EXPECT_FALSE(IsShown("CollectIntroduceUIForm"));
    EXPECT_FALSE(IsShown("LevelFrontUIForm"));
    EXPECT_TRUE(IsShown("CollectUIForm"));
}

TEST_F(CollectPanelSession, TheEventsEndClosesAnOpenIntroductionAndLeavesTheQueueAloneOnceItIsClosed) {
    app::ServiceCatalogue::Create("PopUpServices");
    auto& queue = *app::GetService<meta::home::PopUpServices>();
    std::vector<int> opened;
    // Two popups whose callbacks do nothing but note their priority. They do not move the queue
    // on, so each entry in opened comes from a step made by something else.
    for (const int priority : {40, 41})
        queue.AddPopUp(
            {"Test"}, priority, [](const std::string&) { return true; },
            [&opened, priority](const std::string&) { opened.push_back(priority); }, true);
    // Jumps five seconds past the end of the run, whatever time it has left, and then plays long
    // enough for the service to notice.
    const auto runOut = [this] {
        engine::Time::AddPausedTime(Collect().GetSurplusTime() + 5);
        Play(3);
    };

    queue.InitPopUp("Test");
    meta::events::CollectIntroduceUIForm::Open(true);
    Play(1);
    runOut();
    EXPECT_FALSE(Collect().IsOpen());
    EXPECT_FALSE(IsShown("CollectIntroduceUIForm"));
    EXPECT_THAT(opened, testing::ElementsAre(41)) << "an introduction open as its event ends closes and goes on";
    EXPECT_EQ(queue.GetPrepareList(), 1);

    // The next run's end comes while another popup of the queue is up, the introduction long closed.
    Offer(kTwoStages, 1);
    ASSERT_TRUE(Collect().IsOpen());
    runOut();
    EXPECT_FALSE(Collect().IsOpen());
    EXPECT_THAT(opened, testing::ElementsAre(41)) << "a closed introduction moved the queue on";
    EXPECT_EQ(queue.GetPrepareList(), 1);
}

TEST_F(CollectPanelSession, TheBadgeOfARetryShowsTheMultiplierAndTheDoubleCollectionsClock) {
    engine::Templates::Define("BadgeHost: {extends: _ui_form, children: {badge: {extends: _collect_double_label}}}",
                              "badge_host.yaml");
    const auto host = engine::Instantiate(engine::Templates::Require("BadgeHost"));
    Play(0.1);
    const auto badge = host->Find("badge")->GetComponent<meta::events::CollegeDoubleLabel>();
    const auto& results = meta::levelflow::Neighbours().results;
    struct Case {
        app::LevelBtnEnum kind;
        int doubleSeconds;
        bool shown;
        const char* text;
    };
    for (const Case& c : {Case{app::LevelBtnEnum::Normal, 0, false, ""}, Case{app::LevelBtnEnum::Hard, 0, true, "×2"},
                          Case{app::LevelBtnEnum::Hard, 600, true, "×4"}, Case{app::LevelBtnEnum::Normal, 600, true, "×2"}}) {
        SCOPED_TRACE(c.text);
        // Adds the difference between the wanted and the held seconds, so each row starts with
        // exactly its own amount. Going from 0 to 600 adds 600, and staying at 600 adds nothing.
        Inventory().AddData(app::GameDataEnum::COLLECT_DOUBLE, c.doubleSeconds - Count(app::GameDataEnum::COLLECT_DOUBLE),
                            "test");
        // Emptied before each row, so a text left over from the row before cannot pass for the new
        // one.
        badge->_Double->text = "";
        results.CollegeDoubleLabelInit(badge->GetNode(), 10, c.kind);
        EXPECT_EQ(badge->GetNode()->ActiveSelf(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(badge->_Double->text, c.text);
        // The clock belongs to the double collection alone. A hard level without it shows ×2 and
        // no clock, while a normal level with it shows the same ×2 with one.
        EXPECT_EQ(badge->_clock->ActiveSelf(), c.doubleSeconds > 0);
    }
}

}  // namespace

namespace {

TEST_F(CollectPanelSession, ARewardClosedByTheBackKeyStillLetsTheWayHomeGoOn) {
    int done = 0;
    const auto reward = app::UIMgr::GetInstance()->ShowUIForms<meta::events::CollectRewardUIForm>();
    ASSERT_TRUE(reward);
    reward->Init(nullptr, {}, std::vector<int>{501, 502}, [&done] { ++done; });
    Play(0.5);
    // Closes the form without the tap that sends the items flying. The callback must still run,
    // and just once, since the home page waits for it before going on.
    reward->OnClose();
    Play(0.5);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(IsShown("CollectRewardUIForm"));
}

TEST_F(CollectPanelSession, ARewardClosedByTheBackKeyBeforeItFliesStillTellsItsCounters) {
    const auto reward = app::UIMgr::GetInstance()->ShowUIForms<meta::events::CollectRewardUIForm>();
    ASSERT_TRUE(reward);
    reward->Init(nullptr, {}, std::vector<int>{501}, [] {});
    Play(0.5);
    // The coins were granted without a word, for the counter to count them up as they land.
    Heard heard{"Message_Updata_Data_Gold"};
    reward->OnClose();
    Play(0.5);
    ASSERT_EQ(heard.Names().size(), 1u) << "nothing flies, so the coin counter would keep the old amount";
    // The payload is the total now held and not the gain, so a counter can take it over as it is.
    EXPECT_EQ(heard.Payload<int>(0), Count(app::GameDataEnum::CION));
}

}  // namespace

namespace {

TEST_F(CollectPanelSession, AWinThatFillsOneStageShowsItsRewardThenDropsInTheNextAndMovesOn) {
    // Of the 45 pieces, 40 fill the first stage and the other 5 stay in the second, which needs
    // 80.
    Win(45);
    Heard heard{"Message_Main_Collect_End"};
    std::vector<std::string> amounts = PlayReturn(3);
    const auto reward = Shown<meta::events::CollectRewardUIForm>("CollectRewardUIForm");
    ASSERT_TRUE(reward) << "the one gift flies in from the panel";
    // The bar is already emptied for the next stage while the reward form is up. Its text changes
    // to 5/80 only after the form has been tapped away.
    EXPECT_EQ(panel->_progress->GetValue(), 0) << "the bar starts the next stage";
    home_session::Tap(*reward->_BG);
    // Goes on noting amounts in the same list for four more seconds, so the check below sees the
    // whole sequence from before the return to its end.
    for (int frame = 0; frame < 4 * 60; ++frame) {
        engine::World::Step();
        if (Amount() != amounts.back()) amounts.push_back(Amount());
    }
    EXPECT_THAT(amounts, ElementsAre("0/40", "40/40", "5/80"));
    EXPECT_FALSE(IsShown("CollectRewardUIForm"));
    ASSERT_EQ(heard.Names().size(), 2u);
    // Two messages for one return: true when the next reward drops in, then false when the panel
    // has finished.
    EXPECT_TRUE(heard.Payload<bool>(0)) << "the next reward drops in";
    EXPECT_FALSE(heard.Payload<bool>(1)) << "then the way home goes on";
    EXPECT_NEAR(panel->_progress->GetValue(), 5.0f / 80, 1e-4f);
    EXPECT_TRUE(panel->_rewardParent->GetNode()->ActiveSelf());
    EXPECT_TRUE(panel->GetNode()->ActiveSelf());
}

/// The stage numbers whose rows have their middle in the list's view, from the foot of the view up.
std::vector<std::string> StagesInView(const meta::events::CollectUIForm& list) {
    // The parent of the sliding list is the window it is seen through, so its screen rectangle is
    // the visible area.
    const engine::Rect view = engine::Pointer::ScreenRect(*list._SlideList->Parent());
    std::vector<std::pair<float, std::string>> rows;
    for (const auto& row : list._SlideList->GetComponentsInChildren<meta::events::CollectItem>()) {
        // Rows that are switched off still have a position and could lie inside the view by
        // chance, so they are left out.
        if (!row->GetNode()->ActiveInHierarchy()) continue;
        const engine::Vec2 middle = engine::Pointer::ScreenRect(*row->GetNode()).Center();
        if (view.Contains(middle)) rows.emplace_back(middle.y, row->_text->text);
    }
    // Pairs compare by their first member, so this puts the rows in the order of their height on
    // the screen, whatever order the nodes have.
    std::ranges::sort(rows);
    std::vector<std::string> stages;
    for (const auto& [y, stage] : rows) stages.push_back(stage);
    return stages;
}

TEST_F(CollectPanelSession, TheListOpensWithTheCurrentStageInTheMiddleAndNeverPastItsEnds) {
    // Twelve stages of 130 each under a view of 660: five rows in view, the current stage in the middle. Near either
    // end the list stops at its first or last row instead of showing empty space beyond it.
    struct Case {
        int index;
        std::vector<std::string> inView;
    };
    // The index counts from 0 and the stage texts from 1. Index 7 is stage 8, in the middle of 6
    // to 10. For index 10 the middle would ask for stages 9 to 13, so the list stops at 8 to 12.
    const std::vector<Case> cases{
        {0, {"1", "2", "3", "4", "5"}},
        {2, {"1", "2", "3", "4", "5"}},
        {3, {"2", "3", "4", "5", "6"}},
        {7, {"6", "7", "8", "9", "10"}},
        {10, {"8", "9", "10", "11", "12"}},
        {11, {"8", "9", "10", "11", "12"}},
    };
    // Writes the record straight into the save and has the service load it, which allows any
    // current stage without winning up to it. The end lies an hour ahead, so the run does not
    // close while the list is looked at.
    const auto open = [this](int index) {
        app::DataMgr::SaveObjectData(
            CollectActivityServices::kSaveKey,
            meta::events::CollectActivityDate{.id = 3, .collectActivityEnum = CollectActivityEnum::Open, .index = index,
                                              .EndTime = Now() + TimeSpan::FromSeconds(3600),
                                              .tabulation = std::vector<int>(12, 31)});
        Collect().Init();
        const auto list = app::UIMgr::GetInstance()->ShowUIForms<meta::events::CollectUIForm>();
        list->Init();
        Play(0.5);
        return list;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const auto list = open(c.index);
        ASSERT_TRUE(list);
        EXPECT_EQ(StagesInView(*list), c.inView);
        list->CloseUIForm(nullptr);
        Play(0.5);
    }

    // Scrolled by hand from the first stage to the last and back, the rows follow the view.
    const auto list = open(0);
    ASSERT_TRUE(list);
    const engine::Vec3 foot = list->_SlideList->LocalPosition();
    // The twelve rows take 12 * 130 = 1560 and the view shows 660, so moving by the difference of
    // 900 goes exactly from one end of the list to the other.
    list->_SlideList->SetLocalPosition({foot.x, foot.y - 900, 0});
    Play(0.5);
    EXPECT_EQ(StagesInView(*list), (std::vector<std::string>{"8", "9", "10", "11", "12"}));
    // Going back to the start checks the other direction as well: the rows must show the first
    // stages again and not keep the texts of the last ones.
    list->_SlideList->SetLocalPosition(foot);
    Play(0.5);
    EXPECT_EQ(StagesInView(*list), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(CollectPanelSession, AListOfOneStageShowsOnlyTheFirstRoad) {
    // A run of one stage, as a save from an earlier run holds it.
    app::DataMgr::SaveObjectData(CollectActivityServices::kSaveKey,
                                 meta::events::CollectActivityDate{.id = 3, .collectActivityEnum = CollectActivityEnum::Open,
                                                                   .EndTime = Now() + TimeSpan::FromSeconds(3600),
                                                                   .tabulation = {31}});
    Collect().Init();
    const auto list = app::UIMgr::GetInstance()->ShowUIForms<meta::events::CollectUIForm>();
    list->Init();
    Play(0.5);
    const auto row = list->_SlideList->GetComponentInChildren<meta::events::CollectItem>();
    ASSERT_TRUE(row);
    // The single stage is both the first and the last, so the road pieces that would join it to
    // neighbours stay hidden and the one for the first row is shown.
    EXPECT_TRUE(row->_progress3->ActiveSelf());
    EXPECT_FALSE(row->_progress1->ActiveSelf());
    EXPECT_FALSE(row->_progress2->ActiveSelf());
    EXPECT_FALSE(row->_lock->ActiveSelf()) << "the current stage is open";
    EXPECT_FALSE(row->_tick->ActiveSelf());
}

}  // namespace
