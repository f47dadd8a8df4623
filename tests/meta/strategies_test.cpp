/*
 * Plays levels through the messages a real play sends and checks what the core is handed, which
 * strategy is in force and what history is kept. The fixture's helpers act on the highest unlocked
 * level: entering it reads the strategy record and then consumes it, while winning, losing and
 * buying report their outcome by message. Their order is the input, since the counts left by one
 * step decide what the next entry gets. The curve checks at the end call static functions and need
 * no session.
 */
#include <gmock/gmock.h>

#include "app/core/temporary_data.h"
#include "core/controller/eliminate.h"
#include "level_flow_session.h"

namespace {

using core::DynamicStrategy;
using meta::levelflow::EliminateData;
using meta::levelflow::EliminateFailData;
using meta::levelflow::LevelBtnType;
using meta::levelflow::LevelStrategyEndEnum;
using meta::levelflow::LevelStrategyServices;
using meta::levelflow::LevelStrategyTpye;

/// What the core is handed for a play.
struct Handed {
    DynamicStrategy strategy = DynamicStrategy::None;
    int level = 0;
    // Comparing both fields at once means a wrong strategy and a wrong level fail the same
    // expectation, and a default Handed stands for an untouched play.
    bool operator==(const Handed&) const = default;
    // gtest prints a failed comparison through this operator, with the enum shown as its number.
    friend std::ostream& operator<<(std::ostream& out, const Handed& handed) {
        return out << "strategy " << static_cast<int>(handed.strategy) << " at level " << handed.level;
    }
};

/// Plays as the core bridge and the result screens do, with the messages they send.
class StrategiesSession : public LevelFlowSession {
protected:
    // Asked afresh at each call, so after Win() it gives the level that was just unlocked.
    static int Highest() { return Levels().CurrentMaxLevel(); }

    /// Enters the highest level from its pre-level screen; what the core is handed after the board was shown.
    static Handed Enter() {
        // Fixed before the messages go out, so that the whole entry speaks of one level.
        const int level = Highest();
        app::TemporaryData::Instance().InLevel = level;
        app::MessageCenter::SendMessage(meta::levelflow::kEnterGameMessage, true);
        Handed handed;
        // The strategy step runs before the board is shown and again after.
        for (int step = 0; step < 2; ++step) {
            // The values are copied into `handed` before this pass sends its consume message. The
            // second pass overwrites the first, so the result is what is still granted after one
            // consume. A record with num at 0 counts as no strategy and gives the default Handed.
            const auto& record = Strategies().LevelStrategy();
            handed = record.num > 0 ? Handed{DynamicStrategy(record.dynamicStrategy), record.difficulty} : Handed{};
            app::MessageCenter::SendMessage(meta::levelflow::kStrategyConsumeMessage, LevelStrategyEndEnum::enter);
        }
        return handed;
    }

    /// Wins the highest level, which unlocks the next.
    static void Win() {
        // Must be read before the records change: unlocking level + 1 moves Highest(), and the
        // victory message has to name the level that was won.
        const int level = Highest();
        // A copy of the stored record, so fields not set here survive the write back. The pointer
        // is dereferenced unchecked, so the level must already have a record.
        meta::levelflow::LevelData record = *Levels().GetLevelDic(level);
        record.Star = 3;
        ++record.WinNum;
        record.Type = LevelBtnType::Pass;
        Levels().SetLevel(level, record);
        Levels().SetLevel(level + 1, {.Type = LevelBtnType::Unlock});
        app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                        EliminateData{.Level = level, .ClearanceNewLevel = true});
        // Comes after the victory message, by which time the next level is already unlocked.
        app::MessageCenter::SendMessage(meta::levelflow::kStrategyConsumeMessage, LevelStrategyEndEnum::passThrough);
    }

    /// Gives up at the continue offer.
    static void Lose() {
        // Nothing is unlocked and no strategy step is sent, so the same level is the highest at
        // the next Enter().
        app::MessageCenter::SendMessage(meta::levelflow::kFailMessage,
                                        EliminateFailData{.Level = Highest(), .ClearanceNewLevel = true});
    }

    static void Buy() {
        app::MessageCenter::SendMessage(meta::levelflow::kPurchaseMessage);
        // As the application core's purchase hook sends it: by number, since it cannot name the type.
        app::MessageCenter::SendMessage(meta::levelflow::kStrategyConsumeMessage,
                                        static_cast<int>(LevelStrategyEndEnum::pay));
    }

    // Names the strategy of the last grant even when its num has dropped to 0, so it can be asked
    // after the entry that spent it.
    static LevelStrategyTpye InForce() { return LevelStrategyTpye(Strategies().End().levelStrategyTpye); }
};

TEST_F(StrategiesSession, LossesInARowOnAHardHighestLevelMakeItEasier) {
    ReachLevel(100);  // super hard; it allows eight losses in a row
    // `losses` is the count before the entry, and the loop covers three bands: 0 to 4 hand over
    // nothing, 5 to 8 give Easy at 1, and 9 to 11, past the eight allowed, give Easy at 0.
    for (int losses = 0; losses <= 11; ++losses) {
        const Handed handed = Enter();
        if (losses < 5) {
            EXPECT_EQ(handed, Handed{}) << losses << " losses";
        } else if (losses <= 8) {
            EXPECT_EQ(handed, (Handed{DynamicStrategy::Easy, 1})) << losses << " losses";
            EXPECT_EQ(InForce(), LevelStrategyTpye::E);
            EXPECT_EQ(Strategies().End().num, 0) << "spent by its own entry";
        } else {
            EXPECT_EQ(handed, (Handed{DynamicStrategy::Easy, 0})) << losses << " losses";
            EXPECT_EQ(InForce(), LevelStrategyTpye::F);
            EXPECT_EQ(Strategies().End().num, 1) << "it lasts until the level is won";
        }
        Lose();
    }
    RestartGame();
    // The loop ran for 0 to 11 and lost once per round, which makes twelve.
    EXPECT_EQ(Strategies().Condition().continuityFail, 12) << "the history is saved";
    EXPECT_EQ(Enter(), (Handed{DynamicStrategy::Easy, 0}));
    // One win both ends the lasting strategy and clears the losses that brought it on.
    Win();
    EXPECT_EQ(Strategies().End().num, 0);
    EXPECT_EQ(Strategies().Condition().continuityFail, 0);
    EXPECT_EQ(Enter(), Handed{}) << "level 101 is a normal level without losses";
}

TEST_F(StrategiesSession, APurchaseMakesTheHighestLevelEasierForThreeWins) {
    ReachLevel(20);
    Buy();
    // A round has two entries, one loss and one win. If entries or losses were counted, the grant
    // would run out before the third round.
    for (int win = 0; win < 3; ++win) {
        EXPECT_EQ(Enter(), (Handed{DynamicStrategy::Easy, 0})) << "win " << win;
        EXPECT_EQ(InForce(), LevelStrategyTpye::C);
        Lose();
        EXPECT_EQ(Enter(), (Handed{DynamicStrategy::Easy, 0})) << "a loss does not use it up";
        Win();
    }
    EXPECT_EQ(Strategies().Condition().pay, 0);
    EXPECT_EQ(Enter(), Handed{});
}

TEST_F(StrategiesSession, TenWinsInARowAboveFiftyMakeTheNextHardLevelShorter) {
    // Ten wins from here cover levels 55 to 64 and leave 65 as the highest.
    ReachLevel(55);
    for (int win = 0; win < 10; ++win) {
        Enter();
        Win();
    }
    ASSERT_EQ(Highest(), 65);
    EXPECT_TRUE(LevelStrategyServices::HardLevel(65));
    EXPECT_EQ(Strategies().Condition().continuityWin, 10);
    EXPECT_EQ(Enter(), (Handed{DynamicStrategy::Hard, 0}));
    EXPECT_EQ(InForce(), LevelStrategyTpye::D) << "ahead of the shorter streak's strategy";
    EXPECT_EQ(Levels().GetSteps(65), -4);
    // Level 60 was entered after five wins (55 to 59), and level 58 after three (55 to 57), so the
    // two lines bracket where the shorter streak begins.
    EXPECT_EQ(Levels().GetSteps(60), -2) << "the shorter streak took two moves from an earlier hard level";
    EXPECT_EQ(Levels().GetSteps(58), 0) << "three wins are no streak yet";
    EXPECT_EQ(Strategies().End().num, 0) << "spent by the entry that applied it";

    app::MessageCenter::SendMessage(meta::levelflow::kResurrectionMessage, false);
    EXPECT_EQ(Strategies().Condition().continuityWin, 0) << "a continue ends the streak";
}

TEST_F(StrategiesSession, OnTheThirdDayAfterTheAppClosedTheHighestLevelPlaysEasier) {
    ReachLevel(31);
    app::MessageCenter::SendMessage(meta::levelflow::kEndGameMessage);
    EXPECT_EQ(Enter(), Handed{});
    constexpr std::int64_t kDay = 86'400'000;
    // A new boot at a later clock time stands for the app having been closed in between.
    Boot(kStart + 2 * kDay, kUtcPlus8);
    StartGame();
    EXPECT_EQ(Enter(), Handed{}) << "two days later is not enough";
    // Still counted from kStart: had the entry on the second day restarted the absence, this would
    // be one day away and grant nothing.
    Boot(kStart + 3 * kDay, kUtcPlus8);
    StartGame();
    EXPECT_EQ(Enter(), (Handed{DynamicStrategy::Easy, 0}));
    EXPECT_EQ(InForce(), LevelStrategyTpye::A);
    EXPECT_EQ(Strategies().Condition().dateTime, Now()) << "turning on restarts the absence";
}

TEST_F(StrategiesSession, TheHistoryKeepsWhatTheStrategiesMeasure) {
    ReachLevel(40);
    Lose();
    EXPECT_EQ(Strategies().Condition().continuityFail, 1);
    Win();  // at or below 50: the losses go, the streak does not grow
    EXPECT_EQ(Strategies().Condition().continuityFail, 0);
    EXPECT_EQ(Strategies().Condition().continuityWin, 0);

    // Losses per level keep the last twenty levels.
    Lose();
    // The loss before this was on level 41, which the win on 40 had unlocked. From 70 it lies 29
    // levels back, outside the twenty kept.
    ReachLevel(70);
    Lose();
    Lose();
    const auto& fails = Strategies().Condition().first20OffContinuityFail;
    EXPECT_FALSE(fails.Contains(41));
    EXPECT_EQ(*fails.Find(70), 2);

    // Coins spent per level keep five levels.
    app::GameData& inventory = Inventory();
    // Earned first so that the seven spends of 100 below are covered.
    ASSERT_TRUE(inventory.AddData(app::GameDataEnum::CION, 10'000, "test"));
    for (int level = 70; level < 77; ++level) {
        ReachLevel(level);
        ASSERT_TRUE(inventory.AddData(app::GameDataEnum::CION, -100, "LevelFrontUIForm"));
    }
    const auto& spent = *Strategies().Condition().coinConsumption;
    // Spending ran over levels 70 to 76, so the five kept are 72 to 76 and 71 is the newest one
    // dropped.
    EXPECT_EQ(spent.Count(), 5);
    EXPECT_FALSE(spent.Contains(71));
    EXPECT_EQ(*spent.Find(76), 100);
    Enter();
    EXPECT_FALSE(Strategies().Condition().coinConsumption->Contains(71));
    EXPECT_EQ(Strategies().Condition().entriesNum, 1);
}

TEST_F(StrategiesSession, CountsThatADamagedSaveHoldsAtTheEndOfTheirRangeStayThere) {
    ReachLevel(70);
    // One more than this overflows a signed int, which is undefined behaviour in C++, so the
    // counters have to stop here.
    constexpr int kMost = std::numeric_limits<int>::max();
    app::DataMgr::SaveObjectJson(LevelStrategyServices::kConditionKey, {{"continuityWin", kMost},
                                                                        {"continuityFail", kMost},
                                                                        {"first20OffContinuityFail", {{"70", kMost}}},
                                                                        {"pay", kMost},
                                                                        {"coinConsumption", {{"70", kMost}}},
                                                                        {"entriesNum", kMost}});
    // The restart makes the session take up the history just written. The steps after it then push
    // the counters further: a loss, a purchase, an entry and a spend of 100.
    RestartGame();
    Lose();
    Buy();
    Enter();
    ASSERT_TRUE(Inventory().AddData(app::GameDataEnum::CION, 1'000, "test"));
    ASSERT_TRUE(Inventory().AddData(app::GameDataEnum::CION, -100, "LevelFrontUIForm"));
    const auto& history = Strategies().Condition();
    EXPECT_EQ(history.continuityFail, kMost);
    EXPECT_EQ(*history.first20OffContinuityFail.Find(70), kMost);
    EXPECT_EQ(*history.coinConsumption->Find(70), kMost);
    EXPECT_EQ(history.entriesNum, kMost);
}

TEST(StrategyCurves, TheLossesALevelAllowsRiseSlowly) {
    // level, losses allowed
    const std::pair<int, int> kAllowed[] = {{1, 3},    {31, 5},   {50, 6},    {100, 8},
                                            {151, 10}, {500, 15}, {1000, 18}, {5000, 21}};
    // The pair for level 100 is the figure the losses test rests on: eight are allowed, so the
    // ninth changes the strategy there.
    for (const auto& [level, allowed] : kAllowed)
        EXPECT_EQ(LevelStrategyServices::AllowedFails(level), allowed) << level;
    // Two points of the curve: it is down to 0 at level 50 and still 18 nine levels earlier.
    EXPECT_EQ(LevelStrategyServices::MathC(50), 0);
    EXPECT_EQ(LevelStrategyServices::MathC(41), 18);
}

}  // namespace
