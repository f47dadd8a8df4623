/*
 * Runs the table, text and level checks on the shipped content, where they must find nothing, and
 * on content with planted faults, where the messages are compared. Table faults are planted by a
 * reader that edits a sheet's text as it is loaded, so the files stay as they are; texts and
 * levels with faults are built in memory. The checks return their faults as a list of strings,
 * empty when the content is sound.
 */
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/content.h"
#include "support/world_test.h"
#include "tools/check/level_check.h"
#include "tools/check/table_check.h"
#include "tools/level/sketch.h"

namespace {

/// An English and a French text file, each holding these ids with its own text ("" for one that is blank there).
std::vector<tools::LanguageFile> EnglishAndFrench(
    std::initializer_list<std::tuple<int, std::string, std::string>> texts) {
    // English goes first: the {} places of the other language are compared with those in its file.
    tools::LanguageFile english{"texts/en.csv", {}}, french{"texts/fr.csv", {}};
    for (const auto& [id, inEnglish, inFrench] : texts) {
        english.texts[id].language = inEnglish;
        french.texts[id].language = inFrench;
    }
    return {english, french};
}

namespace tables = app::tables;

class TableCheckTest : public WorldTest {};

TEST_F(TableCheckTest, TheShippedTablesAndTextsAreSound) {
    const engine::List<std::string> faults = tools::CheckTables();
    // The message is evaluated only when the expectation fails, so front() then has an element to
    // show.
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(TableCheckTest, ASheetThatTheLoaderLeavesOutIsAFaultThoughTheTablesWereLoadedBefore) {
    app::ExcelMgr::GetInstance();  // the shipped sheets, loaded before anyone listens for faults
    // The check has to load through the reader that it is given, as the sheets already in memory
    // have no column Extra.
    const engine::List<std::string> faults = tools::CheckTables([](const tables::TableName& name) {
        std::string text = engine::Content::Read(name.File()).value();
        // The first line break ends the header, so this adds a column name there and leaves the
        // rows as they were.
        if (name.SimpleName() == "RateUs_Sheet1") text.insert(text.find('\n'), ",Extra");
        return std::optional(text);
    });
    const auto leftOut = [](const std::string& fault) {
        return fault.find("the column \"Extra\" is not one of the sheet's; the sheet RateUs_Sheet1 is left out") !=
               std::string::npos;
    };
    EXPECT_TRUE(std::ranges::any_of(faults, leftOut)) << ::testing::PrintToString(faults);
}

TEST_F(TableCheckTest, ARowThatAReaderNeedsAndWhatRowsNameMustExist) {
    // The edits work on the raw CSV, where a quote inside a quoted field is written twice:
    // {""1"":1000} stands for {"1":1000}. The first text of a pair has to match the shipped file
    // to the letter, so a change there means a change here.
    const std::map<std::string, std::pair<std::string, std::string>> edits = {
        // sheet: {a line of the shipped file, what takes its place}
        {"Common_Sheet1", {"ContinuousFail7,", "ContinuousFail8,"}},
        {"Shop_Sheet1", {"1,1501,coins 1,1,", "1,1501,coins 1,9999,"}},
        {"GiftConfigure_Sheet1", {"{\"\"1\"\":1000}", "{\"\"99\"\":1000}"}},
        {"UIFormsConfigInfo_Sheet1", {"Guide3,UI/Forms/Guide3", "Guide3,UI/Guide3"}},
    };
    app::ExcelMgr& excel = app::ExcelMgr::GetInstance();
    excel.LoadData([&](const tables::TableName& name) {
        std::string text = engine::Content::Read(name.File()).value();
        if (const auto edit = edits.find(name.SimpleName()); edit != edits.end()) {
            // Just the first occurrence is replaced. If there is none, the expectation names the
            // text before replace, handed npos, throws out_of_range.
            const std::size_t at = text.find(edit->second.first);
            EXPECT_NE(at, std::string::npos) << edit->second.first;
            text.replace(at, edit->second.first.size(), edit->second.second);
        }
        return std::optional(text);
    });
    // The check adds the text ids that it meets in the rows, such as 1501 from the edited shop
    // row.
    std::set<int> texts;
    const engine::List<std::string> faults = tools::CheckTableRows(excel, texts);
    const std::vector<std::string> expected = {
        "tables/Common/Sheet1.csv: the row \"ContinuousFail7\" is missing, and the game reads it",
        "tables/UIFormsConfigInfo/Sheet1.csv: the form Guide3 lies at \"UI/Guide3\", not at \"UI/Forms/Guide3\"",
        "tables/Shop/Sheet1.csv: row \"1\": Propid 9999 is no gift",
        "tables/GiftConfigure/Sheet1.csv: row 1: the content names \"99\", which is no item with an amount",
    };
    for (const std::string& fault : expected)
        EXPECT_TRUE(faults.Contains(fault)) << fault << "\nfound: " << ::testing::PrintToString(faults);
    // With the four expected faults found, a count of four rules out a false alarm, while their
    // order stays free.
    EXPECT_EQ(faults.Count(), static_cast<int>(expected.size())) << ::testing::PrintToString(faults);
    EXPECT_TRUE(texts.contains(1501));  // the shop's titles are texts that every language needs
    EXPECT_TRUE(texts.contains(1602));
}

TEST_F(TableCheckTest, EveryTextIdNeedsATextInEveryLanguage) {
    // The needed ids are 171 and 541, and 541 is in neither file. 172 and 1602 are checked without
    // being asked for: one is blank in French, the other has lost its {0} there. The faults come
    // file by file, with ids rising inside a file.
    const engine::List<std::string> faults = tools::CheckTexts(
        EnglishAndFrench({{171, "Goal", "Objectif"}, {172, "Moves", ""}, {1602, "{0}% OFF", "Remise"}}), {171, 541});
    EXPECT_EQ(faults, (engine::List<std::string>{"texts/en.csv: the text 541 is missing",
                                                 "texts/fr.csv: the text 172 is missing",
                                                 "texts/fr.csv: the text 541 is missing",
                                                 "texts/fr.csv: the text 1602 has other {} places than in texts/en.csv"}));
}

TEST_F(TableCheckTest, TheShippedLevelsAndTheirTutorialTextsAreSound) {
    const engine::List<std::string> faults = tools::CheckLevels(tools::LanguageFiles());
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(TableCheckTest, ATutorialThatSaysATextIdNeedsItInEveryLanguage) {
    const std::vector<tools::LanguageFile> languages =
        EnglishAndFrench({{60001, "Welcome!", "Bienvenue !"}, {7, "Tap the bomb!", ""}});
    // Steps count from 1 in the messages. Step 1 is sound, step 3 says a text that is blank in
    // French, and step 4 one that neither file has, which makes two faults.
    const auto level = tools::ReadSketch(R"(moves: 5
goals: {red: 3}
board: [rgbr, gbrg, brgb]
tutorial:
  - {say: 60001}
  - {say: Swap these.}
  - {say: 7}
  - {say: 60002}
  - {say: 99999999999}
)");
    // Words and a number too long for an id are shown as they stand; an id needs a text in every language.
    EXPECT_EQ(tools::CheckTutorialTexts(level, "levels/main/7.yaml", languages),
              (engine::List<std::string>{
                  "levels/main/7.yaml: tutorial step 3 says the text 7, which texts/fr.csv lacks",
                  "levels/main/7.yaml: tutorial step 4 says the text 60002, which texts/en.csv lacks",
                  "levels/main/7.yaml: tutorial step 4 says the text 60002, which texts/fr.csv lacks",
              }));
}

TEST_F(TableCheckTest, ACoinLevelNeedsACoinGoalAndACoinGoalNeedsACoinLevel) {
    // The same two sketches are judged under both level numbers, which covers the four pairings of
    // goal and table: two are sound, and two are at fault, one in each direction.
    const auto coins = tools::ReadSketch("moves: 5\ngoals: {Coin: 1}\nboard: [$$$, rgb, gbr, brg]\n");
    const auto grass = tools::ReadSketch("moves: 5\ngoals: {Grass: 9}\nboard: [www, rgb, gbr, brg]\n");
    // The shipped table: level 16 pays its coins, 13 is a level like any other.
    EXPECT_TRUE(tools::CheckCoinLevel(coins, 16, "levels/main/16.yaml").empty());
    EXPECT_TRUE(tools::CheckCoinLevel(grass, 13, "levels/main/13.yaml").empty());
    EXPECT_EQ(
        tools::CheckCoinLevel(grass, 16, "levels/main/16.yaml"),
        (engine::List<std::string>{
            "levels/main/16.yaml: tables/Level/Sheet1.csv makes level 16 a coin level, but it has no coin goal"}));
    EXPECT_EQ(tools::CheckCoinLevel(coins, 13, "levels/main/13.yaml"),
              (engine::List<std::string>{
                  "levels/main/13.yaml: level 13 has a coin goal, but tables/Level/Sheet1.csv does not make it a coin "
                  "level"}));
}

}  // namespace
