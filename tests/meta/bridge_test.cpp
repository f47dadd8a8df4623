// A player's plays through the bridge to the core: entering, winning, restarting a stuck board, boosters used and
// bought in a level.

#include <gmock/gmock.h>

#include "app/ui/dialogs/confirm_ui_form.h"
#include "bridge_session.h"
#include "core/board/grid.h"
#include "core/controller/manager.h"
#include "core/presentation/font.h"
#include "core/rules/rule.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/screens/level_arrow_ui_form.h"
#include "support/log_capture.h"
#include "support/tracked_events.h"

ENGINE_COMPONENT(BridgeStandInForm);

namespace {

using app::GameDataEnum;
using meta::levelflow::EliminateData;
using meta::levelflow::LevelBtnType;
using meta::levelflow::LevelStrategyEndEnum;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// Names of messages that Heard collects in the order they arrive. The leaving test also sends
// kFinish by hand, so a name that differs from the game's would break both uses.
constexpr const char* kConsume = "Message_Update_Level_Strategy_Consume";
constexpr const char* kVictory = "Message_Update_Victory";
constexpr const char* kFinish = "MESSAGE_FINISH_ELIMINATE_GAME";
/// Past the levels that the game enters by itself, where lives count, and with no tutorial to follow.
constexpr int kPlayedLevel = 52;
/// A coin level of the shipped table.
constexpr int kGoldLevel = 16;

using BridgeEntering = BridgeSession;

// Two entries in a row: level 52, the highest reached, and then level 50. What the first leaves
// behind (strategy, chosen booster, messages) must not show in the second.
TEST_F(BridgeEntering, TheHighestLevelCountsTheAttemptAppliesItsStrategyTwiceAndPlacesTheChosenBoosters) {
    ReachLevel(kPlayedLevel);
    Inventory().AddData(GameDataEnum::HAMMER, 2, "test");
    Heard heard{kConsume};
    // A leftover from an earlier play. Entering has to put the continues back, so the sum checked
    // below is 1 and not 4 or more.
    CurrentPlay().CoinResurrec = 4;

    ASSERT_EQ(Enter(kPlayedLevel, {core::PrePropType::Bomb}), core::LoadingState::OK);
    EXPECT_EQ(Levels().GetLevelDic(kPlayedLevel)->EnterNum, 1);
    // This reads the saved text and not the record in memory, so an attempt that is counted but
    // not yet written out fails here.
    EXPECT_THAT(SavedProgress(), testing::HasSubstr("52#0#0#0#1#1#-1#0")) << "the attempt is saved at once";
    EXPECT_TRUE(CurrentPlay().IsInLevel);
    // The sum is checked because the single continue may stand in either counter.
    EXPECT_EQ(CurrentPlay().CoinResurrec + CurrentPlay().ADResurrec, 1);
    EXPECT_TRUE(CurrentPlay().IsUsePrePro(core::PrePropType::Bomb));
    EXPECT_FALSE(CurrentPlay().IsUsePrePro(core::PrePropType::Missle));
    // Before and after the core builds the board: kept, though it uses up two applications.
    ASSERT_EQ(heard.Names().size(), 2u);
    for (std::size_t index = 0; index < 2; ++index)
        EXPECT_EQ(heard.Payload<LevelStrategyEndEnum>(index), LevelStrategyEndEnum::enter);
    EXPECT_EQ(ButtonCount("hammer"), "2");

    // A level below the highest plays as it is, with no strategy and no message.
    Core().Close();
    // The two messages of the first entry go, so that the empty list below speaks for the second
    // entry alone.
    heard.messages.clear();
    ASSERT_EQ(Enter(kPlayedLevel - 2), core::LoadingState::OK);
    EXPECT_TRUE(heard.messages.empty());
    EXPECT_EQ(Core().GetDynamicStratrgyInfo().type, core::DynamicStrategy::None);
    EXPECT_FALSE(CurrentPlay().IsUsePrePro(core::PrePropType::Bomb)) << "this play placed none";
}

// The first entry succeeds and its board stays open, which makes the second one fail. The rest
// checks that a failed entry changes nothing in the play on show.
TEST_F(BridgeEntering, ABoardThatCannotBeShownIsReportedToTheCallerWithNothingPlaced) {
    ReachLevel(kPlayedLevel);
    Heard heard{kConsume};
    ASSERT_EQ(Enter(kPlayedLevel), core::LoadingState::OK);
    heard.messages.clear();
    // Cleared by hand after the good entry. Had it stayed true, the check below could not tell
    // whether the failed entry had set it.
    CurrentPlay().IsInLevel = false;

    // Taken before three extra moves are set for the level. A failed entry that still handed them
    // out would raise the count on the open board by 3.
    const int moves = Core().GetCurrentStepCount();
    Levels().SetSteps(kPlayedLevel, 3);
    // Capturing starts after the good entry, so the single error counted below belongs to the
    // refused one.
    const LogCapture log;
    EXPECT_EQ(Enter(kPlayedLevel, {core::PrePropType::Missle}), core::LoadingState::AREADY_SHOWING);
    EXPECT_EQ(Core().GetCurrentStepCount(), moves) << "the play on show gets no extra moves";
    EXPECT_EQ(heard.Names().size(), 1u) << "only the step before the board";
    EXPECT_FALSE(CurrentPlay().IsInLevel);
    EXPECT_FALSE(CurrentPlay().IsUsePrePro(core::PrePropType::Missle));
    EXPECT_EQ(log.errors.size(), 1u);

    // A level the player never reached is refused before anything is counted.
    const std::string before = SavedProgress();
    // Level 57 lies five past the highest reached. Comparing the whole saved text catches a change
    // to any level's record, not just to this one.
    EXPECT_EQ(Enter(kPlayedLevel + 5), core::LoadingState::LEVEL_DATA_ERROR);
    EXPECT_EQ(SavedProgress(), before);
    EXPECT_EQ(Levels().CurrentMaxLevel(), kPlayedLevel);
}

TEST_F(BridgeEntering, EveryEntryReportsItsOwnBoostersAndSetsTheLanguagesFontOnTheBoard) {
    ReachLevel(kPlayedLevel);
    TrackedEvents tracked("enter_dungeon");
    // A reference to the live list, not a copy: entries reported after this line show up in it
    // too.
    const std::vector<std::string>& entries = tracked.details;
    ASSERT_EQ(Enter(kPlayedLevel, {core::PrePropType::Bomb}), core::LoadingState::OK);
    // The fonts after a normal entry serve as the yardstick. The second entry starts from foreign
    // fonts and has to arrive at the same ones.
    const engine::Font languages = core::EliminateFont::WordFont();
    // The board must be closed before the next entry, which would otherwise answer AREADY_SHOWING.
    Core().Close();
    // As after a soft restart, which drops the language listener: the board's font is someone else's.
    Core().SetFont(engine::Font::Load("Elsewhere"), engine::Font::Load("Elsewhere"));
    ASSERT_EQ(Enter(kPlayedLevel, {core::PrePropType::Missle}), core::LoadingState::OK);

    ASSERT_EQ(entries.size(), 2u);
    EXPECT_THAT(entries[0], testing::HasSubstr("item_pre_1=True,item_pre_2=False"));
    EXPECT_THAT(entries[1], testing::HasSubstr("item_pre_1=False,item_pre_2=True")) << "this play's, not the last";
    EXPECT_EQ(core::EliminateFont::WordFont(), languages);
    EXPECT_EQ(core::EliminateFont::DigitFont(), languages);
}

// Retry is called twice: first with no board open, then with its own board still on show, where a
// plain entry would be refused.
TEST_F(BridgeEntering, TheFirstLevelsPromptATapToSkipTheBonusAndTheRetryAnnouncesTheEntry) {
    ReachLevel(kPlayedLevel);
    Heard heard{"Message_Update_Enter_Game"};
    CurrentPlay().InNewLevel = true;
    ASSERT_EQ(
        Bridge().Retry(kPlayedLevel, core::LevelDifficulty::NotSet, {}, core::ActivityPropSendShowStyle::None, {}),
        core::LoadingState::OK);
    // Checked before the second retry, while the list holds the message of the first one alone.
    ASSERT_EQ(heard.Names().size(), 1u);
    EXPECT_TRUE(heard.Payload<bool>(0));
    // Retrying again closes the board first, so the core shows it anew.
    EXPECT_EQ(
        Bridge().Retry(kPlayedLevel, core::LevelDifficulty::NotSet, {}, core::ActivityPropSendShowStyle::None, {}),
        core::LoadingState::OK);
    // Both retries count as attempts, so the number is 2.
    EXPECT_EQ(Levels().GetLevelDic(kPlayedLevel)->EnterNum, 2);
}

using BridgeWinning = BridgeSession;

// The same level is won twice, first with 2 stars and then with 1. The first win makes 53 the
// highest level, so the second play of 52 is a replay below it.
TEST_F(BridgeWinning, AFirstWinUnlocksTheNextLevelAndAReplayOnlyImprovesTheRecord) {
    ReachLevel(kPlayedLevel);
    const int lives = Inventory().GetData<app::LifeData>(GameDataEnum::LIFE).num;
    // One life is taken by hand after the count was read. With n lives noted, n - 1 remain, and
    // the check after the win expects n again.
    Inventory().AddData(GameDataEnum::LIFE, -1, "test");
    Heard heard{kVictory, kConsume, kFinish};
    ASSERT_EQ(Enter(kPlayedLevel), core::LoadingState::OK);
    // Drops what the entry sent, so that index 0, 1 and 2 below are the messages of the win.
    heard.messages.clear();

    // The second argument carries the stars, here 2, as the record shows right after.
    Bridge().GameWinned(0, 2);
    // A copy of the record. The replay changes the one that Levels holds, while this one keeps the
    // values of the first win.
    const auto won = *Levels().GetLevelDic(kPlayedLevel);
    EXPECT_EQ(won.Star, 2);
    EXPECT_EQ(won.Type, LevelBtnType::Pass);
    EXPECT_EQ(won.WinNum, 1);
    EXPECT_EQ(won.RemainingSteps, Core().GetCurrentStepCount()) << "the moves left at the first win";
    EXPECT_EQ(Levels().GetLevelDic(kPlayedLevel + 1)->Type, LevelBtnType::Unlock);
    EXPECT_EQ(Inventory().GetData<app::LifeData>(GameDataEnum::LIFE).num, lives) << "the deposited life comes back";
    EXPECT_THAT(calls->victories, ElementsAre(true));
    // The pair holds the stars before and after the win: 0 and 2 here, and 2 and 1 for the replay
    // below, where the earlier best is the first number.
    EXPECT_THAT(calls->starChests, ElementsAre(std::pair{0, 2}));
    EXPECT_EQ(calls->levelChests, 1);
    EXPECT_THAT(calls->advertLevels, ElementsAre(kPlayedLevel + 1));
    EXPECT_EQ(calls->leaderboards, 1);
    EXPECT_THAT(Shown(), Contains("LevelWinUIForm"));
    // The order matters as well as the names, since the payloads below are picked by their
    // position in this list.
    ASSERT_THAT(heard.Names(), ElementsAre(kVictory, kConsume, kFinish));
    const auto victory = heard.Payload<EliminateData>(0);
    EXPECT_TRUE(victory.ClearanceNewLevel);
    EXPECT_EQ(victory.AddStar, 2);
    EXPECT_EQ(heard.Payload<LevelStrategyEndEnum>(1), LevelStrategyEndEnum::passThrough);
    const auto finish = heard.Payload<meta::levelflow::EliminateGameFinishData>(2);
    EXPECT_TRUE(finish.IsWin());
    EXPECT_FALSE(CurrentPlay().IsInLevel) << "the application's listener heard the end";

    // The replay of the same level with fewer stars.
    Forms()->CloseALLUIForms(false);
    // The win screen and the old board both go before the level is entered again; with the board
    // still open the entry would fail.
    Core().Close();
    ASSERT_EQ(Enter(kPlayedLevel), core::LoadingState::OK);
    heard.messages.clear();
    const int remaining = won.RemainingSteps;
    Bridge().GameWinned(0, 1);
    const auto replayed = *Levels().GetLevelDic(kPlayedLevel);
    EXPECT_EQ(replayed.Star, 2) << "the best stars stay";
    EXPECT_EQ(replayed.WinNum, 2);
    EXPECT_EQ(replayed.RemainingSteps, remaining);
    EXPECT_EQ(Levels().CurrentMaxLevel(), kPlayedLevel + 1);
    EXPECT_THAT(calls->victories, ElementsAre(true, false));
    EXPECT_THAT(calls->starChests.back(), (std::pair{2, 1}));
    EXPECT_THAT(heard.Names(), ElementsAre(kVictory, kFinish)) << "no strategy is used up by a replay";
    EXPECT_FALSE(heard.Payload<EliminateData>(0).ClearanceNewLevel);
    // One star against a best of two adds nothing. The number stays at 0 and does not turn into
    // -1.
    EXPECT_EQ(heard.Payload<EliminateData>(0).AddStar, 0);
}

TEST_F(BridgeWinning, CountsOfARecordAtTheEndOfTheirRangeStayThereThroughAnEntryAndAWin) {
    ReachLevel(kPlayedLevel);
    // Adding one to the largest int overflows, which is undefined in C++, so both counts have to
    // stop here. Records come from saved data and may hold any value.
    constexpr int kMost = std::numeric_limits<int>::max();
    meta::levelflow::LevelData record = *Levels().GetLevelDic(kPlayedLevel);
    record.EnterNum = kMost;
    record.WinNum = kMost;
    // GetLevelDic was copied above, so the changed record has to be put back before the entry can
    // see it.
    Levels().SetLevel(kPlayedLevel, record);
    ASSERT_EQ(Enter(kPlayedLevel), core::LoadingState::OK);
    EXPECT_EQ(Levels().GetLevelDic(kPlayedLevel)->EnterNum, kMost);
    Bridge().GameWinned(0, 2);
    EXPECT_EQ(Levels().GetLevelDic(kPlayedLevel)->WinNum, kMost);
    EXPECT_EQ(Levels().GetLevelDic(kPlayedLevel)->Type, LevelBtnType::Pass);
}

TEST_F(BridgeWinning, AGoldLevelOpensTheCoinScreenAndFillsNoStarChest) {
    ReachLevel(kGoldLevel);
    ASSERT_EQ(Enter(kGoldLevel), core::LoadingState::OK);
    // With -1 as the star count the record takes its stars from the core's own score, as the last
    // check shows.
    Bridge().GameWinned(340, -1);
    EXPECT_THAT(Shown(), Contains("LevelCoinWinUIForm"));
    EXPECT_THAT(Shown(), Not(Contains("LevelWinUIForm")));
    // The chest call is still made for a coin level, but with 0 stars before and 0 after, so it
    // has nothing to fill.
    EXPECT_THAT(calls->starChests, ElementsAre(std::pair{0, 0}));
    EXPECT_EQ(Levels().GetLevelDic(kGoldLevel)->Star, Core().Score().star) << "the core's own stars";
}

TEST_F(BridgeWinning, TheTestersKeyWinsTheLevelWithThreeStars) {
    ReachLevel(kPlayedLevel);
    ASSERT_EQ(Enter(kPlayedLevel), core::LoadingState::OK);
    // Run finds the service by its name and answers whether it did. The assertion stops the test
    // when the name is not registered, before the record is judged.
    ASSERT_TRUE(app::ServiceCatalogue::Run("EliminateServices.WinByTester"));
    EXPECT_EQ(Levels().GetLevelDic(kPlayedLevel)->Star, 3);
    EXPECT_EQ(Levels().CurrentMaxLevel(), kPlayedLevel + 1);
}

// This win comes from real moves on the board, where the other tests call GameWinned themselves.
// It covers the whole way from the level's text to the saved record.
TEST_F(BridgeWinning, ADownloadedLevelPlayedToItsEndIsRecordedThroughTheCore) {
    ReachLevel(kPlayedLevel);
    // A downloaded file of the level wins over the shipped one: here an easy board of four colours.
    const std::string downloaded = *tools::LevelChoice::FromSketch(
                                        "moves: 30\ngoals: {red: 12}\ncolours: 4\nboard: |\n"
                                        "  . . . . . . .\n  . . . . . . .\n"
                                        "  . . . . . . .\n  . . . . . . .\n  . . . . . . .\n  . . . . . . .\n")
                                        .text;
    std::vector<std::string> asked;
    // Stands in for the loader of downloaded files. It notes every path asked for, and hands out
    // the sketched board for this level's main file alone. It refers to locals of this test, so it
    // must not be called after the test ends.
    meta::levelflow::Neighbours().loadLevel = [&](const std::string& path) {
        asked.push_back(path);
        return path == fmt::format("Level/main/{}.txt", kPlayedLevel) ? downloaded : std::string();
    };
    ASSERT_EQ(Enter(kPlayedLevel), core::LoadingState::OK);
    EXPECT_THAT(asked, Contains(fmt::format("Level/main/{}.txt", kPlayedLevel)));
    const auto manager = Core().GetManager();
    // At most 60 rounds, so a board that cannot be won ends the loop instead of hanging it. A
    // round in which the board has not settled passes without a swap.
    for (int move = 0; move < 60 && !manager->IsInWinState(); ++move) {
        // The win state is asked again after settling, because falling pieces can complete the
        // goal without another move.
        if (!watcher.Settle().settled || manager->IsInWinState()) continue;
        const auto hint = manager->rules->FindMostHint();
        // The hint may be missing, and either of its two grids may be empty. They are checked
        // before being dereferenced for the swap.
        ASSERT_TRUE(hint && hint->switchFromGrid && hint->switchToGrid);
        watcher.Swap(core::CellOf(*hint->switchFromGrid), core::CellOf(*hint->switchToGrid));
    }
    // The bonus phase plays out before the core reports the win.
    for (int second = 0; second < 300 && !Levels().GetLevelDic(kPlayedLevel + 1); ++second) Play(1);
    ASSERT_TRUE(Levels().GetLevelDic(kPlayedLevel + 1)) << "the core reported the win";
    const auto won = *Levels().GetLevelDic(kPlayedLevel);
    EXPECT_EQ(won.Type, LevelBtnType::Pass);
    EXPECT_GT(won.Score, 0);
    // kNoWinYet marks a record without a win, so any other value shows that the remaining moves
    // were written.
    EXPECT_NE(won.RemainingSteps, meta::levelflow::LevelData::kNoWinYet);
    EXPECT_THAT(Shown(), Contains("LevelWinUIForm"));
    EXPECT_FALSE(CurrentPlay().IsInLevel);
}

using BridgeBoosters = BridgeSession;

TEST_F(BridgeBoosters, EachUsedBoosterLeavesTheInventoryAndCountsForThePlay) {
    ReachLevel(kPlayedLevel);
    // Ties the core's booster to its stock in the inventory and to the name of its button, since
    // the three use different names for the same thing.
    const struct {
        core::PropType prop;
        GameDataEnum kind;
        const char* button;
    } kCases[] = {
        {core::PropType::Hammer, GameDataEnum::HAMMER, "hammer"},
        {core::PropType::Horizon, GameDataEnum::HORIZ, "horizon"},
        {core::PropType::Vertical, GameDataEnum::VERT, "vertical"},
        {core::PropType::Shuffle, GameDataEnum::DICE, "shuffle"},
    };
    // The stock is in place before the entry, three of each kind. Two uses then leave 1 in the
    // inventory and 2 in the play's own count.
    for (const auto& booster : kCases) Inventory().AddData(booster.kind, 3, "test");
    ASSERT_EQ(Enter(kPlayedLevel), core::LoadingState::OK);
    for (const auto& booster : kCases) {
        SCOPED_TRACE(booster.button);
        Bridge().UsedProp(booster.prop);
        Bridge().UsedProp(booster.prop);
        EXPECT_EQ(Count(booster.kind), 1);
        EXPECT_EQ(CurrentPlay().GetUseInProCount(booster.prop), 2);
        // The inventory is right at once, while the button gets a moment to follow before its
        // number is read.
        Play(0.2);
        EXPECT_EQ(ButtonCount(booster.button), "1");
    }
    Bridge().UsedProp(core::PropType::None);
    EXPECT_EQ(CurrentPlay().GetUseInProCount(core::PropType::None), 1) << "counted, though nothing is spent";

    Core().Close();
    ASSERT_EQ(Enter(kPlayedLevel), core::LoadingState::OK);
    EXPECT_EQ(CurrentPlay().GetUseInProCount(core::PropType::Hammer), 0) << "a new play counts afresh";
}

// The hammers go 2, 0 after two uses, 3 after buying a pack, and 5 after the restart gives the two
// used ones back. Simply restoring the stock from the start of the play would give 2 and lose the
// purchase.
TEST_F(BridgeBoosters, AStuckBoardRestartsWithTheUsedHammersBackAndTheBoughtOnesKept) {
    ReachLevel(kPlayedLevel);
    Inventory().AddData(GameDataEnum::HAMMER, 2, "test");
    Inventory().AddData(GameDataEnum::CION, 1000, "test");
    const int lives = Inventory().GetData<app::LifeData>(GameDataEnum::LIFE).num;
    ASSERT_EQ(Enter(kPlayedLevel), core::LoadingState::OK);
    Bridge().UsedProp(core::PropType::Hammer);
    Bridge().UsedProp(core::PropType::Hammer);
    // Out of hammers, the player buys a pack in the level.
    watcher.Choose(core::PropType::Hammer);
    Play(0.5);
    const auto popup = Forms()->GetCurrentShowUIForm("LevelArrowUIForm").As<meta::levelflow::LevelArrowUIForm>();
    ASSERT_TRUE(popup);
    Tap(popup->GetNode()->Find("window/content/buy"));
    ASSERT_EQ(Count(GameDataEnum::HAMMER), 3);

    // Reports a board that could not be reshuffled into a playable one. The restart waits until
    // the player confirms with the green button.
    Bridge().RefreshTooMany(5);
    Play(0.5);
    const auto confirm = Forms()->GetCurrentShowUIForm("ConfirmUIForm").As<app::ConfirmUIForm>();
    ASSERT_TRUE(confirm);
    Tap(confirm->GetNode()->Find("window/content/buttons/green"));
    EXPECT_EQ(Count(GameDataEnum::HAMMER), 5) << "the two used come back; the three bought stay";
    EXPECT_EQ(Inventory().GetData<app::LifeData>(GameDataEnum::LIFE).num, lives);
    // The restart counts as a second attempt, though it costs no life.
    EXPECT_EQ(Levels().GetLevelDic(kPlayedLevel)->EnterNum, 2);
    EXPECT_TRUE(CurrentPlay().IsInLevel);
    Play(0.5);
    EXPECT_EQ(ButtonCount("hammer"), "5");
}

TEST_F(BridgeBoosters, BuyingAHammerInALevelShowsOnItsButtonAtOnceAndTheClosedPopupHearsNoMore) {
    ReachLevel(kPlayedLevel);
    Inventory().AddData(GameDataEnum::CION, 600, "test");
    ASSERT_EQ(Enter(kPlayedLevel), core::LoadingState::OK);
    watcher.Choose(core::PropType::Hammer);
    Play(0.5);
    const auto popup = Forms()->GetCurrentShowUIForm("LevelArrowUIForm").As<meta::levelflow::LevelArrowUIForm>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->Price(), 500);
    // The popup closes on the message that its own stock changed. Closing must also drop this
    // list, or a later gift of hammers would reach a popup no longer shown.
    EXPECT_THAT(popup->CloseMessages(), ElementsAre("Message_Update_Data_Hammer"));
    Tap(popup->GetNode()->Find("window/content/buy"));
    EXPECT_EQ(Count(GameDataEnum::CION), 100);
    EXPECT_EQ(Count(GameDataEnum::HAMMER), 3);
    // No time is played between the tap and this check, so the button has to change within the
    // purchase itself.
    EXPECT_EQ(ButtonCount("hammer"), "3");
    EXPECT_THAT(Shown(), Not(Contains("LevelArrowUIForm")));
    EXPECT_TRUE(popup->CloseMessages().empty());

    // A later change of the stock, under another popup, leaves that popup alone.
    std::vector<std::string> sounds;
    // Records sounds from here on. A closed popup that still reacted to the stock would give
    // itself away with a button sound.
    app::ui_links::SetUISoundListener([&sounds](std::string_view sound) { sounds.emplace_back(sound); });
    Bridge().BackButtonClick();
    Play(0.5);
    Inventory().AddData(GameDataEnum::HAMMER, 1, "test", true);
    EXPECT_THAT(Shown(), Contains("LevelQuitUIForm"));
    EXPECT_THAT(sounds, Not(Contains("UI_Btn")));
    EXPECT_EQ(ButtonCount("hammer"), "4");
    // The listener refers to the local list, so it is taken off before that list goes out of
    // scope.
    app::ui_links::SetUISoundListener(nullptr);

    // Too few coins: the popup gives way to the shop.
    Forms()->CloseALLUIForms(false);
    watcher.Choose(core::PropType::Vertical);
    Play(0.5);
    // The reference from the first purchase is used again: the popup opened for the other booster
    // is the same form object, shown once more.
    Tap(popup->GetNode()->Find("window/content/buy"));
    EXPECT_THAT(calls->shops, ElementsAre("LevelArrowUIForm in level"));
    EXPECT_EQ(Count(GameDataEnum::CION), 100);
    EXPECT_THAT(Shown(), Not(Contains("LevelArrowUIForm")));
}

TEST_F(BridgeBoosters, APreLevelPurchaseStaysOpenWithoutCoinsAndTheGuidesGiftClosesWithItsCallback) {
    ReachLevel(kPlayedLevel);
    const auto popup = Forms()->ShowUIForms<meta::levelflow::LevelArrowUIForm>();
    ASSERT_TRUE(popup);
    // This form of Init takes a level and sells a booster chosen before it starts. The popup then
    // listens for two messages, one for the counted stock and one for the unlimited one.
    popup->Init(kPlayedLevel, GameDataEnum::BOMB);
    Play(0.5);
    EXPECT_THAT(popup->CloseMessages(),
                ElementsAre("Message_Update_Data_Level_Front_1", "Message_Update_Data_Level_Front_Unlimited_1"));
    Tap(popup->GetNode()->Find("window/content/buy"));
    EXPECT_THAT(calls->shops, ElementsAre("LevelArrowUIForm in level"));
    EXPECT_THAT(Shown(), Contains("LevelArrowUIForm")) << "before a level it stays open";

    // With 450 coins the same button now buys. The popup had stayed open, so it needs no second
    // opening.
    Inventory().AddData(GameDataEnum::CION, 450, "test");
    Tap(popup->GetNode()->Find("window/content/buy"));
    EXPECT_EQ(Count(GameDataEnum::BOMB), 3);
    EXPECT_THAT(Shown(), Not(Contains("LevelArrowUIForm")));

    int continued = 0;
    Forms()->ShowUIForms<meta::levelflow::LevelArrowUIForm>();
    // This form of Init takes a callback and sets no closing messages, so a change of the stock
    // does not close the popup. The player has to close it, and that runs the callback.
    popup->Init(GameDataEnum::HAMMER, 901, [&continued] { ++continued; });
    Play(0.5);
    EXPECT_TRUE(popup->CloseMessages().empty());
    Tap(popup->GetNode()->Find("window/close"));
    // Checked straight after the tap, without playing any time, and exactly 1 rules out a second
    // call.
    EXPECT_EQ(continued, 1) << "the guide goes on at once";
    EXPECT_THAT(Shown(), Not(Contains("RewardUIForm")));
}

using BridgeLeaving = BridgeSession;

TEST_F(BridgeLeaving, TheBackButtonOpensTheQuitScreenAndKeepsTheContinuesBought) {
    ReachLevel(kPlayedLevel);
    ASSERT_EQ(Enter(kPlayedLevel), core::LoadingState::OK);
    // Values that an entry does not produce, so if opening the quit screen reset the counters, the
    // checks below would notice.
    CurrentPlay().CoinResurrec = 3;
    CurrentPlay().ADResurrec = 1;
    Bridge().BackButtonClick();
    EXPECT_THAT(Shown(), Contains("LevelQuitUIForm"));
    EXPECT_EQ(CurrentPlay().CoinResurrec, 3);
    EXPECT_EQ(CurrentPlay().ADResurrec, 1);

    // The application's back key opens it by name.
    Forms()->CloseALLUIForms(false);
    // Opens the same screen through the service catalogue, by name and with the level as argument.
    // The screen was closed just before, so finding it again proves this second way.
    ASSERT_TRUE(app::ServiceCatalogue::RunWith("LevelQuitUIForm.Open", kPlayedLevel));
    EXPECT_THAT(Shown(), Contains("LevelQuitUIForm"));

    // A continue is a loss that is not final: the player stays in the level.
    app::MessageCenter::SendMessage(kFinish,
                                    meta::levelflow::EliminateGameFinishData(kPlayedLevel, false, false, false));
    EXPECT_TRUE(CurrentPlay().IsInLevel);
    // Differs from the message before in its last flag alone, which marks the loss as final. That
    // flag decides whether the play ends.
    app::MessageCenter::SendMessage(kFinish,
                                    meta::levelflow::EliminateGameFinishData(kPlayedLevel, false, false, true));
    EXPECT_FALSE(CurrentPlay().IsInLevel);
}

TEST_F(BridgeLeaving, OutOfMovesTheContinueOfferOpensAndTheMailIsAskedFor) {
    ReachLevel(kPlayedLevel);
    ASSERT_EQ(Enter(kPlayedLevel), core::LoadingState::OK);
    // Reports the loss with both lists empty, so the offer has to open without any details from
    // the core.
    Bridge().GameLosed({}, {});
    EXPECT_THAT(Shown(), Contains("LevelResurreclUIForm"));
    EXPECT_EQ(calls->mails, 1);
}

}  // namespace
