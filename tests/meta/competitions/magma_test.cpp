/*
 * Follows the magma challenge from the draw of its winners through seven wins or a loss to its
 * screens and its icon. The rule tests send enter, win and fail messages and compare the record in
 * memory with the saved one, restarting the game where a kill must not change the outcome. The
 * screen tests fix the curve of remaining players first, then show a form, let its animation play
 * and tap it as a player would. Callbacks passed to a form stand for the popup queue, which may go
 * on only once the last screen of a chain has closed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ui/head_item.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/item_show.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"
#include "../home_host.h"
#include "magma_session.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace {

using meta::competitions::MagmaActivityServices;
using meta::competitions::MagmaEntrance;
using meta::competitions::MagmaHeadItem;
using meta::competitions::MagmaRewardUIForm;
using meta::competitions::MagmaUIForm;
using testing::ElementsAre;
using testing::Each;

/// A curve whose counts are easy to follow: 36 stand after three wins, 4 after six, 10 win.
const std::vector<int> kCurve = {100, 58, 51, 36, 31, 23, 4, 10};

class MagmaChallenge : public MagmaSession {
protected:
    static engine::Ref<MagmaUIForm> Progress(Result mode, std::function<void()> action = nullptr) {
        const auto form = app::UIMgr::GetInstance()->ShowUIForms<MagmaUIForm>();
        // The form is shown first and filled by Init afterwards; `mode` picks the plain view, the
        // win or the loss.
        form->Init(std::move(action), mode);
        return form;
    }
    // A missing text reads as empty, so a comparison fails instead of crashing.
    static std::string Text(const engine::Ref<engine::Text>& text) { return text ? text->text.Get() : ""; }
    static void Tap(const engine::Node& node) {
        // Measured once before the press, so the release lands on the same point even if the node
        // moves in between. Press and release each get a frame of their own to be noticed.
        const engine::Vec2 at = engine::Pointer::ScreenRect(node).Center();
        engine::Input::Press(at);
        engine::World::Step();
        engine::Input::Release(at);
        engine::World::Step();
    }
};

// ---- the run ----

TEST(MagmaCurve, FallsByTheDrawnSharesAndPaysTheWinnersShare) {
    // Entry n is the number of players standing after n wins: 100 at the start and, after the
    // seventh, the winners passed in.
    EXPECT_THAT(MagmaActivityServices::Curve(10, 0.08f, 0.09f, 0.17f), ElementsAre(100, 58, 51, 36, 31, 23, 17, 10));
    EXPECT_THAT(MagmaActivityServices::Curve(120, 0.08f, 0.09f, 0.17f), Each(testing::Ge(100)))
        << "more winners than players leave nobody to fall";
    // The pot of 10,000 is divided in whole coins, so seven winners get 1428 each and 4 coins are
    // left over. Zero or fewer winners give 0 instead of a division by zero.
    const struct {
        int winners, coins;
    } shares[] = {{10, 1000}, {7, 1428}, {1, 10000}, {3, 3333}, {0, 0}, {-2, 0}};
    for (const auto& share : shares)
        EXPECT_EQ(MagmaActivityServices::PotShare(share.winners), share.coins) << share.winners << " winners";
}

TEST_F(MagmaChallenge, TheWinnersAreDrawnByTheFirstRunningSumAtLeastTheDraw) {
    // The running sums are 1 and 2. Whole draws below the total of 2 are 0 or 1, and the first row
    // already covers both, so 20 never comes up.
    UseWinners("10,1\n20,1\n");
    for (int draw = 0; draw < 40; ++draw) EXPECT_EQ(Magma().FallingNumberOfPeople().back(), 10);
    // With the unreadable key left out, the total is 0 and so is the draw. The sum 0 is at least
    // 0, so the row is still picked despite its weight.
    UseWinners("zero,5\n0,0\n");
    const std::vector<int> nobody = Magma().FallingNumberOfPeople();
    // Checked first, since front and back need a filled list.
    ASSERT_EQ(nobody.size(), 8u);
    EXPECT_EQ(nobody.back(), 0) << "a key that is no number takes no part; the row 0 is picked at a draw of 0";
    EXPECT_EQ(nobody.front(), 100);
}

TEST_F(MagmaChallenge, IsOfferedOncePerWindowFromItsLevelAndAfterACoolDown) {
    ReachLevel(20);
    EXPECT_FALSE(Magma().IsOpen()) << "below the opening level";
    ReachLevel(30);
    ASSERT_TRUE(Magma().IsOpen());
    Magma().Open();
    EXPECT_EQ(Record().magmaActivityEnum, State::Join);
    EXPECT_EQ(Record().EndDateTime, app::DateTime::FromParts(2026, 12, 29, 20, 0, 0, app::DateTime::Kind::Utc));
    EXPECT_EQ(Record().Falling.size(), 8u);
    Magma().Join();
    // The rivals' avatars are in the record once the player joins.
    EXPECT_EQ(Record().magmaActivityHaed.size(), 50u);
    Magma().End();
    EXPECT_FALSE(Magma().IsOpen()) << "the same window offers no second run";
    // From 02:00 this passes 18 hours and a minute, to 20:01, just beyond the window's end. The
    // next end is therefore a full day later.
    Later(kUntilEnd + 60);
    EXPECT_TRUE(Magma().IsOpen()) << "the next window offers one";
    Magma().Open();
    EXPECT_EQ(Record().EndDateTime, app::DateTime::FromParts(2026, 12, 30, 20, 0, 0, app::DateTime::Kind::Utc));
}

TEST_F(MagmaChallenge, SevenWinsPayTheShareAtOnceAndOnlyOnceThoughTheGameIsKilled) {
    // Set before the offer, because Open draws the curve and with it the number of winners.
    UseWinners("7,1\n");
    OfferAndJoin();
    const int before = Coins();
    for (int win = 1; win <= 6; ++win) Win();
    EXPECT_EQ(Record().level, 6);
    EXPECT_EQ(Coins(), before);
    Win(false);
    EXPECT_EQ(Record().level, 6) << "an older level does not count";
    Win();
    EXPECT_EQ(Record().level, 7);
    // 10,000 / 7 gives 1428, paid with the seventh win itself and not by a screen.
    EXPECT_EQ(Coins(), before + 1428);
    EXPECT_EQ(Saved().magmaActivityVictoryOrFailEnum, Result::Victory);
    // Killed before the winners' screen: the next start ends the run, and pays nothing more.
    RestartMagma();
    EXPECT_EQ(Coins(), before + 1428);
    EXPECT_EQ(Record().magmaActivityEnum, State::None);
    EXPECT_EQ(Saved().level, 0);
    // A second start shows that the ended run was saved as ended and cannot pay later either.
    RestartMagma();
    EXPECT_EQ(Coins(), before + 1428);
}

TEST_F(MagmaChallenge, NobodyLeftToShareWithPaysNothing) {
    UseWinners("0,1\n");
    OfferAndJoin();
    const int before = Coins();
    for (int win = 1; win <= 7; ++win) Win();
    // The run still counts up to its last step; only the payment is empty.
    EXPECT_EQ(Record().level, 7);
    EXPECT_EQ(Coins(), before);
}

TEST_F(MagmaChallenge, AKilledPlayOfTheNewestLevelDropsOutAtTheNextStart) {
    OfferAndJoin();
    Win();
    Win();
    // Entering the newest level writes the loss in advance, and a win later takes it back. A kill
    // during play therefore counts as a loss without any code having to run at that moment.
    Enter();
    EXPECT_EQ(Saved().magmaActivityVictoryOrFailEnum, Result::Fail) << "saved as a loss before the play";
    // The run as it stood before the level is kept aside, with its two wins.
    EXPECT_EQ(Magma()._oldMagmaActivityData.level, 2);
    RestartMagma();
    EXPECT_EQ(Record().magmaActivityEnum, State::Fail);
    EXPECT_EQ(Record().level, 0);
    // The cool-down is half an hour from the new start; the 2 s allow for the time the start
    // itself takes.
    EXPECT_NEAR((Record().CDDateTime - Utc()).TotalSeconds(), 1800, 2);
}

TEST_F(MagmaChallenge, ALossCoolsDownWhileTheWindowLastsAndEndsTheRunOtherwise) {
    const struct {
        double at;  ///< seconds after the start
        // At 02:00 the cool-down ends at 02:30, inside the window, so the run waits. Ten minutes
        // before the end it would last until 20:20, past 20:00, so the run is over.
        State after;
    } losses[] = {{0, State::Fail}, {kUntilEnd - 600, State::None}};
    for (const auto& loss : losses) {
        // An empty record also forgets that this window was already used, so the second case can
        // be offered a run in it.
        Record() = {};
        Later(loss.at);
        OfferAndJoin();
        Win();
        Lose(false);
        EXPECT_EQ(Record().magmaActivityEnum, State::Open) << "an older level lost changes nothing";
        Lose();
        EXPECT_EQ(Record().magmaActivityEnum, loss.after) << loss.at;
        EXPECT_EQ(Record().level, 0);
    }
}

TEST_F(MagmaChallenge, TheCoolDownReopensTheSameRunAndTheWindowsEndClosesIt) {
    OfferAndJoin();
    const std::vector<int> curve = Record().Falling;
    Lose();
    ASSERT_EQ(Record().magmaActivityEnum, State::Fail);
    EXPECT_FALSE(Magma().IsOpen());
    Later(1800);
    // Back at the join step, with the earlier curve and no new draw.
    EXPECT_EQ(Record().magmaActivityEnum, State::Join);
    // The saved copy still says Fail.
    EXPECT_EQ(Saved().magmaActivityEnum, State::Fail) << "the timer's change is not saved";
    EXPECT_EQ(Record().Falling, curve);
    // Another 18 hours lead past 20:00, and the waiting run closes without any call from the test.
    Later(kUntilEnd);
    EXPECT_EQ(Record().magmaActivityEnum, State::None);
}

TEST_F(MagmaChallenge, FillsTheHooksOfTheQueueTheReturnHomeAndTheWarnings) {
    const auto& hooks = meta::levelflow::Neighbours();
    // Fatal, because the hooks below act on an offer that must exist.
    ASSERT_TRUE(hooks.homeQueue.magmaIsOpen());
    hooks.homeQueue.magmaOpen();
    bool closed = false;
    hooks.homeQueue.showMagmaStart([&closed] { closed = true; });
    EXPECT_TRUE(IsShown("MagmaStartUIForm"));
    app::UIMgr::GetInstance()->GetCurrentShowUIForm("MagmaStartUIForm")->OnClose();
    EXPECT_TRUE(closed) << "closing the offer moves the queue on";
    Magma().Join();
    Win();
    // The hooks hand out the state as a plain number; 2 is the running state that Join sets.
    EXPECT_EQ(hooks.homeQueue.magmaState(), 2);
    EXPECT_EQ(hooks.homeQueue.magmaLevel(), 1);
    EXPECT_EQ(hooks.results.MagmaLevel(), 1);
    Enter();
    // Entering has already put a loss into the record, so this hook has to answer from the run
    // kept aside.
    EXPECT_EQ(hooks.homeQueue.magmaOldState(), 2);
}

// ---- the progress screen ----

TEST_F(MagmaChallenge, PlainViewShowsTheCountersAndTheAvatarsOfTheRunsLedge) {
    OfferAndJoin();
    // Replaced after joining, since the offer draws a curve of its own.
    Record().Falling = kCurve;
    for (int win = 0; win < 3; ++win) Win();
    const auto form = Progress(Result::None);
    Play(0.5);
    EXPECT_EQ(Text(form->_LevelNum), "3/7");
    EXPECT_EQ(Text(form->_PlayerNum), "36/100");
    // Far fewer avatars than the 36 players still standing: the ledge shows a sample.
    EXPECT_EQ(form->HeadItems().size(), 9u);
    EXPECT_FALSE(form->_TapToContinue->ActiveSelf());
    Tap(*form->_Background);
    EXPECT_TRUE(IsShown("MagmaUIForm")) << "only the close button closes the plain view";
    // Sets the level directly and fills the same form again; entry 6 of the curve is 4.
    Record().level = 6;
    form->Init(nullptr, Result::None);
    EXPECT_EQ(form->HeadItems().size(), 4u) << "with four left standing, four show";
}

TEST_F(MagmaChallenge, AWinHopsTheSurvivorsUpAndDropsTheLastOnes) {
    OfferAndJoin();
    // The first win takes the field from 100 to 30, the second from 30 to 8.
    Record().Falling = {100, 30, 8, 6, 5, 5, 5, 5};
    const struct {
        int fall;
    } wins[] = {{3}, {2}};
    for (const auto& win : wins) {
        Win();
        bool closed = false;
        const auto form = Progress(Result::Victory, [&closed] { closed = true; });
        // A copy taken before the animation, so avatars that drop out of the form's list can still
        // be counted.
        const std::vector<engine::Ref<engine::Node>> heads = form->HeadItems();
        Play(2.5);
        int fallen = 0;
        // An avatar's effect is switched on when it falls, which makes it the sign to count.
        for (const auto& head : heads) fallen += head->GetComponent<MagmaHeadItem>()->_effect->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(fallen, win.fall);
        EXPECT_EQ(Text(form->_LevelNum), std::to_string(Record().level) + "/7");
        // The tap closes the screen, so the second win starts with a fresh one.
        Tap(*form->_Background);
        EXPECT_TRUE(closed);
    }
}

TEST_F(MagmaChallenge, TheSeventhWinLeadsToTheWinnersWhoseClosingEndsTheRun) {
    UseWinners("3,1\n");
    OfferAndJoin();
    for (int win = 0; win < 7; ++win) Win();
    bool closed = false;
    const auto form = Progress(Result::Victory, [&closed] { closed = true; });
    // The wait for the winners' screen grows with the avatars, 0.2 s for each. With nine of them
    // it is still missing after about 2.7 s and has to be there by 3.0 s.
    const int n = static_cast<int>(form->HeadItems().size());
    Tap(*form->_Background);
    EXPECT_TRUE(IsShown("MagmaUIForm")) << "the tap waits for the winners' screen";
    Play(n * 0.2 + 0.9);
    EXPECT_FALSE(IsShown("MagmaRewardUIForm"));
    Play(0.3);
    ASSERT_TRUE(IsShown("MagmaRewardUIForm"));
    EXPECT_FALSE(IsShown("MagmaUIForm"));
    EXPECT_FALSE(closed) << "the caller goes on when the winners' screen closes";
    // Fetches the form that is already open; Init is not called again, so the callback handed on
    // to it stays.
    const auto reward = app::UIMgr::GetInstance()->ShowUIForms<MagmaRewardUIForm>();
    Play(1.5);
    EXPECT_EQ(reward->Coins(), 3333);
    EXPECT_EQ(reward->_GeneralRewardItem->text->text, "3333");
    // Three winners less the player leave two.
    EXPECT_EQ(reward->_YouWin2->GetComponentInChildren<engine::Text>()->text, "Other winners: 2");
    int rivals = 0;
    for (const auto& head : reward->_HeadItemList) rivals += head->GetNode()->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(rivals, 2) << "as many faces as the text counts";
    reward->OnClose();
    EXPECT_TRUE(closed);
    EXPECT_EQ(Record().magmaActivityEnum, State::None);
}

TEST_F(MagmaChallenge, LeavingTheSeventhWinByTheBackKeyStillEndsTheRun) {
    OfferAndJoin();
    for (int win = 0; win < 7; ++win) Win();
    const int coins = Coins();
    // Closes the form directly, before the winners' screen has come up. The coins were paid with
    // the seventh win, so only the end of the run is left to do.
    Progress(Result::Victory)->OnClose();
    EXPECT_EQ(Record().magmaActivityEnum, State::None);
    Win();
    EXPECT_EQ(Record().level, 0) << "no win counts past the seventh";
    EXPECT_EQ(Coins(), coins);
}

TEST_F(MagmaChallenge, ALossDropsThePlayerAndCrumblesTheLedgeUnderThem) {
    OfferAndJoin();
    Record().Falling = kCurve;
    Win();
    Win();
    bool closed = false;
    Lose();
    const auto form = Progress(Result::Fail, [&closed] { closed = true; });
    // The record is already back at level 0; the screen takes its two wins from the run kept aside
    // before the loss.
    EXPECT_EQ(Text(form->_LevelNum), "2/7") << "the screen starts from the run as it was";
    EXPECT_TRUE(form->_BG2->ActiveSelf());
    const std::vector<engine::Ref<engine::Node>> heads = form->HeadItems();
    Play(2.5);
    // The first three avatars fall and the fourth stays on the ledge.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(heads[i]->GetComponent<MagmaHeadItem>()->_effect->ActiveSelf()) << i;
    EXPECT_FALSE(heads[3]->GetComponent<MagmaHeadItem>()->_effect->ActiveSelf());
    // The ledges count from zero, so index 1 is the one reached with the second win.
    EXPECT_TRUE(form->_rock[1]->_Effect->ActiveSelf()) << "the second win's ledge crumbles";
    Tap(*form->_Background);
    EXPECT_TRUE(closed);
}

TEST_F(MagmaChallenge, ARivalsAvatarFromTheSaveNamesOnlyAvatarPictures) {
    OfferAndJoin();
    // Neither text names an avatar picture, so the default head and the normal frame take their
    // place. The entry after it has proper names and keeps its own.
    Record().magmaActivityHaed[1] = {.sprite = "../../Texture/Shop/Item9", .headRect = "Texture/Other"};
    Record().magmaActivityHaed[2] = {.sprite = "head3", .headRect = "headRect2"};
    const auto form = Progress(Result::None);
    // Avatar i on the screen belongs to entry i of the record.
    const auto avatar = [&form](int i) { return form->HeadItems()[i]->GetComponent<MagmaHeadItem>()->_HeadItem; };
    EXPECT_EQ(avatar(1)->_Head->sprite, app::HeadItem::HeadSprite(app::HeadItem::kDefaultHead));
    EXPECT_EQ(avatar(1)->_HeadRect->sprite, app::HeadItem::HeadSprite(app::HeadItem::kNormalFrame));
    EXPECT_EQ(avatar(2)->_Head->sprite, app::HeadItem::HeadSprite("head3"));
    EXPECT_EQ(avatar(2)->_HeadRect->sprite, app::HeadItem::HeadSprite(app::HeadItem::kVipFrame));
}

// ---- the icon and the smaller screens ----

TEST_F(MagmaChallenge, TheIconFollowsTheRunAndOpensItsScreen) {
    engine::Templates::Define(R"(
MagmaHomeColumn:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children: {magma: {extends: _magma_entrance}}
)",
                              "magma_home_column.yaml");
    app::UIMgr::GetInstance()->AddFormPath("MagmaHomeColumn", "MagmaHomeColumn");
    const auto column = app::UIMgr::GetInstance()->ShowForm("MagmaHomeColumn");
    // The icon follows the run in its own update, so each change needs a few frames before it can
    // be checked.
    Play(0.1);
    const auto icon = column->GetNode()->Find("magma")->GetComponent<MagmaEntrance>();
    EXPECT_FALSE(icon->_Entrance->ActiveSelf()) << "no run, no icon";
    Magma().Open();
    Play(0.1);
    EXPECT_TRUE(icon->_Entrance->ActiveSelf());
    EXPECT_TRUE(icon->_numberbg->ActiveSelf()) << "the badge while the run waits";
    EXPECT_FALSE(icon->_scheduleBG->ActiveSelf());
    Tap(*icon->_Entrance);
    EXPECT_TRUE(IsShown("MagmaStartUIForm"));
    app::UIMgr::GetInstance()->GetCurrentShowUIForm("MagmaStartUIForm")->OnClose();
    Magma().Join();
    for (int win = 0; win < 3; ++win) Win();
    Play(0.1);
    EXPECT_FALSE(icon->_numberbg->ActiveSelf());
    EXPECT_TRUE(icon->_scheduleBG->ActiveSelf());
    // The bar runs from 0.1 to 0.9 instead of 0 to 1: three of seven wins give 0.1 + 0.8 * 3 / 7,
    // about 0.443.
    EXPECT_NEAR(icon->_schedule->fillAmount, 0.1f + 0.8f * 3 / 7, 1e-5);
    Lose();
    Play(1.1);
    // A little over a second of the 30 minutes has gone. The prefix accepts 29:50 to 29:59, so the
    // exact frame does not matter.
    EXPECT_TRUE(icon->_Timing->text->starts_with("29:5")) << icon->_Timing->text.Get() << ": the cool-down's countdown";
    Tap(*icon->_Entrance);
    EXPECT_TRUE(IsShown("MagmaFailUIForm"));
}

TEST_F(MagmaChallenge, StartingFromTheOfferHandsItsCallbackOnToTheProgressScreen) {
    std::vector<std::string> sounds;
    // The listener writes into a local list, which is why it is taken off again before the test
    // ends.
    app::ui_links::SetUISoundListener([&sounds](std::string_view name) { sounds.emplace_back(name); });
    Magma().Open();
    int continued = 0;
    const auto start = app::UIMgr::GetInstance()->ShowUIForms<meta::competitions::MagmaStartUIForm>();
    start->Init([&continued] { ++continued; });
    Tap(*start->_play);
    EXPECT_EQ(Record().magmaActivityEnum, State::Open);
    ASSERT_TRUE(IsShown("MagmaJoinUIForm"));
    // Starting the run is not the end of the chain: the callback moves on to the join screen and
    // must not have run yet.
    EXPECT_EQ(continued, 0);
    const auto join = app::UIMgr::GetInstance()->ShowUIForms<meta::competitions::MagmaJoinUIForm>();
    Play(1.5);
    // The count reaches the full field within 1.5 s; the avatars need the two seconds after it to
    // appear.
    EXPECT_EQ(join->_NumberPeopleTxt->text, "100/100");
    Play(2);
    for (int i = 0; i < join->_HeadItems->ChildCount(); ++i) EXPECT_TRUE(join->_HeadItems->Child(i)->ActiveSelf()) << i;
    Tap(*join->_TapToCintinue);
    ASSERT_TRUE(IsShown("MagmaUIForm"));
    EXPECT_EQ(continued, 0);
    const auto progress = app::UIMgr::GetInstance()->ShowUIForms<MagmaUIForm>();
    Tap(*progress->_Close);
    // Exactly once, at the last of the three screens, so the queue does not move on twice.
    EXPECT_EQ(continued, 1);
    app::ui_links::SetUISoundListener(nullptr);
    EXPECT_EQ(std::ranges::count(sounds, "UI_Btn"), 3) << "play, the tap to go on and the close each click";
}

TEST_F(MagmaChallenge, TheRulesHideTheVolcanoUntilTheirTap) {
    OfferAndJoin();
    const auto form = Progress(Result::None);
    Tap(*form->_Introduce);
    EXPECT_TRUE(IsShown("MagmaTutorialUIForm"));
    // The progress screen is hidden and not closed, so it keeps its state and callback and can
    // come back after the tap.
    EXPECT_FALSE(form->GetNode()->ActiveSelf());
    const auto rules = app::UIMgr::GetInstance()->ShowUIForms<meta::competitions::MagmaTutorialUIForm>();
    Play(0.5);
    Tap(*rules->_TapToCintinue);
    EXPECT_FALSE(IsShown("MagmaTutorialUIForm"));
    EXPECT_TRUE(form->GetNode()->ActiveSelf());
}

}  // namespace
