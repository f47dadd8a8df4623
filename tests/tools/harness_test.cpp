/*
 * Plays small sketched levels through the level-testing screens with simulated clicks, keys and
 * swipes, then checks screen texts, logs and the core's state. The fixture feeds its sketch to the
 * core as level data, and its helpers wait for a widget or for the board before they act, stepping
 * the game frame by frame. Board and loader belong to the one core instance, which the harness
 * under test drives as well. One test does without the fixture and shows a level through the game
 * object directly.
 */
#include <gmock/gmock.h>

#include "core/controller/manager.h"
#include "engine/host/input.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "support/board_gestures.h"
#include "support/log_capture.h"
#include "tools/driver/game.h"
#include "tools/harness/demo.h"
#include "tools/player/ai_matching.h"

namespace {

/// Every level is won by two swaps, but allows only one.
class Harness : public testing::Test {
protected:
    using Game = tools::Game;
    using Node = engine::Node;

    // The members below are initialised before this body runs, so the world and the harness
    // already exist when the loader is set.
    Harness() {
        const std::string text =
            *tools::LevelChoice::FromSketch("moves: 1\nspawn: none\ngoals: {red: 6}\nboard: [rrgr-rrgr]").text;
        // The lambda keeps its own copy of the text because it is called long after the
        // constructor has returned. Any level number gets the sketch, except 5000, which is set
        // apart for the test of a failed load.
        Core().SetLoadLevelABData([text](const std::string& path) { return path.ends_with("/5000.txt") ? "" : text; });
    }

    static core::Eliminate& Core() { return core::Eliminate::Instance(); }
    static bool IsShown(std::string_view path) { return static_cast<bool>(Node::FindInScene(path)); }
    // The path is relative to the "screen" node, so it omits that prefix. The result is
    // dereferenced unchecked: wait for the widget first.
    static std::string TextAt(std::string_view path) {
        return Node::FindInScene("screen")->Find(path)->GetComponent<engine::Text>()->text;
    }

    // Gives up after 7200 frames. The condition is evaluated once more after the loop, so it must
    // bear repeated calls. A failed assertion returns from this helper only, and its caller goes
    // on.
    static void RunUntil(auto isDone) {
        for (int frame = 0; frame < 120 * 60 && !isDone(); ++frame) Game::Step();
        ASSERT_TRUE(isDone());
    }

    /// Waits for the widget, and for its window to finish opening.
    static void Press(std::string_view path) {
        RunUntil([path] { return IsShown(path); });
        Game::Step(20);
        Game::Click(path);
    }

    static void Enter(std::string_view field, std::string_view text) {
        Press(field);
        // Clears at most four characters, one a frame, which is enough for the longest entry here,
        // "5000".
        for (int i = 0; i < 4; ++i, Game::Step()) engine::Input::PressKey(engine::Key::Backspace);
        engine::Input::Type(text);
        Game::Step();
        engine::Input::PressKey(engine::Key::Enter);
        Game::Step();
    }

    static void AwaitBoard() {
        RunUntil([] { return Core().GetManager()->IsAwaitingMove(); });
    }

    static void SwapLeftwards(int column) {
        AwaitBoard();
        SlideLeftwards(column);
        Game::Step(4);
    }

    // Press and release fall on the same point with no frame between them, which makes a tap and
    // not a slide. Row 0 is the bottom row of a sketch.
    static void TapCell(int h, int w) {
        AwaitBoard();
        const auto manager = Core().GetManager();
        const engine::Vec2 point = manager->baseCamera->WorldToScreenPoint(manager->GetGridPosition(h, w));
        engine::Input::Press(point);
        engine::Input::Release(point);
        Game::Step(4);
    }

    // The options are set while the testers' panel is open; it has to be closed before the menu's
    // play button is pressed.
    static void StartAutomaticTest(std::string_view runs, bool goesOn) {
        Press("menu/testing");
        Press("auto/toggle");
        Enter("runs/field", runs);
        if (goesOn) Press("onward/toggle");
        Press("tester/panel/close");
        Press("menu/start/play");
    }

    // Declared before the harness, so that it is built first and destroyed last.
    engine::World world{{.draws = false}};
    engine::Ref<tools::EliminateDemo> harness = tools::EliminateDemo::Open();
};

TEST_F(Harness, LeadsAPersonThroughALossAndAWin) {
    Press("menu/start/play");
    EXPECT_EQ(TextAt("pre/panel/goals/goal1/count"), "6");
    Press("choices/start/play");

    // Moving the red of column 3 onto the green of column 2 turns "rrgr" into "rrrg". That clears
    // three of the six reds and spends the only move, hence the loss with 3 still to go.
    SwapLeftwards(3);
    EXPECT_THAT(harness->GetNode()->GetComponentsInChildren<engine::Graphic>(), testing::IsEmpty())
        << "something of the harness lies over the level";
    RunUntil([] { return IsShown("screen/lose"); });
    EXPECT_EQ(TextAt("lose/panel/goals/goal1/count"), "3");
    Press("offer/buy");

    // The same swap in the right half, where column 8 changes places with column 7. The bought
    // moves continue the same attempt, so the win counts 3 + 3 = 6 reds.
    SwapLeftwards(8);
    RunUntil([] { return IsShown("screen/win"); });
    EXPECT_EQ(TextAt("win/panel/colours/match1/count"), "6");
    Press("win/panel/again");
    EXPECT_TRUE(IsShown("screen/pre"));
    EXPECT_FALSE(Core().GetManager()->IsShowing());
}

TEST_F(Harness, ShowsAGoalWithEveryPictureOfItsIcon) {
    const std::string text =
        *tools::LevelChoice::FromSketch("moves: 1\nspawn: none\ngoals: {DoughNut: 1}\nboard: [rrgr-rrgd]").text;
    // Replaces the fixture's loader, so that the goal comes from this sketch.
    Core().SetLoadLevelABData([text](const std::string&) { return text; });
    Press("menu/start/play");
    RunUntil([] { return IsShown("pre/panel/goals/goal1/icon"); });

    // The doughnut's bear sits in a ring of its own.
    const auto drawn =
        Node::FindInScene("screen")->Find("pre/panel/goals/goal1/icon")->GetComponentsInChildren<engine::Image>();
    const auto icon = Core().GetManager()->GetTargetInstance(core::ItemType::DoughNut)->Find("show");
    EXPECT_EQ(drawn.Count(), icon->GetComponentsInChildren<engine::Image>().Count());
    // Equal counts alone would also hold for an icon with a single picture or none.
    EXPECT_GE(drawn.Count(), 2);
}

// A tapped special piece stays the board's chosen cell, so a release that the board never saw pressed would move it:
// here, into the bombs beside it, towards wherever the window's button lies.
TEST_F(Harness, KeepsTheBoardFromTheTapsOnItsWindows) {
    // The doubled braces are format escapes for single ones. The goal of 99 reds keeps the level
    // from being won while the windows are tried.
    const auto level = [](int moves) {
        return *tools::LevelChoice::FromSketch(fmt::format("moves: {}\nspawn: none\ngoals: {{red: 99}}\ncolours: 4\n"
                                                           "board: |\n  . . . . . .\n  * . . . . .\n  * * . . . .\n"
                                                           "  = . . . . .\n",
                                                           moves))
                    .text;
    };
    const auto tab = [] {
        engine::Input::PressKey(engine::Key::Tab);
        Game::Step();
    };
    struct Case {
        std::string_view window;
        int moves;
        std::function<void()> open;
        std::vector<std::string_view> presses;
        int movesLeft;
    };
    // The tap itself costs a move. After the loss that leaves 1 - 1 = 0, and the purchase brings
    // it to 5; in the other cases 2 - 1 = 1 remains. A move set off by a button press would make
    // the count lower.
    const std::vector<Case> cases{
        {"loss", 1, [] { RunUntil([] { return IsShown("screen/lose"); }); }, {"offer/buy"}, 5},
        {"testers' panel", 2, tab, {"tester/panel/close"}, 1},
        {"goals", 2, tab, {"during/goals", "pre/panel/close"}, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.window);
        Core().SetLoadLevelABData([text = level(test.moves)](const std::string&) { return text; });
        Press("menu/start/play");
        Press("choices/start/play");
        TapCell(0, 0);
        test.open();
        for (const std::string_view button : test.presses) Press(button);
        AwaitBoard();
        // Gives a stray move time to be played and counted before the check.
        Game::Step(60);
        EXPECT_EQ(Core().GetInteractionLeftCount(), test.movesLeft);
        // Ends the level, so that the next case can start from the menu again.
        harness->Close();
    }
}

TEST_F(Harness, HandsOutTheChosenBoostersOnce) {
    using enum core::PrePropType;
    Press("menu/start/play");
    for (const char* booster : {"choices/missile", "choices/exchange", "choices/bomb", "choices/exchange"})
        Press(booster);
    // One press on the missile yields two entries, while the exchange, pressed twice, yields none.
    // The bomb comes first although it was pressed later.
    EXPECT_THAT(harness->GetPreProps(), testing::ElementsAre(Bomb, Missle, Missle));

    Press("pre/panel/close");
    Press("menu/start/play");
    EXPECT_THAT(harness->GetPreProps(), testing::IsEmpty());
}

// Goes through three refusals in turn: an entry that is no number, a level whose loading fails,
// and a start while another level is running.
TEST_F(Harness, SaysWhyALevelDoesNotStart) {
    const LogCapture log;
    Enter("picker/level", "x");
    Press("menu/start/play");
    EXPECT_FALSE(IsShown("screen/pre"));
    harness->Show();
    EXPECT_EQ(TextAt("status/detail"), "关卡输入不正确");

    Enter("picker/level", "5000");
    Press("menu/start/play");
    EXPECT_TRUE(IsShown("screen/status"));
    EXPECT_THAT(TextAt("status/detail"), testing::StartsWith("加载失败"));

    // Replaces the bad number in code, so the first call starts a level and the second is refused.
    // The running level must survive that refusal.
    harness->SetLevel(1);
    harness->Show();
    AwaitBoard();
    harness->Show();
    EXPECT_EQ(TextAt("status/detail"), "当前已有一关在运行了");
    EXPECT_TRUE(Core().GetManager()->IsShowing());
}

// The core reads its table of difficulties when its loading is over, which a level started at once must wait for.
TEST_F(Harness, ALevelStartedAtOnceHasItsOwnDifficulty) {
    // The loader returns the same sketch for level 30 as for level 1, so the difficulty expected
    // here follows from the number and not from the text.
    harness->SetLevel(30);
    harness->Show();
    AwaitBoard();
    EXPECT_EQ(Core().GetLevelBasicInfor().difficulty, core::LevelDifficulty::SuperHard);
}

TEST(Game, ShowsALevelWithItsOwnDifficultyFromTheStart) {
    const engine::World world({.draws = false});
    tools::Game game;
    ASSERT_EQ(game.Show(tools::LevelChoice{30}), core::LoadingState::OK);
    // Checked without a single step after the level is shown: the difficulty must be right at
    // once.
    EXPECT_EQ(core::Eliminate::Instance().GetLevelBasicInfor().difficulty, core::LevelDifficulty::SuperHard);
}

TEST_F(Harness, TestsLevelAfterLevelUnattended) {
    const LogCapture log;
    tools::AIMatching::GetInstance()->plan.autoTestLevels = 2;
    StartAutomaticTest("2", true);
    // A time scale of zero is the sign that the unattended testing has come to its end.
    RunUntil([] { return engine::Time::Scale() == 0; });

    std::vector<std::string> reports;
    std::ranges::copy_if(log.lines, std::back_inserter(reports), [](auto& line) { return line.starts_with("第"); });
    // Both levels use the same sketch and need two swaps of three reds each, so their reports
    // differ only in the level number.
    const std::string figures =
        "关，第2次测试，通关步数=2，平均通关步数=2，<color=#FF0000>前50%平均步数=2</color>"
        "<color=#FF0000>，预测失败率=50%</color>";
    EXPECT_THAT(reports, testing::ElementsAre("第1" + figures, "第2" + figures));
    EXPECT_THAT(log.errors, testing::IsEmpty());
    EXPECT_FALSE(core::AutoPlayer::Active());
}

TEST_F(Harness, StopsAfterTheRunsOfOneLevel) {
    const LogCapture log;
    StartAutomaticTest("2", false);
    // A fixed 2400 frames instead of a wait for the second report, since a wait would end before
    // an unwanted third run could show itself.
    Game::Step(40 * 60);
    EXPECT_EQ(std::ranges::count_if(log.lines, [](auto& line) { return line.starts_with("第1关"); }), 2);
    EXPECT_THAT(log.errors, testing::IsEmpty());
    EXPECT_TRUE(IsShown("screen/win"));
}

}  // namespace
