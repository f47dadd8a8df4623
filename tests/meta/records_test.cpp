/*
 * Checks how the records of the levels are written as text, read back at a launch and repaired
 * when the save is old or damaged. Most tests put a text under the save key, restart the game so
 * that the records are read anew, and compare the highest level, single records and the text saved
 * afterwards. The rule behind many of the cases is that the records run from level 1 without a
 * gap, so that the highest level has a record and can be entered.
 */
#include <gmock/gmock.h>

#include "app/core/host_hooks.h"
#include "level_flow_session.h"
#include "support/log_capture.h"

namespace {

using meta::levelflow::AllLevelData;
using meta::levelflow::LevelBtnType;
using meta::levelflow::LevelData;
using meta::levelflow::LevelMap;
using testing::ElementsAre;

// Level 1 with type 1, which is Unlock, and -1 remaining steps; the other fields are nought.
constexpr const char* kNewPlayer = "1#0#0#0#1#0#-1#0";

/// The legacy object form of levels 1..count, the last one unlocked.
app::json::Json LegacyLevels(int count) {
    // Keys are level numbers as text. The score tells the records apart: level 40 has 1040.
    app::json::Json legacy = app::json::Json::object();
    for (int level = 1; level <= count; ++level)
        legacy[std::to_string(level)] = {{"Score", 1000 + level}, {"Star", 2},  {"EnterNum", 1},
                                         {"WinNum", 1},           {"Steps", 0}, {"Type", level == count ? 1 : 0},
                                         {"RemainingSteps", 3}};
    return legacy;
}

std::string NewTextOf(int count) {
    LevelMap levels;
    // The last level is Pass here but type 1, Unlock, in LegacyLevels, so the type of the last
    // level tells which of the two saves was kept.
    for (int level = 1; level <= count; ++level) levels[level] = {.Type = LevelBtnType::Pass};
    return AllLevelData::Dictionary2String(levels);
}

using RecordsSession = LevelFlowSession;

TEST_F(RecordsSession, ANewPlayerStartsAtLevelOneAndTheInventoryAsksTheRecords) {
    EXPECT_FALSE(app::DataMgr::ContainsKey(AllLevelData::kSaveKey)) << "nothing is saved before the records are read";
    EXPECT_EQ(app::LevelFlow().CurrentMaxLevel(), 1);
    EXPECT_EQ(SavedProgress(), kNewPlayer);
    const LevelData first = *Levels().GetLevelDic(1);
    EXPECT_EQ(first, (LevelData{.Type = LevelBtnType::Unlock}));
    // Checked by itself because the comparison above takes the same default on both sides and
    // would pass with any value.
    EXPECT_EQ(first.RemainingSteps, -1);

    ReachLevel(7);
    EXPECT_EQ(app::LevelFlow().CurrentMaxLevel(), 7);
    RestartGame();
    EXPECT_EQ(Levels().CurrentMaxLevel(), 7) << "the records come back with the next launch";
    // A level without a record gives an empty result, not a blank record.
    EXPECT_FALSE(Levels().GetLevelDic(8));
}

TEST_F(RecordsSession, TheSaveTextKeepsItsOwnFieldOrder) {
    const std::string text = "1#5230#3#0#0#2#7#1;2#0#0#0#1#0#-1#0";
    const std::optional<LevelMap> levels = AllLevelData::String2Dictionary(text);
    ASSERT_TRUE(levels);
    // The text runs level, score, stars, steps, type, entries, remaining steps, wins, which is not
    // the order of the struct. So 5230#3#0#0#2#7#1 gives 2 entries, 7 remaining steps and 1 win.
    EXPECT_EQ(levels->At(1), (LevelData{.Score = 5230,
                                        .Star = 3,
                                        .EnterNum = 2,
                                        .WinNum = 1,
                                        .Steps = 0,
                                        .Type = LevelBtnType::Pass,
                                        .RemainingSteps = 7}));
    EXPECT_EQ(AllLevelData::Dictionary2String(*levels), text);
    // Level 3 stands alone here and is still read: the reader checks the form of the text, while
    // gaps are handled when the records are loaded.
    EXPECT_EQ(AllLevelData::String2Dictionary("+3#-2#0#-4#1#0#-1#0")->At(3).Steps, -4) << "signs are allowed";
    EXPECT_EQ(AllLevelData::String2Dictionary("")->Count(), 0);
}

// With 40 legacy levels against 12 the legacy save wins, with 12 against 40 the new text does, and
// a tie of 12 keeps the new text.
TEST_F(RecordsSession, ALegacySaveWinsOnlyWhileItHoldsMoreLevels) {
    // legacy levels, levels of the new text, levels after the start
    const std::tuple<int, int, int> kCases[] = {{40, 12, 40}, {12, 40, 40}, {12, 12, 12}};
    for (const auto& [legacy, current, expected] : kCases) {
        // Both keys are written anew in each round, since the restart before saved its own result
        // under the new key.
        app::DataMgr::SaveObjectJson(AllLevelData::kLegacyKey, LegacyLevels(legacy));
        app::DataMgr::SaveObjectData(AllLevelData::kSaveKey, NewTextOf(current));
        RestartGame();
        EXPECT_EQ(Levels().CurrentMaxLevel(), expected) << legacy << " legacy, " << current << " new";
        EXPECT_EQ(AllLevelData::String2Dictionary(SavedProgress())->Count(), expected);
        EXPECT_TRUE(app::DataMgr::ContainsKey(AllLevelData::kLegacyKey)) << "the legacy key stays";
    }
    // The counts are equal in a tie, so the type decides: the legacy form would have left level 12
    // as Unlock.
    EXPECT_EQ(Levels().GetLevelDic(12)->Type, LevelBtnType::Pass) << "the last case kept the new text";
    app::DataMgr::SaveObjectJson(AllLevelData::kLegacyKey, LegacyLevels(40));
    app::DataMgr::SaveObjectData(AllLevelData::kSaveKey, NewTextOf(12));
    RestartGame();
    // The new text ends at 12, so this record can come from the legacy save alone.
    const LevelData migrated = *Levels().GetLevelDic(40);
    EXPECT_EQ(
        migrated,
        (LevelData{
            .Score = 1040, .Star = 2, .EnterNum = 1, .WinNum = 1, .Type = LevelBtnType::Unlock, .RemainingSteps = 3}));
}

// One bad record spoils the whole text, even when level 1 reads well. The player starts afresh,
// and the exact text stays under the unreadable key.
TEST_F(RecordsSession, AnUnreadableSaveIsKeptAsideBeforeTheFreshStart) {
    const char* kUnreadable[] = {
        "1#0#0#0#1#0#-1",                     // seven fields
        "1#0#0#0#1#0#-1#0;2#x#0#0#1#0#-1#0",  // not a number
        "1#0#0#0#1#0#-1#0;1#0#0#0#1#0#-1#0",  // a level twice
        "1#0#0#0#1#0#-1#0;",                  // an empty record
        "1#99999999999#0#0#1#0#-1#0",         // past an int
    };
    for (const char* text : kUnreadable) {
        app::DataMgr::SaveObjectData(AllLevelData::kSaveKey, std::string(text));
        // Made before the restart so that no error of the reading is missed.
        LogCapture log;
        RestartGame();
        // Asked before the saved text is looked at, so that the records have been read and the
        // fresh start saved.
        EXPECT_EQ(Levels().CurrentMaxLevel(), 1) << text;
        EXPECT_EQ(SavedProgress(), kNewPlayer);
        EXPECT_EQ(app::DataMgr::GetObjectData<std::string>(AllLevelData::kUnreadableKey), text);
        ASSERT_FALSE(log.errors.empty());
        EXPECT_EQ(log.errors[0], std::string("String2Dictionary异常，dataString->") + text);
    }
}

// These texts are well formed, unlike the unreadable ones, so the run from level 1 is saved from
// them. With levels 1, 2, 5 and 3 the run is 1 to 3 and 5 is dropped. With 9999 alone there is no
// run, and the player starts at level 1.
TEST_F(RecordsSession, ASaveThatSkipsALevelKeepsTheRecordsUpToTheGapSoThatTheHighestLevelCanBeEntered) {
    // Levels 1 and 2 as passed, with scores that a fresh record could not have.
    const std::string won = "1#5000#3#0#0#1#3#1;2#4000#2#0#0#1#2#1";
    // saved text, the highest level read from it
    const std::pair<std::string, int> kCases[] = {
        {won + ";-5#0#0#0#1#0#-1#0", 2},                       // a level below the first
        {won + ";9999#0#0#0#1#0#-1#0", 2},                     // a level past any table
        {won + ";5#0#0#0#1#0#-1#0;3#0#0#0#1#0#-1#0", 3},       // a gap, out of order
        {"9999#5000#3#0#0#1#3#1", 1},                          // no first level at all
        {"0#0#0#0#1#0#-1#0;" + won + ";3#0#0#0#1#0#-1#0", 3},  // a level 0 before the run
    };
    for (const auto& [text, highest] : kCases) {
        app::DataMgr::SaveObjectData(AllLevelData::kSaveKey, text);
        LogCapture log;
        RestartGame();
        EXPECT_EQ(Levels().CurrentMaxLevel(), highest) << text;
        EXPECT_TRUE(Levels().GetLevelDic(highest)) << "the highest level has its record: " << text;
        EXPECT_EQ(app::DataMgr::GetObjectData<std::string>(AllLevelData::kUnreadableKey), text);
        ASSERT_FALSE(log.errors.empty()) << text;
        EXPECT_THAT(log.errors[0], testing::HasSubstr("skip a level")) << text;
        // The case without a first level ends with a new level 1 and has no level 2 to compare.
        if (highest >= 2) {
            EXPECT_EQ(Levels().GetLevelDic(2)->Score, 4000) << "the records in the run are kept";
        }
    }
    // The counterpart without a gap: nothing is dropped and the text is saved unchanged.
    app::DataMgr::SaveObjectData(AllLevelData::kSaveKey, won + ";3#0#0#0#1#0#-1#0");
    RestartGame();
    EXPECT_EQ(Levels().CurrentMaxLevel(), 3);
    EXPECT_EQ(SavedProgress(), won + ";3#0#0#0#1#0#-1#0") << "a text in a row is read as it stands";
}

TEST_F(RecordsSession, StoredMovesAreSetOnceAndStarsLeaveGoldLevelsOut) {
    ReachLevel(17);
    Levels().SetSteps(17, -4);
    // The first value stays, so this second one must have no effect.
    Levels().SetSteps(17, -2);
    // Setting steps on a level without a record must not create one, as that would raise the
    // highest level.
    Levels().SetSteps(18, -2);
    EXPECT_EQ(Levels().GetSteps(17), -4);
    EXPECT_EQ(Levels().GetSteps(18), 0) << "no record";
    EXPECT_FALSE(Levels().GetLevelDic(18));
    RestartGame();
    EXPECT_EQ(Levels().GetSteps(17), -4);

    // Levels 1..16 hold three stars each; 16 is a gold level.
    EXPECT_EQ(Levels().GetTotalStars(), 15 * 3);
    Levels().SetLevel(500, LevelData{.Star = 3, .Type = LevelBtnType::Pass});
    EXPECT_EQ(Levels().GetTotalStars(), 15 * 3) << "a level beyond the table counts no stars";
    // Level 500 would otherwise count as the highest level in the check that follows.
    Levels().RmoveLevel(500);
    EXPECT_EQ(Levels().CurrentMaxLevel(), 17);
    // The 14 other counted levels add 42 stars to the largest int. The sum has to stop at that
    // limit instead of overflowing.
    Levels().SetLevel(3, LevelData{.Star = std::numeric_limits<int>::max(), .Type = LevelBtnType::Pass});
    EXPECT_EQ(Levels().GetTotalStars(), std::numeric_limits<int>::max()) << "stars that a damaged save holds";
}

TEST_F(RecordsSession, MergingRecordsAnnouncesEveryMergedLevelToItsButton) {
    // Levels 1 to 10 have records already and 11 to 15 are new, so the merge covers both kinds.
    ReachLevel(10);
    std::vector<std::string> names;
    for (int level = 1; level <= 15; ++level) names.push_back("Message_Map_Refresh_Butten" + std::to_string(level));
    std::vector<const char*> listened;
    // These pointers lead into names, which must not change or go away while they are in use.
    for (const std::string& name : names) listened.push_back(name.c_str());
    Heard heard{listened[0],  listened[1],  listened[2],  listened[3],  listened[4],
                listened[5],  listened[6],  listened[7],  listened[8],  listened[9],
                listened[10], listened[11], listened[12], listened[13], listened[14]};
    LevelMap mail;
    for (int level = 1; level <= 15; ++level) mail[level] = {.Star = 3, .Type = LevelBtnType::Pass};
    // Replaces the Pass of the loop: the highest level is open but not yet won.
    mail[15] = {.Type = LevelBtnType::Unlock};
    Levels().SetLevel(mail);
    EXPECT_EQ(heard.Names(), names);
    // The payload is the level's number, so the twelfth message, at index 11, carries 12.
    EXPECT_EQ(heard.Payload<int>(11), 12);
    EXPECT_EQ(Levels().CurrentMaxLevel(), 15);
    EXPECT_EQ(AllLevelData::String2Dictionary(SavedProgress())->Count(), 15);
}

}  // namespace
