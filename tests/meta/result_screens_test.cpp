/*
 * Drives the popups that follow a won, lost or abandoned level as a player would, and checks what
 * each choice does to lives, coins, boosters, the message bus and the set of shown forms. A
 * typical test sets the highest level reached, records a play with `PlayLevel`, opens a form with
 * `Popup`, fills it with the form's own `Init` and then taps widgets by path. Service hooks, saved
 * data and warnings are process-wide state that a form reads while it is filled or tapped, so they
 * are changed before the call that should see them. `Retry` and `ContinueWarning` build on the
 * common fixture with a prepared level.
 */
#include <gtest/gtest.h>

#include "app/ui/format_text.h"
#include "core/controller/manager.h"
#include "engine/assets/picture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "meta/events/daily/third_order_activity_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/level_quit_ui_forms.h"
#include "meta/levelflow/screens/level_win_ui_form.h"
#include "meta/levelflow/screens/result_popups.h"
#include "result_screens_session.h"
#include "support/log_capture.h"

namespace {

using meta::levelflow::EliminateFailData;
using meta::levelflow::EliminateGameFinishData;
using meta::levelflow::LevelCoinWinUIForm;
using meta::levelflow::LevelQuitUIForm;
using meta::levelflow::LevelRestartUIForm;
using meta::levelflow::LevelStrategyEndEnum;
using meta::levelflow::LevelWinUIForm;
using meta::levelflow::ThirdOrderFillUIForm;
using meta::levelflow::ThirdOrderQuitUIForm;
namespace levelflow = meta::levelflow;

/// The shipped common table lets the game play its first three levels by itself.
constexpr int kMandatory = 3;
// Beyond the mandatory levels. Reaching exactly this level makes it the newest one; reaching a
// higher one, such as `kLaterLevel + 5`, makes it an old level played again.
constexpr int kLaterLevel = 20;
// Seconds, passed as the amount when an unlimited kind is added to the inventory.
constexpr int kHourOfUnlimitedLives = 3600;

// Shared steps of the tests. They change the play's record and the saved data directly, so a popup
// can be tested without playing a level to its end; a board exists behind it only where a test
// calls `ShowBoard`.
class ResultScreens : public ResultScreensSession {
protected:
    /// A popup opened over the level in play, once its opening has played.
    template <class T>
    static engine::Ref<T> Popup(std::string_view name) {
        // `Open` hands the form back while its opening still runs, so time must pass before
        // widgets are tapped or measured. Filling the form is left to the caller, because the
        // `Init` arguments differ from form to form.
        const auto form = Open<T>(name);
        Play(0.6);
        return form;
    }
    // Writes the record that entering a level would leave, without entering one. Call it after
    // `ReachLevel`, since it compares the level with the highest one reached.
    static void PlayLevel(int level, app::LevelBtnEnum kind = app::LevelBtnEnum::Normal) {
        ThisPlay().InLevel = level;
        ThisPlay().LevelEnum = kind;
        // With level 20 reached, playing 20 is a new level; with 25 reached, playing 20 is not.
        // The quit and give-up tests see this flag again as `ClearanceNewLevel`.
        ThisPlay().InNewLevel = level == Levels().CurrentMaxLevel();
        ThisPlay().IsInLevel = true;
        // The counters of a fresh attempt. The coin counter starts at 1 and goes up with each paid
        // continue, and it selects the price row: at 2 the second row applies.
        ThisPlay().CoinResurrec = 1;
        ThisPlay().ADResurrec = 0;
    }
    /// The coin level 16 won, its result screen opened over it; the coins not yet paid.
    static engine::Ref<LevelCoinWinUIForm> WinTheCoinLevel() {
        // Level 17 has to be the highest, because the win of 16 has already moved the player on
        // when the result screen opens.
        ReachLevel(17);
        PlayLevel(16, app::LevelBtnEnum::GoldLevels);
        return Popup<LevelCoinWinUIForm>("LevelCoinWinUIForm");
    }
    static void BackKey() {
        // Goes through the UI manager as the real key does, not through a close button, so a form
        // can refuse it. The time played afterwards lets a form that did accept the key disappear
        // before a test looks at what is shown.
        app::UIMgr::GetInstance()->ReturnKeyCloseUIForm();
        Play(0.3);
    }
    static void RunOutOfLives() {
        // Replaces the whole life record: no lives, no unlimited time, and a clock that starts now
        // so that no waiting time has built up. Tests call this with a popup already open to show
        // that lives are looked up at the tap, not remembered from the opening.
        app::DataMgr::SaveObjectData(app::GameData::kLifeKey,
                                     app::LifeData{.num = 0, .tiem = Now(), .UnlimitedTime = {}});
    }
};

// ---- winning ----

TEST_F(ResultScreens, WinningOneOfTheFirstLevelsEntersTheNextAtOnceWithoutALife) {
    ReachLevel(kMandatory);  // level 2 was just won
    PlayLevel(kMandatory - 1);
    // `PlayLevel` has just set this to false, because it compares 2 with the highest level, which
    // the win already raised to 3. The level was new when it was played, so the flag is put right
    // by hand.
    ThisPlay().InNewLevel = true;
    // The listener has to exist before the tap, or the messages sent during it would be missed.
    Heard heard{"Message_Map_Specified_Level_Avatar", "Message_Update_Enter_Game"};
    const auto win = Popup<LevelWinUIForm>("LevelWinUIForm");
    // The arguments are the stars, the score and whether this is the first win of the level.
    win->Init(3, 12000, true);
    EXPECT_FALSE(At(*win, "window/close")->ActiveSelf());
    BackKey();
    EXPECT_TRUE(IsShown("LevelWinUIForm")) << "the back key cannot leave the first levels";

    Tap(At(*win, "window/content/buttons/next"));
    // The order counts: the avatar is moved on the map before the game is told to enter the level.
    EXPECT_EQ(heard.Names(),
              (std::vector<std::string>{"Message_Map_Specified_Level_Avatar", "Message_Update_Enter_Game"}));
    EXPECT_TRUE(heard.Payload<bool>(1));
    EXPECT_EQ(ThisPlay().InLevel, kMandatory);
    EXPECT_EQ(ThisPlay().LevelEnum, app::LevelBtnEnum::Normal);
    EXPECT_TRUE(ThisPlay().InNewLevel);
    // A deposit is recorded although the number of lives stays the same. The two checks belong
    // together: the attempt looks paid for, yet the player lost nothing.
    EXPECT_EQ(ThisPlay().DepositLife, 1);
    EXPECT_EQ(Lives(), app::LifeData::kNewPlayerLives);
    // No form may stay open, since the next level now has the screen.
    EXPECT_EQ(Shown(), std::vector<std::string>{});
}

TEST_F(ResultScreens, AFirstLevelWonWhoseNextBoardCannotBeBuiltLeadsHomeWithTheLifeBack) {
    ReachLevel(kMandatory);
    PlayLevel(kMandatory - 1);
    ThisPlay().InNewLevel = true;
    const auto win = Popup<LevelWinUIForm>("LevelWinUIForm");
    win->Init(3, 12000, true);
    // Every level text the core reads from now on is broken.
    core::Eliminate::Instance().SetLoadLevelABData([](const std::string&) { return std::string("broken"); });
    // Holds the errors that the broken level causes. Finding some afterwards proves that the entry
    // was tried and failed, and that the way home was not taken for another reason.
    const LogCapture log;
    Tap(At(*win, "window/content/buttons/next"));
    // The loader sits in the core's single instance, which outlives this fixture, and `LoadBoard`
    // returns early once the board is loaded. Without this step later tests would go on reading
    // broken levels.
    core::Eliminate::Instance().SetLoadLevelABData(
        [](const std::string& path) { return levelflow::Neighbours().LoadLevel(path); });
    EXPECT_FALSE(log.errors.empty());
    EXPECT_EQ(Shown(), std::vector<std::string>{"MainUIForm"}) << "not an empty screen";
    // The deposit must be cleared as well as the life returned; a deposit left standing would no
    // longer match the number of lives.
    EXPECT_EQ(ThisPlay().DepositLife, 0);
    EXPECT_EQ(Lives(), app::LifeData::kNewPlayerLives);
}

TEST_F(ResultScreens, WinningALaterLevelGoesHome) {
    ReachLevel(kMandatory + 1);  // the last of the first levels was just won
    PlayLevel(kMandatory);
    Heard heard{"Message_Update_Enter_Game"};
    const auto win = Popup<LevelWinUIForm>("LevelWinUIForm");
    win->Init(2, 8000, true);
    EXPECT_TRUE(At(*win, "window/close")->ActiveSelf());
    // Two stars were passed to `Init`, so the second is lit and the third stays dark.
    EXPECT_TRUE(At(*win, "window/content/stars/b/star")->ActiveSelf());
    EXPECT_FALSE(At(*win, "window/content/stars/c/star")->ActiveSelf());

    Tap(At(*win, "window/close"));
    // Home, under the click blocker of the way home.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"OccludeUIForm", "MainUIForm"}));
    EXPECT_TRUE(heard.messages.empty());
    EXPECT_EQ(Lives(), app::LifeData::kNewPlayerLives);
}

TEST_F(ResultScreens, TheWinShowsAHolderForEachGoalOfTheBoardAndNoMore) {
    // Reads the four holders from left to right, so one comparison covers both the goals that must
    // show and those that must not.
    const auto holders = [](const LevelWinUIForm& win) {
        std::vector<bool> shown;
        for (const char* row : {"a", "b", "c", "d"})
            shown.push_back(At(win, std::string("window/content/goals/row/") + row)->ActiveSelf());
        return shown;
    };
    ReachLevel(kLaterLevel + 1);
    PlayLevel(kLaterLevel);
    // The board holds level 5 while the play's record says level 20. The holders can therefore
    // match only if the screen asks the core for its current goals instead of looking up the level
    // in play.
    ShowBoard(5);  // two goals
    const auto win = Popup<LevelWinUIForm>("LevelWinUIForm");
    win->Init(3, 9000, false);
    EXPECT_EQ(holders(*win), (std::vector<bool>{true, true, false, false}));
    // Index 1 is the second goal, which belongs in holder `b`. Comparing the sprites catches a
    // screen that shows the right number of holders with the wrong pictures.
    const auto goal = core::Eliminate::Instance().GetCurrentTargetInfo()->targetIcons[1];
    EXPECT_EQ(At(*win, "window/content/goals/row/b/icon")->GetComponent<engine::Image>()->sprite,
              goal->GetComponent<engine::Image>()->sprite);

    // With no board behind it the screen shows no goal at all.
    core::Eliminate::Instance().Close();
    // The same popup is filled again, so the two holders shown a moment ago have to be switched
    // off and not merely left alone.
    win->Init(3, 9000, false);
    EXPECT_EQ(holders(*win), (std::vector<bool>{false, false, false, false}));
}

TEST_F(ResultScreens, TheAdvertRewardIsOfferedOnAFirstWinOnly) {
    ReachLevel(kLaterLevel + 1);
    PlayLevel(kLaterLevel);
    AdvertsReady();
    auto& results = levelflow::Neighbours().results;
    results.winCoinAdsIsShow = [] { return true; };
    results.winCoinAdsRewardsId = [] { return 131; };
    int earned = 0;
    results.winCoinAdsEarnRewards = [&earned](int gift, std::function<void()> then) {
        earned = gift;
        then();
    };
    const auto win = Popup<LevelWinUIForm>("LevelWinUIForm");
    const auto next = At(*win, "window/content/buttons/next");
    const auto advert = At(*win, "window/content/buttons/advert");

    // A repeated win: the advert button goes away and the next button takes the wide size to fill
    // the row.
    win->Init(3, 9000, false);
    EXPECT_FALSE(advert->ActiveSelf());
    EXPECT_EQ(next->GetComponent<engine::RectTransform>()->SizeDelta().x, LevelWinUIForm::kWideButton);

    win->Init(3, 9000, true);
    // Gives the changed row time to settle before its size is read and the advert is tapped.
    Play(0.1);
    ASSERT_TRUE(advert->ActiveSelf());
    EXPECT_EQ(next->GetComponent<engine::RectTransform>()->SizeDelta().x, LevelWinUIForm::kNarrowButton);
    EXPECT_EQ(TextAt(*win, "window/content/buttons/advert/coins/amount"), "50");  // the gift's coins
    Tap(advert);
    // The tap only requests the advert. The reward callback is held by the fixture until
    // `WatchAdvert` runs it, which is why `earned` is checked after that call.
    EXPECT_EQ(videos, std::vector<std::string>{"winreward"});
    WatchAdvert();
    EXPECT_EQ(earned, 131);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"OccludeUIForm", "MainUIForm"}));
}

TEST_F(ResultScreens, AGoldLevelPaysItsCoinsAsTheScreenOpens) {
    const int before = Coins();
    const auto win = WinTheCoinLevel();
    win->Init(3, 0, 365);
    // The balance is checked before any time passes, so the coins have to be credited inside
    // `Init`. A player who leaves the app during the animation has already been paid.
    EXPECT_EQ(Coins(), before + 365);
    EXPECT_EQ(TextAt(*win, "window/ribbon/title"), "Level 16");
    // The amount on the screen is given time to reach its final value, while the balance above
    // needed none.
    Play(1.5);
    EXPECT_EQ(TextAt(*win, "window/content/amount"), "365");

    Tap(At(*win, "window/close"));
    EXPECT_EQ(Coins(), before + 365) << "paid once, whichever button leaves";
    const auto shown = Shown();
    // The order is left open here: the home screen and the coin flight both have to be present,
    // whichever lies on top.
    EXPECT_TRUE(std::ranges::count(shown, "MainUIForm") && std::ranges::count(shown, "RewardAnimationUIForm"));
    EXPECT_FALSE(IsShown("LevelCoinWinUIForm"));
}

TEST_F(ResultScreens, AGoldLevelWonWithoutCoinsLeavesNoFlightOverTheHomeScreen) {
    const int before = Coins();
    const auto win = WinTheCoinLevel();
    win->Init(3, 0, 0);
    Tap(At(*win, "window/content/collect"));
    // Waits well past the length of a coin flight, so a flight form that is still shown now would
    // be stuck and not just late.
    Play(5);
    EXPECT_EQ(Coins(), before);
    // The flights' form lies over the whole screen and takes every touch until its last coin lands.
    EXPECT_FALSE(IsShown("RewardAnimationUIForm")) << "no coin flies, so nothing would ever close it";
    EXPECT_TRUE(IsShown("MainUIForm"));
}

// ---- quitting ----

TEST_F(ResultScreens, TheQuitScreenShowsWhatALifeCosts) {
    ReachLevel(kLaterLevel);
    PlayLevel(kLaterLevel);
    const auto quit = Popup<LevelQuitUIForm>("LevelQuitUIForm");
    quit->Init(kLaterLevel);
    EXPECT_EQ(TextAt(*quit, "window/content/life/amount"), "-1");
    Inventory().AddData(app::GameDataEnum::UNLIMITEDLIFE, kHourOfUnlimitedLives, "test");
    // The cost is worked out while the form is filled, so it takes another `Init` to pick up the
    // unlimited lives added since.
    quit->Init(kLaterLevel);
    EXPECT_EQ(TextAt(*quit, "window/content/life/amount"), "∞");

    Heard heard{"Message_Update_Fail"};
    Tap(At(*quit, "window/close"));
    EXPECT_FALSE(IsShown("LevelQuitUIForm"));
    EXPECT_TRUE(heard.messages.empty()) << "closing the question plays on";
    EXPECT_TRUE(ThisPlay().IsInLevel);
}

TEST_F(ResultScreens, AConfirmedQuitGivesTheLevelUp) {
    ReachLevel(kLaterLevel);
    PlayLevel(kLaterLevel);
    Heard heard{"Message_Update_Fail", "Message_Update_Level_Strategy_Consume"};
    const auto quit = Popup<LevelQuitUIForm>("LevelQuitUIForm");
    quit->Init(kLaterLevel);
    Tap(At(*quit, "window/content/quit"));

    // An assertion that stops the test, because the payloads below are read by position and need
    // both messages to be there in this order.
    ASSERT_EQ(heard.Names(),
              (std::vector<std::string>{"Message_Update_Fail", "Message_Update_Level_Strategy_Consume"}));
    const auto fail = heard.Payload<EliminateFailData>(0);
    EXPECT_EQ(fail.Level, kLaterLevel);
    EXPECT_EQ(fail.FailureType, EliminateFailData::kQuit);
    // Level 20 is both the level played and the highest reached, so the abandoned attempt counts
    // as one on a new level.
    EXPECT_TRUE(fail.ClearanceNewLevel);
    EXPECT_EQ(heard.Payload<LevelStrategyEndEnum>(1), LevelStrategyEndEnum::fail);
    EXPECT_FALSE(ThisPlay().IsInLevel);
    EXPECT_FALSE(IsShown("LevelQuitUIForm"));
}

/// A level given up keeps its board, with the moves that were left, behind the retry popup and the lives popup that
/// a retry without a life opens: a finger on either must not play them.
TEST_F(ResultScreens, ALevelGivenUpTakesNoMoveUnderTheRetryOrLivesPopup) {
    ReachLevel(kLaterLevel);
    ShowBoard(kLaterLevel);
    PlayLevel(kLaterLevel);
    // Asks the core afresh on each call, so the same check can follow the state from popup to
    // popup.
    const auto takesInput = [] { return core::Eliminate::Instance().GetManager()->enableInteraction; };
    const auto quit = Popup<LevelQuitUIForm>("LevelQuitUIForm");
    quit->Init(kLaterLevel);
    Tap(At(*quit, "window/close"));
    EXPECT_TRUE(takesInput()) << "closing the question plays on";

    Popup<LevelQuitUIForm>("LevelQuitUIForm")->Init(kLaterLevel);
    Tap(At(*app::UIMgr::GetInstance()->GetCurrentShowUIForm("LevelQuitUIForm"), "window/content/quit"));
    // The retry popup is not opened by the test but by the game's answer to the quit, and it needs
    // this time to appear and finish opening.
    Play(0.6);
    const auto retry = app::UIMgr::GetInstance()->GetCurrentShowUIForm("LevelRestartUIForm");
    ASSERT_TRUE(retry);
    EXPECT_FALSE(takesInput());
    // The lives are taken away only now, so the retry popup opens normally and its play button has
    // to find out at the tap that none are left.
    RunOutOfLives();
    Tap(At(*retry, "window/content/buttons/play"));
    ASSERT_EQ(Shown(), std::vector<std::string>{"MoreLivesUIForm"});
    EXPECT_FALSE(takesInput()) << "the level given up plays on under the lives popup";
}

TEST_F(ResultScreens, TheQuitWarningPlaysOnOrQuitsForGood) {
    // Level 25 is reached while 20 is played, which makes this a replay and turns
    // `ClearanceNewLevel` false below.
    ReachLevel(kLaterLevel + 5);
    PlayLevel(kLaterLevel);
    levelflow::Neighbours().results.magmaLevel = [] { return 4; };
    WarnOf({{9, 11201}});
    Heard heard{"Message_Update_Fail"};
    const auto warning = Popup<ThirdOrderQuitUIForm>("ThirdOrderQuitUIForm");
    warning->Init(kLaterLevel);
    EXPECT_EQ(TextAt(*warning, "window/content/warnings/panels/magma/amount"), "4/7");
    Tap(At(*warning, "window/close"));
    EXPECT_FALSE(IsShown("ThirdOrderQuitUIForm"));
    EXPECT_TRUE(heard.messages.empty()) << "back to the level";

    Popup<ThirdOrderQuitUIForm>("ThirdOrderQuitUIForm")->Init(kLaterLevel);
    // `warning` still points to the form opened first. The tap works because the manager shows the
    // same instance again after it was closed.
    Tap(At(*warning, "window/content/quit"));
    ASSERT_EQ(heard.messages.size(), 1u);
    EXPECT_EQ(heard.Payload<EliminateFailData>(0).FailureType, EliminateFailData::kQuit);
    EXPECT_FALSE(heard.Payload<EliminateFailData>(0).ClearanceNewLevel) << "an older level than the highest";
    EXPECT_FALSE(ThisPlay().IsInLevel);
}

/// The items collected, the only warning, show at full size: their picture stays below the sentence, over which it
/// would hide the sentence's last line.
TEST_F(ResultScreens, ItemsCollectedAloneStayBelowTheirSentence) {
    ReachLevel(kLaterLevel + 5);
    PlayLevel(kLaterLevel);
    auto& results = levelflow::Neighbours().results;
    results.collectActivityOpen = [] { return true; };
    results.collectActivityItem = [] { return 1; };
    results.collectNowNum = [] { return 1; };
    WarnOf({{meta::levelflow::EventWarningPanels::kCollectPriority, 3403}});
    const auto quit = Popup<ThirdOrderQuitUIForm>("ThirdOrderQuitUIForm");
    quit->Init(kLaterLevel);
    const auto fill = Popup<ThirdOrderFillUIForm>("ThirdOrderFillUIForm");
    // Both forms are open at once, one above the other. That does no harm here, since only
    // rectangles are compared and nothing is tapped.
    fill->Init();
    Play(1.5);

    const std::vector<const app::BaseUIForm*> forms{quit.Get(), fill.Get()};
    for (const app::BaseUIForm* form : forms) {
        SCOPED_TRACE(form->FormName());
        const std::string panel = "window/content/warnings/panels/collect";
        ASSERT_TRUE(At(*form, panel)->ActiveInHierarchy());
        // A panel that shares the row is drawn at half size, and a smaller picture could clear the
        // sentence by luck. Full size is therefore required before the positions are compared.
        ASSERT_EQ(At(*form, panel)->LocalScale().x, 1.0f);
        const engine::Rect sentence = engine::Pointer::ScreenRect(*At(*form, "window/content/warnings/bubble"));
        const engine::Rect picture = engine::Pointer::ScreenRect(*At(*form, panel + "/picture"));
        // Screen y grows upwards, so the picture's top edge may touch the sentence's bottom edge
        // but not pass it.
        EXPECT_LE(picture.max.y, sentence.min.y) << "the picture reaches into the sentence's box";
    }
}

// ---- retrying ----

/// The retry popup of level 20, with two bombs and a missile in stock. What the popup takes shows in the inventory's
/// changes; whether the bridge then enters the level is its own affair.
class Retry : public ResultScreens {
protected:
    // The unlock flag and the stock are in place before the popup opens, so its first display
    // already offers the boosters.
    Retry() {
        ReachLevel(kLaterLevel);
        PlayLevel(kLaterLevel);
        app::DataMgr::SaveObjectData("FrontPropsUnlock", true);
        Inventory().AddData(app::GameDataEnum::BOMB, 2, "test");
        Inventory().AddData(app::GameDataEnum::PLANES, 1, "test");
        popup = Popup<LevelRestartUIForm>("LevelRestartUIForm");
        popup->Init(kLaterLevel, app::LevelBtnEnum::Normal);
    }
    void Choose(std::string_view slot) { Tap(At(*popup, std::string("window/content/boosters/") + std::string(slot))); }
    engine::Ref<engine::Node> Button(std::string_view name) const {
        return At(*popup, std::string("window/content/buttons/") + std::string(name));
    }
    static int Count(app::GameDataEnum kind) { return Inventory().GetData(kind); }
    /// What the popup took, in order: each kind with its amount.
    std::vector<std::pair<app::GameDataEnum, int>> Taken() const {
        // Filters the recorded changes down to the popup's own withdrawals. The +2 bombs with
        // reason "test" are dropped, as is a -1 with reason "elsewhere", and so is anything given
        // back, because its amount is positive; a bomb spent by the popup stays as {BOMB, -1}.
        std::vector<std::pair<app::GameDataEnum, int>> taken;
        for (const auto& [name, payload] : changes.messages) {
            const auto change = std::any_cast<app::GameDataChangedData>(payload);
            if (change.Change_reason() == "LevelRestartUIForm" && change.Num() < 0)
                taken.emplace_back(change.Enum(), change.Num());
        }
        return taken;
    }

    // These members are built before the constructor's body runs, so the listener and the log
    // capture are already active when the popup opens.
    engine::Ref<LevelRestartUIForm> popup;
    Heard changes{"MESSAGE_UPDATE_DATA_PROP"};
    LogCapture refusals;
};

TEST_F(Retry, APlayTakesALifeAndTheChosenBoosters) {
    EXPECT_EQ(TextAt(*popup, "window/content/target/life/amount"), "-1");
    Choose("bomb");
    Choose("missile");
    Tap(Button("play"));
    using Kind = app::GameDataEnum;
    // The life comes first and the boosters follow in slot order. The expected list is exact, so
    // an additional withdrawal fails the test too.
    EXPECT_EQ(Taken(), (std::vector<std::pair<Kind, int>>{{Kind::LIFE, -1}, {Kind::BOMB, -1}, {Kind::PLANES, -1}}));
    // Both endings are accepted: with no error logged the level has the screen and no form is
    // open, and with an error exactly one form remains.
    EXPECT_EQ(Shown().size(), refusals.errors.empty() ? 0u : 1u) << "the level, or home when it cannot be shown";
}

TEST_F(Retry, ALevelThatCannotBeShownGivesBackWhatItTook) {
    // Only level 20 was reached, so 21 is refused when the popup tries to enter it. By then the
    // life and the bomb have been taken, and both must come back.
    popup->Init(kLaterLevel + 1, app::LevelBtnEnum::Normal);  // never unlocked
    Choose("bomb");
    Tap(Button("play"));
    EXPECT_FALSE(refusals.errors.empty());
    EXPECT_EQ(Lives(), app::LifeData::kNewPlayerLives);
    EXPECT_EQ(Count(app::GameDataEnum::BOMB), 2);
    EXPECT_EQ(ThisPlay().DepositLife, 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"MainUIForm"});
}

TEST_F(Retry, ABoosterGoneFromTheStockByThePlayIsNeitherTakenNorPlaced) {
    Choose("missile");
    // The booster is chosen while one is in stock and used up before the play. The stock has to be
    // checked again at the tap, or the count would fall below zero. The different reason keeps
    // this change out of `Taken`.
    Inventory().AddData(app::GameDataEnum::PLANES, -1, "elsewhere");
    Tap(Button("play"));
    EXPECT_EQ(Taken(), (std::vector<std::pair<app::GameDataEnum, int>>{{app::GameDataEnum::LIFE, -1}}));
    EXPECT_FALSE(ThisPlay().IsUsePrePro(core::PrePropType::Missle));
}

TEST_F(Retry, UnderUnlimitedLivesAPlayCostsNoLife) {
    Inventory().AddData(app::GameDataEnum::UNLIMITEDLIFE, kHourOfUnlimitedLives, "test");
    // The popup was filled in the fixture, before the unlimited lives were added, so it is filled
    // again to update the cost.
    popup->Init(kLaterLevel, app::LevelBtnEnum::Normal);
    EXPECT_EQ(TextAt(*popup, "window/content/target/life/amount"), "∞");
    Tap(Button("play"));
    EXPECT_EQ(Taken(), (std::vector<std::pair<app::GameDataEnum, int>>{}));
    EXPECT_EQ(ThisPlay().DepositLife, 0);
}

TEST_F(Retry, WithoutALifeTheLivesPopupOpensAndNothingIsTaken) {
    RunOutOfLives();
    Choose("bomb");
    Tap(Button("play"));
    EXPECT_EQ(Shown(), std::vector<std::string>{"MoreLivesUIForm"});
    // The bomb was chosen but is still in stock: the check for a life comes before any booster is
    // withdrawn.
    EXPECT_EQ(Count(app::GameDataEnum::BOMB), 2);
}

TEST_F(Retry, AnAdvertPlayTakesTheLifeOnlyOnceTheAdvertWasWatched) {
    AdvertsReady();
    // The fixture opened the popup before adverts were available, so it has to display itself
    // again for the button to appear.
    popup->Display();
    Play(0.3);
    ASSERT_TRUE(Button("advert")->ActiveSelf());
    EXPECT_EQ(Button("play")->GetComponent<engine::RectTransform>()->SizeDelta().x, LevelRestartUIForm::kNarrowButton);
    Tap(Button("advert"));
    EXPECT_EQ(videos, std::vector<std::string>{"tryagain"});
    EXPECT_TRUE(Taken().empty()) << "nothing is taken before the advert has been watched";
    WatchAdvert();
    EXPECT_EQ(Taken(), (std::vector<std::pair<app::GameDataEnum, int>>{{app::GameDataEnum::LIFE, -1}}));
}

TEST_F(Retry, AnAdvertPlayWithoutALifeShowsNoAdvert) {
    AdvertsReady();
    popup->Display();
    Play(0.3);
    // The lives go after the advert button has appeared, so the tap itself must check them.
    // Otherwise the player would watch an advert for a play that cannot start.
    RunOutOfLives();
    Tap(Button("advert"));
    EXPECT_TRUE(videos.empty());
    EXPECT_EQ(Shown(), std::vector<std::string>{"MoreLivesUIForm"});
}

TEST_F(Retry, EachBoosterSlotShowsWhatTheStockAllows) {
    struct Case {
        const char* slot;
        std::function<void()> stock;
        bool tapped;
        std::vector<std::string> shown;
    };
    // The cases run in this order on one popup and one inventory, and what a case changes stays
    // for those after it. The lock comes last because it shuts the boosters.
    const Case cases[] = {
        {"bomb", [] {}, false, {"picture", "count"}},
        {"bomb", [] {}, true, {"picture", "tick"}},
        {"colour", [] {}, false, {"picture", "add"}},
        {"missile",
         [] { Inventory().AddData(app::GameDataEnum::UNLIMITEDPLANES, kHourOfUnlimitedLives, "test"); },
         true,
         {"picture", "unlimited", "time"}},
        {"bomb", [] { app::DataMgr::SaveObjectData("FrontPropsUnlock", false); }, true, {"lock"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.slot) + (test.tapped ? " tapped" : ""));
        test.stock();
        // Shows the popup anew after the stock has changed, and before the tap, so the tap meets a
        // slot that matches the stock.
        popup->Display();
        Play(0.3);
        const auto slot = At(*popup, std::string("window/content/boosters/") + test.slot);
        if (test.tapped) Tap(slot);
        std::vector<std::string> shown;
        // Parts are collected in this fixed order, so the expected lists above have to name theirs
        // in the same order.
        for (const char* part : {"picture", "lock", "tick", "add", "count", "unlimited", "time"})
            if (slot->Find(part)->ActiveSelf()) shown.emplace_back(part);
        EXPECT_EQ(shown, test.shown);
    }
    // Still 2 after the bomb was ticked: choosing a booster reserves nothing, and the stock
    // changes only when the play starts.
    EXPECT_EQ(TextAt(*popup, "window/content/boosters/bomb/count/label"), "2");
    EXPECT_EQ(Shown(), std::vector<std::string>{"LevelRestartUIForm"}) << "the empty slot was not tapped";
}

TEST_F(Retry, EachBoosterSlotShowsThePieceThatItPlaces) {
    for (const auto& [slot, piece] :
         {std::pair{"bomb", "pieces/bomb"}, {"colour", "pieces/exchange"}, {"missile", "pieces/missle"}}) {
        SCOPED_TRACE(slot);
        const auto picture =
            At(*popup, std::string("window/content/boosters/") + slot + "/picture")->GetComponent<engine::Image>();
        ASSERT_TRUE(picture);
        // Compares drawn pixels, not sprite objects, so two separately loaded copies of the same
        // picture count as equal.
        EXPECT_EQ(picture->sprite->Source().Rasterise(48, 48).bytes,
                  engine::Sprite::Load(piece).Source().Rasterise(48, 48).bytes);
    }
}

TEST_F(Retry, TheCollectMultiplierCoversNeitherTheWinStreakNorTheLifeThatAPlayCosts) {
    // The streak's panel as the event lays it, one win in.
    app::DataMgr::SaveObjectData(meta::events::ThirdOrderActivityServices::kSaveKey,
                                 meta::events::ThirdOrderActivityData{.Start = 1, .VictoryNum = 1, .Stage = 1});
    // The service is registered only here, since other tests do without the streak. Its data is
    // saved first so that it is there when `Init` runs.
    app::ServiceMgr::Instance().Register(std::make_unique<meta::events::ThirdOrderActivityServices>())->Init();
    auto& results = meta::levelflow::Neighbours().results;
    results.collegeDoubleLabelInit = [](engine::Ref<engine::Node> label, int, app::LevelBtnEnum) {
        label->SetActive(true);
    };
    // Two rectangles overlap only if they do so on both axes. The comparisons are strict, so
    // shapes that merely share an edge are accepted: spans 0 to 10 and 10 to 20 fail the test 10 <
    // 10.
    const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    const std::string panel = "window/content/streak/_third_order_panel/";
    // The same popup serves both: a play with the streak running, one without it, and one with it again.
    for (const bool streak : {true, false, true}) {
        SCOPED_TRACE(streak ? "win streak" : "life");
        // The hook is replaced before `Init`, so the popup switches between the streak panel and
        // the life cost on this pass.
        results.thirdOrderIsStart = [streak] { return streak; };
        popup->Init(kLaterLevel, app::LevelBtnEnum::Normal);
        popup->Display();
        Play(0.5);
        const auto label = At(*popup, "window/content/double");
        ASSERT_TRUE(label->ActiveInHierarchy());
        // Measured again on each pass, because the label may sit elsewhere when the streak panel
        // is shown.
        const engine::Rect pill = engine::Pointer::ScreenRect(*label);
        const std::vector<std::string> parts =
            streak ? std::vector{panel + "heading", panel + "info", panel + "bar"}
                   : std::vector<std::string>{"window/content/target/life", "window/content/target/info"};
        for (const std::string& part : parts) {
            // A hidden part could pass the overlap check without meaning anything, so it must be
            // visible first.
            ASSERT_TRUE(At(*popup, part)->ActiveInHierarchy()) << part;
            EXPECT_FALSE(overlap(pill, engine::Pointer::ScreenRect(*At(*popup, part)))) << part;
        }
        EXPECT_FALSE(overlap(pill, engine::Pointer::ScreenRect(*At(*popup, "window/content/caption"))));
    }
}

TEST_F(Retry, EachKindOfLevelIsRetriedAtItsDifficulty) {
    struct Case {
        app::LevelBtnEnum kind;
        core::LevelDifficulty difficulty;
        const char* title;
    };
    const Case cases[] = {
        {app::LevelBtnEnum::Hard, core::LevelDifficulty::Hard, "Level 20"},
        {app::LevelBtnEnum::GoldLevels, core::LevelDifficulty::Normal, "Level 20"},
        {app::LevelBtnEnum::SuperHard, core::LevelDifficulty::SuperHard, "Level 20"},
        {static_cast<app::LevelBtnEnum>(5), core::LevelDifficulty::SuperHard, "Level 20"},  // kept from before
    };
    for (const Case& test : cases) {
        popup->Init(kLaterLevel, test.kind);
        // The kind decides the difficulty: a gold level is retried at normal difficulty, and the
        // stored value 5 is treated like a super hard level.
        EXPECT_EQ(popup->LevelDifficulty(), test.difficulty) << static_cast<int>(test.kind);
        EXPECT_EQ(TextAt(*popup, "window/ribbon/title"), test.title);
    }
    // The title depends on the number as well as the kind: level 16 is titled as a gold level,
    // while level 20 passed with the same kind above keeps its number.
    popup->Init(16, app::LevelBtnEnum::GoldLevels);
    EXPECT_EQ(TextAt(*popup, "window/ribbon/title"), "Gold Level");
    AdvertsReady();
    popup->Display();
    Play(0.3);
    EXPECT_TRUE(Button("advert")->ActiveSelf())
        << "unlike the pre-level screen, a gold level's retry offers the advert";
}

TEST_F(ResultScreens, WithinTheFirstLevelsTheRetryPopupCannotBeLeft) {
    ReachLevel(kMandatory);
    PlayLevel(kMandatory);
    const auto popup = Popup<LevelRestartUIForm>("LevelRestartUIForm");
    popup->Init(kMandatory, app::LevelBtnEnum::Normal);
    EXPECT_FALSE(At(*popup, "window/close")->ActiveSelf());
    BackKey();
    EXPECT_TRUE(IsShown("LevelRestartUIForm"));
}

// ---- the continue warning ----

class ContinueWarning : public ResultScreens {
protected:
    // Prepares only the level in play. The popup is not opened here, because its warnings and
    // hooks have to be set by each test first.
    ContinueWarning() {
        ReachLevel(kLaterLevel);
        PlayLevel(kLaterLevel);
    }
    engine::Ref<ThirdOrderFillUIForm> OpenWarning() {
        const auto form = Popup<ThirdOrderFillUIForm>("ThirdOrderFillUIForm");
        // The warnings and prices are read during this call. A test that changes the warnings
        // afterwards has to call `Init` again.
        form->Init();
        return form;
    }
};

TEST_F(ContinueWarning, NamesWhatWouldBeLost) {
    auto& results = levelflow::Neighbours().results;
    results.thirdOrderRecordStage = [] { return 2; };
    results.collectActivityOpen = [] { return true; };
    results.collectNowNum = [] { return 8; };
    const std::string score = levelflow::results::Text(11201), goOn = levelflow::results::Text(11202);

    // A single warning uses the sentence with one gap, text 2601. Two warnings use text 2602, with
    // the higher priority first.
    WarnOf({{8, 11201}});
    auto form = OpenWarning();
    EXPECT_EQ(TextAt(*form, "window/content/warnings/bubble/text"),
              app::FormatText(levelflow::results::Text(2601), score));
    const std::string panels = "window/content/warnings/panels/";
    EXPECT_TRUE(At(*form, panels + "stage")->ActiveSelf());
    EXPECT_FALSE(At(*form, panels + "stage/mark1")->ActiveSelf());
    EXPECT_TRUE(At(*form, panels + "stage/mark2")->ActiveSelf()) << "the stage that the attempt began with";
    EXPECT_FALSE(At(*form, panels + "collect")->ActiveSelf());

    WarnOf({{8, 11201}, {5, 11202}});
    form->Init();
    const std::vector<std::string> both{score, goOn};
    EXPECT_EQ(TextAt(*form, "window/content/warnings/bubble/text"),
              app::FormatText(levelflow::results::Text(2602), both));
    EXPECT_TRUE(At(*form, panels + "collect")->ActiveSelf());
    EXPECT_EQ(TextAt(*form, panels + "collect/amount"), "8");
    // Two panels share the row now, so each is drawn at half its size.
    EXPECT_EQ(At(*form, panels + "collect")->LocalScale().x, 0.5f);
}

TEST_F(ContinueWarning, ACoinContinuePaysThePriceShownAndPlaysOn) {
    WarnOf({{8, 11201}});
    // Adding the difference brings the balance to exactly 1000, whatever the player started with.
    Inventory().AddData(app::GameDataEnum::CION, 1000 - Coins(), "test");
    ThisPlay().CoinResurrec = 2;
    int shops = 0;
    app::ui_links::SetShopOpener([&shops](std::string_view, bool) { ++shops; });
    Heard heard{"MESSAGE_FINISH_ELIMINATE_GAME", "Message_Update_Resurrection"};
    const auto form = OpenWarning();
    EXPECT_EQ(form->Price(), 1300);  // the second continue's row
    EXPECT_EQ(TextAt(*form, "window/content/buttons/coins/price/amount"), "1300");
    // 1000 coins do not cover 1300, so this tap opens the shop, takes nothing and leaves the
    // warning in place.
    Tap(At(*form, "window/content/buttons/coins"));
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(shops, 1);
    EXPECT_TRUE(IsShown("ThirdOrderFillUIForm"));

    Inventory().AddData(app::GameDataEnum::CION, 500, "test");
    Tap(At(*form, "window/content/buttons/coins"));
    // 1000 + 500 - 1300 leaves 200. The counter goes from 2 to 3, so a further continue would use
    // the next price row.
    EXPECT_EQ(Coins(), 200);
    EXPECT_EQ(ThisPlay().CoinResurrec, 3);
    ASSERT_EQ(heard.Names(), std::vector<std::string>{"MESSAGE_FINISH_ELIMINATE_GAME"}) << "a continue here sends no "
                                                                                           "resurrection message";
    EXPECT_FALSE(heard.Payload<EliminateGameFinishData>(0).UtterFailed());
    EXPECT_FALSE(IsShown("ThirdOrderFillUIForm"));
}

TEST_F(ContinueWarning, TooFewCoinsOpenTheShopOverTheWarning) {
    WarnOf({{8, 11201}});
    Inventory().AddData(app::GameDataEnum::CION, -Coins(), "test");
    std::vector<std::string> shops;
    app::ui_links::SetShopOpener([&shops](std::string_view entry, bool inLevel) {
        // Entries are kept only when the shop is opened from inside a level, so the check below
        // covers that flag together with the form's name.
        if (inLevel) shops.emplace_back(entry);
    });
    const auto form = OpenWarning();
    Tap(At(*form, "window/content/buttons/coins"));
    EXPECT_EQ(shops, std::vector<std::string>{"ThirdOrderFillUIForm"});
    EXPECT_TRUE(IsShown("ThirdOrderFillUIForm"));
    BackKey();
    EXPECT_TRUE(IsShown("ThirdOrderFillUIForm")) << "the back key does not give up";
}

TEST_F(ContinueWarning, GivingUpEndsTheAttempt) {
    WarnOf({{8, 11201}});
    Heard heard{"MESSAGE_FINISH_ELIMINATE_GAME", "Message_Update_Fail"};
    const auto form = OpenWarning();
    Tap(At(*form, "window/close"));
    ASSERT_EQ(heard.Names(), (std::vector<std::string>{"MESSAGE_FINISH_ELIMINATE_GAME", "Message_Update_Fail"}));
    // The same finish message is sent for a paid continue, where this is false; the flag is what
    // tells the receivers that the attempt is over.
    EXPECT_TRUE(heard.Payload<EliminateGameFinishData>(0).UtterFailed());
    // Giving up at the warning is reported differently from quitting through the quit popup, which
    // sends `kQuit`.
    EXPECT_EQ(heard.Payload<EliminateFailData>(1).FailureType, EliminateFailData::kGaveUp);
    EXPECT_TRUE(heard.Payload<EliminateFailData>(1).ClearanceNewLevel);
}

}  // namespace
