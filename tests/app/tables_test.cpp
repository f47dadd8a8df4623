/*
 * Loads the sheets through the one shared ExcelMgr, from the real content or from a reader that
 * swaps a single sheet's text, and checks what lookups then return and what was logged. Text goes
 * in through LoadData, is parsed sheet by sheet, and comes back through Get, GetList, GetCount and
 * Require. The manager keeps its state within a test, so each LoadData or PreloadResources decides
 * what the later lines see. A LogCapture must be made before the call whose lines it is to count.
 */
#include <gtest/gtest.h>

#include "app/core/boot/boot_fault.h"
#include "app/core/boot/start_game.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/weighted_draw.h"
#include "engine/assets/content.h"
#include "support/log_capture.h"
#include "support/world_test.h"

namespace {

using app::ExcelMgr;
namespace tables = app::tables;

class TablesTest : public WorldTest {};

TEST_F(TablesTest, EveryShippedSheetLoadsAndAnswersOnlyToItsKindOfKey) {
    LogCapture log;
    const engine::Ref<engine::Node> boot = app::StartGame::Boot(false).GetNode();
    Step();  // the boot's first frame makes the manager
    ASSERT_TRUE(engine::Node::FindInScene("_StartGame/_ExcelManager"));
    const ExcelMgr& excel = ExcelMgr::GetInstance();
    // The streamed front() is evaluated only when the expectation fails, so it is not called on an
    // empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_EQ(excel.GetNode()->Name(), "_ExcelManager");
    EXPECT_EQ(excel.GetNode()->Parent(), boot);
    EXPECT_EQ(&ExcelMgr::GetInstance(), &excel);

    int loaded = 0;
    // The lambda is called once for each row type and adds a bool as 0 or 1, so the sum is the
    // number of loaded sheets, 41 here.
    tables::ForEachTable(tables::EveryTable{}, [&]<class Row>() { loaded += excel.IsLoaded<Row>(); });
    EXPECT_EQ(loaded, 52 - 11);  // the language tables load only on demand
    EXPECT_FALSE(excel.IsLoaded<tables::LanguageEN::Sheet1>());
    // Asking an unloaded table for a row does not load it; the answer is null, as for a missing
    // row.
    EXPECT_EQ(excel.Get<tables::LanguageEN::Sheet1>(171), nullptr);

    ASSERT_NE(excel.Get<tables::Common::Sheet1>("MandatoryGame"), nullptr);
    EXPECT_EQ(excel.Get<tables::Common::Sheet1>("MandatoryGame")->Consume, 3);
    EXPECT_EQ(excel.Get<tables::Common::Sheet1>(1), nullptr);   // a string-keyed sheet
    // The type of the key must match the sheet. Level does have a row 1, but the text "1" is not
    // converted to find it.
    EXPECT_EQ(excel.Get<tables::Level::Sheet1>("1"), nullptr);  // an int-keyed one
    EXPECT_EQ(excel.Get<tables::Common::Sheet1>("NoSuchRow"), nullptr);
    EXPECT_TRUE(log.errors.empty());  // plain lookups log nothing

    const auto levels = excel.GetList<tables::Level::Sheet1>();
    ASSERT_EQ(levels.size(), 100u);
    // The list keeps the order of the rows: index 0 holds id 1 and index 99 holds id 100.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(levels[i]->id, i + 1);
    EXPECT_EQ(excel.GetCount<tables::Level::Sheet1>(), 100);
    const std::set<int> kinds = [&] {
        std::set<int> seen;
        for (const auto* level : levels) seen.insert(level->Type);
        return seen;
    }();
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(excel.Get<tables::MainBg::Sheet1>("Garden")->Level, (std::vector<int>{1, 11}));
    EXPECT_EQ(excel.GetStrDic<tables::UIFormsConfigInfo::Sheet1>().At("LevelWinUIForm")->files,
              "UI/Forms/LevelWinUIForm");
    EXPECT_EQ(excel.GetIntDic<tables::Guide::Sheet1>().begin()->first, 1);
}

/// Sheets as the content has them, but for those that a case replaces.
struct FakeContent {
    // Keyed by the simple name, such as Level_Sheet1, not by the file path that Content::Read
    // takes.
    std::map<std::string, std::string> replaced;
    std::optional<std::string> operator()(const tables::TableName& name) const {
        const auto found = replaced.find(name.SimpleName());
        return found != replaced.end() ? std::optional(found->second) : engine::Content::Read(name.File());
    }
};

TEST_F(TablesTest, ABrokenSheetIsLeftOutAloneWithOneLineThatSaysWhere) {
    struct Case {
        std::string sheet, text, logged;
    };
    const Case cases[] = {
        {"Level_Sheet1", "id,Type,Difficulties,reduceStep\n1,1,1,0\n2,two,1,0\n",
         "tables/Level/Sheet1.csv:3: column Type: \"two\" is not a whole number"},
        {"Level_Sheet1", "id,Type,Difficulties,reduceStep\n1,1,1,0\n1,2,2,0\n",
         "tables/Level/Sheet1.csv:3: the key \"1\" is repeated"},
        {"Common_Sheet1", "id,Describe,Consume,Reward\nRecoverLife,,1800,0\nRecoverLife,,60,0\n",
         "tables/Common/Sheet1.csv:3: the key \"RecoverLife\" is repeated"},
        {"Common_Sheet1", "id,Describe,Consume,Reward\n,no name,1,0\n",
         "tables/Common/Sheet1.csv:2: column id: \"\" is an empty key"},
        {"Level_Sheet1", "id,Type,Difficulties,reduceStep\n1,1,1\n", "tables/Level/Sheet1.csv:2: 3 cells where"},
        {"Level_Sheet1", "id,Type,Difficulty,reduceStep\n", "the column \"Difficulty\" is not one of the sheet's"},
        {"Level_Sheet1", "id,Type,reduceStep\n", "the column \"Difficulties\" is missing"},
        {"Level_Sheet1", "id,Type,Difficulties,reduceStep\n1,1,1,99999999999\n", "is past the range of a 32-bit"},
        {"MainBg_Sheet1", "Scene,Level,PlayAnimation,animation,Gift,Background\nGarden,1;x,,,0,\n",
         "column Level: \"1;x\" is not a list of whole numbers"},
        {"Guide_Sheet1",
         "id,Desc,trigger,level,WindowName,Gift,Unlock,Action,FixedLevel\n1,,1,4,MainUIForm,0,,yes,false\n",
         "column Action: \"yes\" is neither true nor false"},
        {"GiftConfigure_Sheet1",
         "ID,Describe,content,Platform,Price,CommodityID,Subscribe,adjustID\n1,\"never ends,,,,,,\n",
         "tables/GiftConfigure/Sheet1.csv:2: a quoted cell that never ends"},
        {"Shop_Sheet1", "", "there is no header line"},
    };
    for (const Case& fault : cases) {
        SCOPED_TRACE(fault.logged);
        ExcelMgr& excel = ExcelMgr::GetInstance();
        LogCapture log;
        // LoadData reads every sheet again, so the sheet broken by the previous case is whole once
        // more. Without that the count of loaded sheets would fall with each case instead of
        // staying at 52 - 11 - 1 = 40.
        excel.LoadData(FakeContent{{{fault.sheet, fault.text}}});
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(fault.logged), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(fault.sheet), std::string::npos) << log.errors[0];
        int loaded = 0;
        tables::ForEachTable(tables::EveryTable{}, [&]<class Row>() { loaded += excel.IsLoaded<Row>(); });
        EXPECT_EQ(loaded, 52 - 11 - 1);
    }

    // What is left out answers as a missing row does.
    ExcelMgr& excel = ExcelMgr::GetInstance();
    // These lookups lean on the state the loop left behind: its last case breaks the Shop sheet. A
    // case added after that one would bring the shop back and make them fail.
    EXPECT_EQ(excel.Get<tables::Shop::Sheet1>(1), nullptr);
    EXPECT_TRUE(excel.GetList<tables::Shop::Sheet1>().empty());
    // A count of -1 marks a sheet that is not loaded, which the empty list alone does not tell.
    EXPECT_EQ(excel.GetCount<tables::Shop::Sheet1>(), -1);

    // The game cannot start without the shop, and says so naming the file; it can without the wheel.
    LogCapture log;
    excel.LoadData(FakeContent{{{"Shop_Sheet1", ""}}});
    ASSERT_EQ(log.errors.size(), 1u);
    try {
        // The exception repeats the reason found during LoadData, so the manager keeps a sheet's
        // fault until it is asked for. The try block is used because the full message is compared.
        excel.RequireEssentialSheets();
        ADD_FAILURE() << "the game started without its shop";
    } catch (const app::BootFault& fault) {
        EXPECT_EQ(std::string(fault.what()),
                  "tables/Shop/Sheet1.csv: there is no header line (the sheet Shop_Sheet1, which the game cannot do "
                  "without)");
    }
    // A reader returns nullopt for a file that cannot be read. Shop comes from the content again
    // here, so only the wheel is left out.
    excel.LoadData([](const tables::TableName& name) -> std::optional<std::string> {
        if (name.SimpleName() == "Turntable_Sheet1") return std::nullopt;
        return engine::Content::Read(name.File());
    });
    // The same capture is still counting: one line from the broken shop and one from this load.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_EQ(log.errors[1],
              "[tables] Load asset error, sheet name Turntable_Sheet1: tables/Turntable/Sheet1.csv: the file is "
              "missing or cannot be read");
    EXPECT_NO_THROW(excel.RequireEssentialSheets());
}

TEST_F(TablesTest, CellsReadQuotesListsFlagsAndFractions) {
    // The text below starts with a UTF-8 byte order mark and mixes both line endings. In the
    // literal, a hex escape runs on over following hex digits, so the first column must not start
    // with a letter from A to F; Gift ends the escape.
    tables::Table<tables::MainBg::Sheet1> scenes(tables::MainBg::Sheet1::kTable);
    // Columns in another order, a quoted name with a comma and a doubled quote, blanks around list items.
    scenes.Load(
        "\xEF\xBB\xBFGift,Scene,Level,PlayAnimation,animation,Background\r\n"
        "7,\"Garden, \"\"north\"\"\",1;11, 3 ; 6 ,g,\n\n"
        "0,Empty,,,,\n");
    // The blank line between the two rows is skipped, neither counted nor reported.
    ASSERT_EQ(scenes.GetDataCount(), 2);
    const auto* garden = scenes.Find("Garden, \"north\"");
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ(garden->Gift, 7);
    EXPECT_EQ(garden->PlayAnimation, (std::vector<int>{3, 6}));
    EXPECT_TRUE(scenes.Find("Empty")->Level.empty());

    tables::Table<tables::GiftConfigure::Sheet1> gifts(tables::GiftConfigure::Sheet1::kTable);
    gifts.Load(
        "ID,Describe,content,Platform,Price,CommodityID,Subscribe,adjustID\n"
        "3,Bag,\"{\"\"1\"\":6000}\",android,9.99,zodoz.coins.3,TRUE,\n");
    // Doubled quotes shrink to single ones and the commas inside quotes stay, but the JSON itself
    // is kept as plain text.
    EXPECT_EQ(gifts.Find(3)->content, R"({"1":6000})");
    EXPECT_FLOAT_EQ(gifts.Find(3)->Price, 9.99f);
    EXPECT_TRUE(gifts.Find(3)->Subscribe);
}

TEST_F(TablesTest, AReaderOfAMissingRowIsToldOnceAndGetsNull) {
    const ExcelMgr& excel = ExcelMgr::GetInstance();
    LogCapture log;
    EXPECT_NE(excel.Require<tables::Common::Sheet1>("RecoverLife"), nullptr);
    EXPECT_EQ(excel.Require<tables::Common::Sheet1>("RecoverLif"), nullptr);
    // The miss is remembered per sheet and key: three failed calls with two different keys leave
    // two lines.
    EXPECT_EQ(excel.Require<tables::Common::Sheet1>("RecoverLif"), nullptr);
    EXPECT_EQ(excel.Require<tables::Guide::Sheet1>(99), nullptr);
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_EQ(log.errors[0], "[tables] the sheet Common_Sheet1 has no row \"RecoverLif\"");
    EXPECT_EQ(log.errors[1], "[tables] the sheet Guide_Sheet1 has no row \"99\"");
}

TEST_F(TablesTest, ALevelPackChangesKindsAndAddsLevelsAtTheEnd) {
    ExcelMgr& excel = ExcelMgr::GetInstance();
    const auto before = excel.GetList<tables::Level::Sheet1>();
    // Copied as a number before the pack is applied, because the pack changes the row in place and
    // a kept pointer would show the new state.
    const int hardDifficulty = excel.Get<tables::Level::Sheet1>(15)->Difficulties;
    const tables::PackLevel pack[] = {{15, 4}, {102, 2}, {101, 1}};
    excel.PreloadResources(pack);
    // Applying the same pack again must add nothing: the list ends at 102 rows, not 104.
    excel.PreloadResources(pack);

    const auto after = excel.GetList<tables::Level::Sheet1>();
    ASSERT_EQ(after.size(), 102u);
    // New levels are appended in the order of the pack, not by id, so 102 stands before 101.
    EXPECT_EQ(after[100]->id, 102);
    EXPECT_EQ(after[100]->Type, 2);
    // An added level has difficulty 0, while level 15, which was there before, keeps its own.
    EXPECT_EQ(after[100]->Difficulties, 0);
    EXPECT_EQ(after[101]->id, 101);
    EXPECT_EQ(excel.Get<tables::Level::Sheet1>(15)->Type, 4);
    EXPECT_EQ(excel.Get<tables::Level::Sheet1>(15)->Difficulties, hardDifficulty);
    // A list taken before keeps its rows, which show the new kinds.
    ASSERT_EQ(before.size(), 100u);
    EXPECT_EQ(before[14]->Type, 4);
}

TEST_F(TablesTest, AWeightedDrawPassesOverRowsWithoutWeight) {
    struct Case {
        std::vector<int> weights;
        int draw;
        std::optional<int> picked;
    };
    // A row wins when the running sum of positive weights reaches the draw. With {2, 0, 3} and a
    // draw of 3 the sum is 2 after row 0, row 1 is passed over, and 5 at row 2 wins. A negative
    // weight is skipped, not subtracted: {2, -4, 3} also gives row 2.
    const Case cases[] = {
        {{0, 5}, 0, 1},                         // a first row of no weight once won the draw of 0
        {{0, 0, 4}, 0, 2},     {{3, 5}, 3, 0},  // the running sum reaches the draw inclusively
        {{3, 5}, 4, 1},        {{2, 0, 3}, 2, 0}, {{2, 0, 3}, 3, 2}, {{2, -4, 3}, 3, 2}, {{0, 0}, 0, std::nullopt},
        {{}, 0, std::nullopt},
    };
    for (const Case& draw : cases) {
        EXPECT_EQ(tables::PickWeighted(draw.weights, draw.draw), draw.picked)
            << ::testing::PrintToString(draw.weights) << " r=" << draw.draw;
    }
    EXPECT_EQ(tables::TotalWeight(std::vector<int>{2, -4, 3, 0}), 5);
    const std::vector<int> oneWeighted{0, 0, 7};
    // The draw is random, but one row alone has weight, so every try must give index 2.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(tables::DrawWeighted(oneWeighted), 2);

    const auto* box = tables::DrawCommonFamily("MysteryBoxReward{0}", 3);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->id.starts_with("MysteryBoxReward"));
    LogCapture log;
    // One member of the family without a row fails the draw: null comes back, and the line logged
    // names that member.
    EXPECT_EQ(tables::DrawCommonFamily("MysteryBoxReward{0}", 4), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("MysteryBoxReward4"), std::string::npos);
}

TEST_F(TablesTest, LanguageTablesLoadByNameOnly) {
    const ExcelMgr& excel = ExcelMgr::GetInstance();
    LogCapture log;
    EXPECT_FALSE(excel.LoadLanguage("LanguageXX_Sheet1"));
    // Common_Sheet1 is a real sheet but not a language table, so it is refused just like an
    // unknown name, and neither refusal is logged.
    EXPECT_FALSE(excel.LoadLanguage("Common_Sheet1"));
    EXPECT_TRUE(log.errors.empty());
    const auto french = excel.LoadLanguage("LanguageFR_Sheet1");
    ASSERT_TRUE(french);
    EXPECT_EQ(french->at(172).language, "Coups");
}

}  // namespace
