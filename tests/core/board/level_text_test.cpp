/*
 * Reads a cover, the outer text of a level, into nested variants, pages, cells and pieces, then
 * checks the values, the rewritten text and the message for each kind of damage. The tests share
 * the constant kLevel and edit copies of it, so a change to that text can break the searches and
 * the expected positions in other tests. Damaged text goes through FaultOf, which reads first and
 * validates second, as a fault may come to light in either step. The last tests play the same text
 * in a game and check two neighbours of the level data: the weighted draw of pieces and the names
 * of particles.
 */
#include <gmock/gmock.h>

#include "core/board/level_data.h"
#include "support/log_capture.h"
#include "support/world_test.h"
#include "tools/driver/game.h"

namespace core {
namespace {

using enum EliminateItemType;
using testing::ElementsAre;
using testing::HasSubstr;

// Written by hand, so that it checks the format and not only that reader and writer agree. Three cells of row 1: a
// train with its track, a spawner and a wall; an exit and a portal; and the listener of a bulb.
const std::string kLevel =
    "dc="
    "ab~```b~```b~1~20$0ba0$0$$$b$b$$11(10(8(7$$0$$$$$$~1(1(2$1$1(24$5(1$1$-1(1$-1(2$01$24~~~3babb~0~7|"
    "bb~```~```~1~~~1$24(44~11bc1~~3~0|"
    "cb~```~```~1~46$1bc0$0$$$$$$11(10(8(7$3$0$$$$$$~~~~~0~0="
    "265~0bc0~265~266$0bc0$0$$$$$$11(10(8(7$$0$$$$$$~~~~~11`10`8`7~~274877906945~~~~~~="
    "0~0.5~111`333=1`2~10`20=bb`ab`b`c`Swap these.`10cd4`1`b`a~`````01aa0```=1~5=1=3=2"
    "_1=20+20=1_15_100+200_221=7|10=1|2=8=2=9=3_0_1+2+0+0+0+3_25_4_1_46_5_60_70"
    "#ba=aa~```~```~1~~~~~~0~0======0=0=0__9_1__1_1+1+1+1+1+0___0____"
    "*bc*ab";

// Gives the fault as text, or an empty string for a sound level. Only LevelDataError is caught
// here, so that any other exception reaches the caller; NoDamageEscapesAsAnotherKindOfFailure
// depends on that.
std::string FaultOf(std::string_view text) {
    try {
        const auto cover = EliminateLevelCoverData::ToCoverData(text);
        // Reading can also end without a value and without an exception, which needs its own
        // answer before the cover is used.
        if (!cover) return "too short";
        cover->Validate();
        return "";
    } catch (const LevelDataError& error) {
        return error.what();
    }
}

TEST(LevelText, IsReadAndWrittenBackByteForByte) {
    const auto cover = EliminateLevelCoverData::ToCoverData(kLevel).value();
    cover.Validate();
    EXPECT_EQ(EliminateLevelCoverData::ToCoverString(cover), kLevel);

    const EliminateLevelData& level = cover.subLevels[0];
    const EliminatePageData& page = level.pages[0];
    const EliminateGridData& first = page.grids[0];
    // A cell record names its column first: "ab" is column 0, row 1.
    EXPECT_EQ(std::pair(first.hIndex, first.wIndex), std::pair(1, 0));
    // A piece names its row first, so the "ba" in "20$0ba0" is the same cell as the record's "ab".
    // Swapping the two orders would still pass on a cell of the diagonal, such as "bb".
    EXPECT_EQ(std::pair(first.items[0].gridH, first.items[0].gridW), std::pair(1, 0));
    // The single letter b gives one next cell, 1, and -1 fills the list up to its three places.
    EXPECT_THAT(first.nextGridsW[int(EliminateDirection::Right)].nexts.items, ElementsAre(1, -1, -1));
    EXPECT_THAT(first.spawners[int(EliminateDirection::Down)].sameTimeThresholds, ElementsAre(-1, 2));
    EXPECT_EQ(first.clapBoards[int(EliminateDirection::Right)].nextGridW, 1);
    EXPECT_EQ(page.grids[1].portal.outterGridW, 2);
    EXPECT_EQ(page.grids[2].items[0].lifeCount, 3);
    EXPECT_EQ(page.wind.timeInterval, 0.5f);
    // The row comes first here too: "cd" is row 2, column 3.
    EXPECT_EQ(std::pair(page.tutoralData.waves[0].infoH, page.tutoralData.waves[0].infoW), std::pair(2, 3));
    EXPECT_EQ(page.tutoralData.waves[1].uiProp, PropType::Hammer);
    EXPECT_THAT(level.generateDatas[0].samePlaceTypes, ElementsAre(Missle, Bomb));
    EXPECT_THAT(level.rocketHitTargetWeights, ElementsAre(70));
    // The closing "*bc*ab" pairs play counts with variants: b to a is play 1 to variant 0, and c
    // to b is play 2 to variant 1. Play 3 is not listed and gets variant 0.
    EXPECT_THAT((List<int>{cover.SubLevelIndex(1), cover.SubLevelIndex(2), cover.SubLevelIndex(3)}),
                ElementsAre(0, 1, 0));
}

TEST(LevelText, TrailingFieldsHaveDefaults) {
    const std::string page = "bb=aa~~~1~119$0aa0$0$$$$$$$~~~~~0=======";
    // The text stops after the star score and one empty field, so the preview flag and the dye
    // rates asserted below come from defaults.
    const auto level = EliminateLevelData::ToLevelData(page + "__5_1_");
    EXPECT_TRUE(level.preView);
    EXPECT_THAT(level.dyeRates, ElementsAre(1, 1, 1, 1, 1, 1));
    const EliminateItemData& piece = level.pages[0].grids[0].items[0];
    EXPECT_EQ(piece.typeState, EliminateConstant::ICECREAM_DEFAULT_STATE);
    EXPECT_THAT(piece.slotsTypes, ElementsAre(11, 10, 8, 7));
    // Two missile aims, 7 and 8, are given without hit weights, and each of them gets 100.
    EXPECT_THAT(EliminateLevelData::ToLevelData(page + "__5_1____7+8_3+4").missleHitTargetWeights,
                ElementsAre(100, 100));
}

// Twenty is the last count that is written. One more gives an empty string and no exception, so a
// caller has to test the result before storing it.
TEST(LevelText, MoreThanTwentyVariantsAreNotWritten) {
    auto cover = EliminateLevelCoverData::ToCoverData(kLevel).value();
    cover.subLevels.resize(20, cover.subLevels[1]);
    EXPECT_NE(EliminateLevelCoverData::ToCoverString(cover), "");
    cover.subLevels.push_back(cover.subLevels[1]);
    EXPECT_EQ(EliminateLevelCoverData::ToCoverString(cover), "");
}

// Each row swaps one sound fragment of kLevel for a damaged one and expects part of the message.
// In the first row but one, "*ac" asks for variant 2 where only 0 and 1 exist. A line break inside
// a number is shown as "?" in the message.
TEST(LevelText, DamageIsRefusedWithWhatAndWhere) {
    const struct {
        std::string_view sound, damaged, fault;
    } kDamage[] = {
        {"*bc*ab", "*bc", "cover field 2 is missing"},
        {"*bc*ab", "*bc*ac", "the variant of a play count is 2"},
        {"*bc*ab", "*bc*a", "unequal length"},
        {"_15_", "_1\n5_", "variant 0: level field 2: \"1?5\" is not a number"},
        {"_15_", "_99999999999_", "too large"},
        {"_100+200_", "__", "no star score"},
        {"1=20+20=1", "1=1+2=1+3=1+4=1+5=1", "the number of goals is 5"},
        {"1+2+0+0+0+3", "1+2+0+0+0+3+1", "more than six dye rates"},
        {"_25_4_", "_25+26_4_", "missile aims"},
        {"7|10=1|2", "7|117=1|2", "generation rule 0: pieces left in place: UFO is not a piece of one cell"},
        {"|bb~", "|b!~", "page 0: cell record 1: \"!\" is not a letter"},
        {"|bb~", "|jb~", "a cell lies off the page, at row 1, column 9"},
        {"|bb~", "|ab~", "row 1, column 0 is given twice"},
        {"```b~```b", "```b~```c", "is no neighbour"},
        {"```b~```b", "```bb~```b", "unequal length"},
        {"```b~```b", "```bbbb~```bbbb", "more than three next cells"},
        {"46$1bc0", "316$1bc0", "cell record 2: piece 0: piece field 0: 316 is not a piece type"},
        {"46$1bc0", "305$1bc0", "MagnetListener at row 1, column 2: it is part of no multi-cell piece"},
        {"46$1bc0", "269$1bc0", "a part of it lies on a hole"},
        {"46$1bc0", "55$1bc0", "a part of it lies off the page"},
        {"46$1bc0", "39$1bc0", "it collects nothing"},
        {"46$1bc0", "63$1bc0", "Generator4 at row 1, column 2: Generator4 cannot lie on a cell"},
        {"$1$1(24$5(1$", "$1$1(24$5$", "spawner: lists of unequal length"},
        {"$1$1(24$5(1$", "$1$1(24$5(-1$", "a rate is -1"},
        {"$1$1(24$5(1$", "$1$1(43$5(1$", "Random is not a piece"},
        {"11bc1", "11cc1", "the portal's far end lies on a hole"},
        {"11bc1", "71bc1", "not a digit from 0 to 4"},
        {"3babb", "3cabb", "a wall lies on a hole"},
        {"3babb", "3babc", "not the one behind the wall"},
        {"$$$b$b$", "$$$c$a$", "Train at row 1, column 0: a path lies on a hole"},
        {"$$$b$b$", "$$$b$c$", "its path jumps"},
        {"266$0bc0", "266$0cc0", "a listener lies on a hole"},
        {"266$0bc0", "266$0bb0", "it overlaps Train"},
        {"266$0bc0", "305$0bc0", "MagnetListener is not a piece of one cell"},
        {"274877906945", "0", "Bulb at row 1, column 2: it has no colours"},
        {"265~0bc0~265~266$0bc0$0$$$$$$11(10(8(7$$0$$$$$$~~~~~11", "123~0bc0~0~124$0bc0$0$$$$$~~~~~9",
         "cannot be a prize"},
        {"0~0.5~", "0~nan~", "not a number"},
        {"111`333", "111`33", "the wind's rows"},
        {"=bb`ab`", "=bm`ab`", "tutorial step 0: a cell to touch lies off the page"},
        {"Swap these.", "Swap th\xff" "ese.", "tutorial step 0: its text is not UTF-8"},
        {"Swap these.", "Swap th\xc3", "tutorial step 0: its text is not UTF-8"},
        {"Swap these.", "Swap th\xed\xa0\x80" "ese.", "tutorial step 0: its text is not UTF-8"},
    };
    for (const auto& [sound, damaged, fault] : kDamage) {
        std::string text = kLevel;
        // Only the first occurrence is replaced, so a fragment must be long enough to hit the
        // intended place. One that is not in kLevel makes replace throw std::out_of_range, which
        // fails the test.
        text.replace(text.find(sound), sound.size(), damaged);
        EXPECT_THAT(FaultOf(text), HasSubstr(fault)) << damaged;
    }
}

// Tries each shorter beginning of the text, each loss of one character and 16 replacements at each
// position. The returned message is ignored, because some edits still leave a sound level; what
// counts is that nothing but LevelDataError is thrown inside FaultOf.
TEST(LevelText, NoDamageEscapesAsAnotherKindOfFailure) {
    for (size_t at = 0; at < kLevel.size(); ++at) {
        EXPECT_NO_THROW(FaultOf(kLevel.substr(0, at)));
        EXPECT_NO_THROW(FaultOf(std::string(kLevel).erase(at, 1)));
        for (const char c : std::string_view("*#_+=|~`$()-49aZ")) {
            EXPECT_NO_THROW(FaultOf(std::string(kLevel).replace(at, 1, 1, c)));
        }
    }
}

using HandWrittenLevel = WorldTest;

TEST_F(HandWrittenLevel, PlaysTwoVariantsWithoutAnError) {
    // Declared before the game, so that errors logged while the game is built or torn down fall
    // within its lifetime.
    const LogCapture log;
    tools::Game game;
    for (const int times : {1, 2}) {
        ASSERT_EQ(game.Show({tools::LevelChoice::kGuestNumber, kLevel}, times), LoadingState::OK);
        EXPECT_TRUE(game.Settle().settled);
    }
    EXPECT_THAT(log.errors, testing::IsEmpty());
}

using RandomPieces = WorldTest;

TEST_F(RandomPieces, SkipFrozenAndSwitchedOffTypesWhileOthersAreLeft) {
    const EliminateRandomItemData record{{Match1, Match2, Match3}, {0, 1, 1}};
    // Match1 has weight 0 and Match2 is excluded, which leaves Match3 as the only answer. Fifty
    // draws make it very unlikely that a draw that ignores the exclusion passes by luck.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(record.GetRandomType({Match2}), Match3);
    // Once both weighted types are excluded, the type of weight 0 is returned after all.
    EXPECT_EQ(record.GetRandomType({Match2, Match3}), Match1);
    // Excluding every type still yields a piece; None is the answer for a record without types, as
    // the next line shows.
    EXPECT_EQ(record.GetRandomType({Match1, Match2, Match3}), Match1);
    EXPECT_EQ(EliminateRandomItemData{}.GetRandomType({}), None);
}

TEST(AssetNames, FollowTheLivesOfAPiece) {
    using EliminateConstant::GetParticleName;
    EXPECT_EQ(GetParticleName(ObstacleFive, false, 0), "ef_ob52");
    EXPECT_EQ(GetParticleName(ObstacleFive, true, 0), "ef_ob51");
    EXPECT_EQ(GetParticleName(ObstacleFive, true, 3), "ef_ob55");
    // An index without a name gives an empty string, not an exception. The same holds below for
    // index -1 and for a type value of -1.
    EXPECT_EQ(GetParticleName(ObstacleFive, false, 4), "");
    EXPECT_EQ(GetParticleName(Cookie2, true, -1), "");
    EXPECT_EQ(GetParticleName(DyeBag, true, 1), "ef_dye_bow");
    EXPECT_EQ(GetParticleName(ItemType{-1}, true, 0), "");
}

}  // namespace
}  // namespace core
