// A new player's first session in the whole game under the driver: the first levels follow one another by
// themselves, then a level from its pre-level screen is won, the next one is lost twice (a coin continue, then a
// give-up), retried and quit. The store holds every attempt, life and coin as the game counts them, also after a
// restart. The testers' win and lose end the levels, so that the session is about the way around the levels.

#include <unistd.h>

#include <filesystem>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/language/language_mgr.h"
#include "app/core/store/save_database.h"
#include "app/ui/ui_mgr.h"
#include "drive_steps.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/screens/prelevel_rules.h"
#include "support/log_capture.h"
#include "support/scratch_folder.h"
#include "tools/tester/gm_ui_form.h"
#include "tools/whole_game/driver.h"

namespace tools {
namespace {

using Json = nlohmann::ordered_json;
using meta::levelflow::AllLevelData;
using meta::levelflow::LevelBtnType;
using meta::levelflow::LevelData;
using meta::levelflow::LevelMap;

/// Tuesday 29 December 2026, 10:00 UTC.
constexpr std::int64_t kMorning = 1'798'538'400'000;
constexpr int kFullLives = 5;
constexpr int kFirstCoins = 1000;
/// The first coin continue's price, and the second's.
constexpr int kFirstContinue = 900;
constexpr int kSecondContinue = 1300;
/// The title of the notice that the game cannot save.
constexpr int kCannotSaveTitle = 234;

class FirstSession {
public:
    FirstSession() : driver(GameOptions{.dataFolder = folder.path, .unixMilliseconds = kMorning, .testMode = true}) {}

    Json Do(const std::string& line) { return Json::parse(driver.Execute(line)); }
    Json Saved(std::string_view key) { return Do(fmt::format("save {}", key))["value"]; }
    std::vector<std::string> Forms() { return Do("forms")["forms"].get<std::vector<std::string>>(); }
    std::string Top() {
        const std::vector<std::string> forms = Forms();
        return forms.empty() ? std::string() : forms.front();
    }
    bool Shown(std::string_view form) {
        const std::vector<std::string> forms = Forms();
        return std::ranges::find(forms, form) != forms.end();
    }
    bool Active(const std::string& path) {
        const Json nodes = Do("tree " + path)["nodes"];
        return !nodes.empty();
    }
    bool WaitFor(std::string_view form) {
        return StepUntil(driver, [&] { return Shown(form); });
    }

    LevelMap Records() {
        return AllLevelData::String2Dictionary(Saved(AllLevelData::kSaveKey).get<std::string>()).value_or(LevelMap());
    }
    LevelData Record(int level) {
        const LevelMap records = Records();
        const LevelData* found = records.Find(level);
        return found ? *found : LevelData{};
    }
    /// Waits until the level's attempts have been counted: it is on the board.
    bool WaitForEntry(int level, int attempts) {
        return StepUntil(driver, [&] { return Records().Find(level) && Record(level).EnterNum == attempts; }) &&
               StepUntil(driver, [&] { return Forms().empty(); });
    }
    /// The lives as saved; a player who never lost one has no record and the full stock.
    int Lives() {
        const Json life = Saved("GameDataLife");
        return life.is_null() ? kFullLives : life["num"].get<int>();
    }
    int Coins() { return Saved("GameDataGold").get<int>(); }

    /// The testers' panel ends the level on show.
    void Tester(const char* command) {
        ASSERT_TRUE(app::UIMgr::GetInstance()->ShowUIForms<tester::GMUIForm>());
        Do(fmt::format("click GMUIForm/window/content/commands/{}", command));
        // What the command opened lies over the panel's own close button.
        app::UIMgr::GetInstance()->CloseUIForms("GMUIForm");
    }

    /// Home after a level: the popups and guides that come first, then the level button, until the pre-level
    /// screen is up with nothing over it but a guide.
    bool OpenLevelFromHome() {
        return StepUntil(driver, [&] {
            const std::string top = Top();
            if (top == "LevelArrowUIForm") Do("click LevelArrowUIForm/window/content/collect");
            if (top == "RewardUIForm") Do("click RewardUIForm/tap");
            if ((top == "MainUIForm" || top.starts_with("Guide")) && !Shown("LevelFrontUIForm") &&
                !Shown("OccludeUIForm"))
                Do("click MainUIForm/pager/content/home/buttons/left/levelBtn");
            return Shown("LevelFrontUIForm") && (Top() == "LevelFrontUIForm" || Top().starts_with("Guide"));
        });
    }

    /// Made before the game, which writes into it until it ends, and removed after it.
    const ScratchFolder folder{std::filesystem::temp_directory_path() / fmt::format("{}-level_flow_game", getpid())};
    Driver driver;
};

TEST(LevelFlowGame, ANewPlayerWinsLosesContinuesRetriesAndQuitsAndTheStoreKeepsEveryCount) {
    LogCapture log;
    FirstSession game;
    const int mandatory = meta::levelflow::prelevel::MandatoryLevels();
    ASSERT_GE(mandatory, 1);

    // The first levels follow one another by themselves: no pre-level screen, no close button, no life counted.
    for (int level = 1; level <= mandatory; ++level) {
        SCOPED_TRACE(fmt::format("level {}", level));
        ASSERT_TRUE(game.WaitForEntry(level, 1));
        game.Tester("win");
        ASSERT_TRUE(game.WaitFor("LevelWinUIForm")) << game.Do("forms").dump();
        const LevelData won = game.Record(level);
        EXPECT_EQ(won.Type, LevelBtnType::Pass);
        EXPECT_EQ(won.WinNum, 1);
        EXPECT_EQ(won.Star, tester::GMUIForm::kTestStars);
        EXPECT_EQ(game.Record(level + 1).Type, LevelBtnType::Unlock);
        EXPECT_EQ(game.Active("LevelWinUIForm/window/close"), level == mandatory)
            << "only the win that leaves the first levels can be closed";
        EXPECT_EQ(game.Lives(), kFullLives);
        if (level < mandatory) {
            EXPECT_EQ(game.Do("back")["forms"][0], "LevelWinUIForm") << "the back key does not leave the first levels";
            game.Do("click LevelWinUIForm/window/content/buttons/next");
        } else {
            game.Do("back");  // as the close button: on to the home screen
        }
    }
    ASSERT_TRUE(game.WaitFor("MainUIForm"));
    EXPECT_EQ(game.Coins(), kFirstCoins);

    // The next level from its pre-level screen: a life goes in, and the win gives it back.
    const int played = mandatory + 1;
    ASSERT_TRUE(game.OpenLevelFromHome());
    game.Do("click LevelFrontUIForm/window/content/play/button");
    ASSERT_TRUE(game.WaitForEntry(played, 1));
    EXPECT_EQ(game.Lives(), kFullLives - 1);
    game.Tester("win");
    ASSERT_TRUE(game.WaitFor("LevelWinUIForm"));
    EXPECT_EQ(game.Lives(), kFullLives);
    EXPECT_EQ(game.Record(played).WinNum, 1);
    game.Do("click LevelWinUIForm/window/content/buttons/next");

    // Back home the next level's pre-level screen comes up, with the guide to its boosters when it is due.
    const int lost = mandatory + 2;
    ASSERT_TRUE(game.OpenLevelFromHome());
    for (const std::string& guide : game.Forms())
        if (guide.starts_with("Guide")) game.Do(fmt::format("click {}/props/overlay", guide));
    game.Do("click LevelFrontUIForm/window/content/play/button");
    ASSERT_TRUE(game.WaitForEntry(lost, 1));
    EXPECT_EQ(game.Lives(), kFullLives - 1);

    // Out of moves: a coin continue, then the dearer second one cannot be paid and opens the shop over the offer.
    const int movesBefore = game.Do("board")["moves"].get<int>();
    game.Tester("fail");
    ASSERT_TRUE(game.WaitFor("LevelResurreclUIForm"));
    game.Do("back");
    game.Do("step 30");
    EXPECT_EQ(game.Top(), "LevelResurreclUIForm") << "the back key leaves the offer open";
    game.Do("click LevelResurreclUIForm/window/content/buttons/coins/button");
    ASSERT_TRUE(StepUntil(game.driver, [&] { return game.Forms().empty(); }));
    EXPECT_EQ(game.Coins(), kFirstCoins - kFirstContinue);
    EXPECT_GT(game.Do("board")["moves"].get<int>(), movesBefore) << "the same attempt goes on with more moves";
    EXPECT_EQ(game.Record(lost).EnterNum, 1);
    game.Tester("fail");
    ASSERT_TRUE(game.WaitFor("LevelResurreclUIForm"));
    const Json price = game.Do("tree LevelResurreclUIForm/window/content/buttons/coins/button/price")["nodes"];
    ASSERT_FALSE(price.empty());
    EXPECT_EQ(price[0]["text"], std::to_string(kSecondContinue));
    game.Do("click LevelResurreclUIForm/window/content/buttons/coins/button");
    ASSERT_TRUE(StepUntil(game.driver, [&] { return game.Top() == "ShopUIForm"; })) << "too few coins: the shop";
    game.Do("back");
    ASSERT_TRUE(StepUntil(game.driver, [&] { return game.Top() == "LevelResurreclUIForm"; }));

    // The give-up loses the deposited life; the retry takes the next, and quitting loses that one too.
    game.Do("click LevelResurreclUIForm/window/close");
    ASSERT_TRUE(game.WaitFor("LevelRestartUIForm"));
    EXPECT_EQ(game.Lives(), kFullLives - 1);
    game.Do("click LevelRestartUIForm/window/content/buttons/play");
    ASSERT_TRUE(game.WaitForEntry(lost, 2));
    EXPECT_EQ(game.Lives(), kFullLives - 2);
    EXPECT_EQ(game.Do("back")["forms"][0], "LevelQuitUIForm");
    game.Do("click LevelQuitUIForm/window/content/quit");
    ASSERT_TRUE(game.WaitFor("LevelRestartUIForm"));
    game.Do("click LevelRestartUIForm/window/close");
    ASSERT_TRUE(game.WaitFor("MainUIForm"));

    const auto expectStore = [&] {
        EXPECT_EQ(game.Lives(), kFullLives - 2);
        EXPECT_EQ(game.Coins(), kFirstCoins - kFirstContinue);
        const LevelMap records = game.Records();
        EXPECT_EQ(records.Count(), lost);
        for (int level = 1; level <= played; ++level) {
            SCOPED_TRACE(fmt::format("level {}", level));
            EXPECT_EQ(records.Find(level)->EnterNum, 1);
            EXPECT_EQ(records.Find(level)->WinNum, 1);
            EXPECT_EQ(records.Find(level)->Type, LevelBtnType::Pass);
        }
        const LevelData& open = *records.Find(lost);
        EXPECT_EQ(open.EnterNum, 2);
        EXPECT_EQ(open.WinNum, 0);
        EXPECT_EQ(open.Type, LevelBtnType::Unlock);
        EXPECT_EQ(open.RemainingSteps, LevelData::kNoWinYet);
        const Json history = game.Saved("Level_Strategy_Condition");
        EXPECT_EQ(history["continuityFail"], 2) << "the give-up and the quit";
        EXPECT_EQ(history["entriesNum"], 2);
    };
    expectStore();
    game.Do("restart");
    game.Do("step 120");
    expectStore();
    EXPECT_TRUE(log.errors.empty()) << (log.errors.empty() ? "" : log.errors.front());
}

TEST(LevelFlowGame, AFullDiskMetAsALevelIsEnteredIsToldWhenTheLevelEndsAndUntilThePlayerAnswers) {
    LogCapture log;
    FirstSession game;
    // Every write to the save file fails from here, for the rest of this process's tests too unless put back.
    struct FreeDisk {
        ~FreeDisk() { app::store::SaveDatabase::LimitDisk(std::nullopt); }
    } freeDisk;
    const int mandatory = meta::levelflow::prelevel::MandatoryLevels();
    for (int level = 1; level <= mandatory; ++level) {
        ASSERT_TRUE(game.WaitForEntry(level, 1));
        game.Tester("win");
        ASSERT_TRUE(game.WaitFor("LevelWinUIForm"));
        game.Do(level < mandatory ? "click LevelWinUIForm/window/content/buttons/next" : "back");
    }
    ASSERT_TRUE(game.WaitFor("MainUIForm"));

    // The life that the level takes is the first write that fails, as the level's loading screen comes up: the first
    // level of a start loads its pictures over some frames.
    game.Do("restart");
    ASSERT_TRUE(StepUntil(game.driver, [&] { return game.Shown("MainUIForm") && !game.Shown("LoagingUIForm"); }));
    const int played = mandatory + 1;
    ASSERT_TRUE(game.OpenLevelFromHome());
    game.Do("disk full");
    game.Do("click LevelFrontUIForm/window/content/play/button");
    ASSERT_TRUE(game.WaitForEntry(played, 1));
    EXPECT_TRUE(game.Do("disk full")["inMemory"].get<bool>());
    EXPECT_EQ(game.Lives(), kFullLives - 1) << "the save goes on in memory";
    EXPECT_FALSE(game.Shown("ConfirmUIForm")) << "the level in play is not interrupted";

    game.Tester("win");
    ASSERT_TRUE(game.WaitFor("ConfirmUIForm")) << game.Do("forms").dump();
    const Json title = game.Do("tree ConfirmUIForm/window/ribbon/title")["nodes"];
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(title[0]["text"], app::LanguageMgr::GetInstance().GetLanguageStr(kCannotSaveTitle));
    // Closed unanswered with every other form, as the next level's start would, it comes back.
    app::UIMgr::GetInstance()->CloseALLUIForms(false);
    ASSERT_FALSE(game.Shown("ConfirmUIForm"));
    ASSERT_TRUE(game.WaitFor("ConfirmUIForm"));
    game.Do("click ConfirmUIForm/window/content/buttons/blue");
    game.Do("step 120");
    EXPECT_FALSE(game.Shown("ConfirmUIForm")) << "answered, it is said once";
    EXPECT_EQ(game.Record(played).WinNum, 1);
}

}  // namespace
}  // namespace tools
