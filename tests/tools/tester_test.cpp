// The testers' aids in a game started in test mode: the panel's gesture and shortcut, its frame-rate overlay, and the
// commands that rewrite the level progress and the game's speed.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/core/data_mgr.h"
#include "app/core/service_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/pointer.h"
#include "meta/competitions/racing/racing_activity_services.h"
#include "meta/events/collect/collect_activity_services.h"
#include "meta/events/pass/pass_check_services.h"
#include "meta/levelflow/all_level_data.h"
#include "support/form_look.h"
#include "support/log_capture.h"
#include "support/scratch_folder.h"
#include "support/step_until.h"
#include "tools/tester/gm_ui_form.h"
#include "tools/tester/test_mode.h"
#include "tools/driver/game.h"
#include "app/core/language/language_mgr.h"
#include "tools/whole_game/game_session.h"

namespace tools::tester {
namespace {

using meta::levelflow::AllLevelData;
using meta::levelflow::LevelBtnType;
using meta::levelflow::LevelData;
using testing::Contains;
using testing::Not;

/// Tuesday 29 December 2026, 10:00 UTC.
constexpr std::int64_t kMorning = 1'798'538'400'000;

// Starts a whole game in a data folder of its own and brings it into the first level before a test
// body runs. The helpers are static and reach the game through the engine's input and the form
// manager's singleton, so they need no state from the fixture.
class TesterTest : public testing::Test {
protected:
    explicit TesterTest(bool testMode = true)
        : session(GameOptions{.dataFolder = folder.path, .unixMilliseconds = kMorning, .testMode = testMode}) {
        // The first start loads and goes into the first level, which closes what the loading left open. The loading
        // waits for the level packs, which unpack on a thread of their own.
        Frames(600);
        // Both conditions count, since being in the level does not prove that the loading form has
        // gone; the null check has to come before the names are read. EXPECT is used because
        // ASSERT returns from its function in a way that a constructor does not allow.
        EXPECT_TRUE(StepUntil([] {
            const engine::Ref<app::UIMgr> forms = app::UIMgr::GetInstance();
            return app::TemporaryData::Instance().IsInLevel && forms &&
                   !testing::Value(forms->CurrentShowUIFormNames(), Contains("LoagingUIForm"));
        }));
        Frames(60);
    }
    // Frames are the clock of these tests: at 60 a second, 6 make 0.1 s and 600 make ten seconds.
    // A count of zero or less steps nothing.
    static void Frames(int count) {
        for (; count > 0; --count) engine::World::Step();
    }
    // Looks through the names of the open forms, not just at the top one, so the panel counts as
    // shown even with another form over it.
    static bool PanelShown() {
        const engine::Ref<app::UIMgr> forms = app::UIMgr::GetInstance();
        return forms && testing::Value(forms->CurrentShowUIFormNames(), Contains("GMUIForm"));
    }
    /// Draws with the mouse through `points`, holding each for `framesEach` frames, and lets go at the last.
    static void Draw(const std::vector<engine::Vec2>& points, int framesEach, int finger = 0) {
        engine::Input::Press(points.front(), finger);
        Frames(1);
        for (const engine::Vec2 point : points) {
            engine::Input::Move(point, finger);
            Frames(framesEach);
        }
        engine::Input::Release(points.back(), finger);
        Frames(2);
    }
    /// A loop around a centre, from its left edge and back to it, in `steps` points.
    static std::vector<engine::Vec2> Loop(float turns, int steps) {
        const engine::Vec2 centre{360, 640};
        constexpr float kRadius = 200;
        std::vector<engine::Vec2> points;
        for (int step = 0; step <= steps; ++step) {
            // The angle starts at pi, the left edge at (160, 640). One turn ends at 3 pi, the same
            // place; half a turn ends at 2 pi, the right edge at (560, 640), 400 away. Both ends
            // are included, which makes steps + 1 points, and steps must be above zero because it
            // divides.
            const float angle = std::numbers::pi_v<float> * (1 + 2 * turns * static_cast<float>(step) / steps);
            points.push_back(centre + kRadius * engine::Vec2{std::cos(angle), std::sin(angle)});
        }
        return points;
    }

    /// Made before the game, which writes into it until it ends, and removed after it.
    const ScratchFolder folder{std::filesystem::path(testing::TempDir()) / ("tester-" + std::to_string(getpid()))};
    // Has to stay below folder: members are built in the order of their declaration, and the
    // session's options read folder.path.
    GameSession session;
};

// The same start with test mode off, so that the option is the one difference from the other
// tests' game.
class TestModeOff : public TesterTest {
protected:
    TestModeOff() : TesterTest(false) {}
};

TEST_F(TesterTest, AClosedCircleOrCtrlGOpensThePanelAndATapOrAnOpenArcDoesNot) {
    Draw({{300, 600}}, 1);
    EXPECT_FALSE(PanelShown()) << "a tap gathers no sample";
    Draw(Loop(0.5f, 12), 6);
    EXPECT_FALSE(PanelShown()) << "half a circle ends a diameter away from its start";
    Draw(Loop(1, 12), 6);
    EXPECT_TRUE(PanelShown()) << "twelve samples 0.1 s apart on one circle, back at the start";

    // Closed and checked as gone, or the next expectation could pass on the panel that the first
    // loop opened.
    app::UIMgr::GetInstance()->CloseUIForms("GMUIForm");
    Frames(30);
    ASSERT_FALSE(PanelShown());
    Draw(Loop(1, 12), 6, 3);
    EXPECT_TRUE(PanelShown()) << "a finger on a touch screen draws as the mouse does";

    app::UIMgr::GetInstance()->CloseUIForms("GMUIForm");
    Frames(30);
    ASSERT_FALSE(PanelShown());
    // G is let go before Ctrl goes down, so the first press cannot count towards the shortcut and
    // the second is a fresh one.
    engine::Input::PressKey(engine::Key{'g'});
    Frames(2);
    engine::Input::ReleaseKey(engine::Key{'g'});
    EXPECT_FALSE(PanelShown()) << "G alone";
    engine::Input::PressKey(engine::Key::LeftCtrl);
    Frames(3);
    engine::Input::PressKey(engine::Key{'g'});
    Frames(2);
    EXPECT_TRUE(PanelShown()) << "G while Ctrl is held";
}

TEST_F(TesterTest, OneCtrlGBringsThePanelBackOverTheWinScreenThatItsWinOpened) {
    const engine::Ref<app::UIMgr> forms = app::UIMgr::GetInstance();
    const engine::Ref<GMUIForm> panel = forms->ShowUIForms<GMUIForm>();
    ASSERT_TRUE(panel);
    Frames(30);
    panel->Win();
    // The win takes many frames to play out. The loop ends as soon as another form takes the top,
    // or after 1800 frames, 30 seconds, so a win screen that stays away fails a check below
    // instead of hanging the test.
    for (int frame = 0; frame < 1800 && forms->CurrentShowUIFormsTopPopUp() == panel; ++frame) Frames(1);
    Frames(60);
    // Open and yet covered is the state that this test is about: the shortcut must bring the panel
    // to the top although it is already shown.
    ASSERT_TRUE(PanelShown()) << "Win leaves the panel open";
    ASSERT_NE(forms->CurrentShowUIFormsTopPopUp(), panel) << "the win screen lies over it";

    engine::Input::PressKey(engine::Key::LeftCtrl);
    Frames(3);
    engine::Input::PressKey(engine::Key{'g'});
    Frames(2);
    engine::Input::ReleaseKey(engine::Key{'g'});
    engine::Input::ReleaseKey(engine::Key::LeftCtrl);
    // The comparison is with the panel from before the win, so a second one opened in its place
    // would fail.
    EXPECT_EQ(forms->CurrentShowUIFormsTopPopUp(), panel) << forms->CurrentShowUIFormsTopName();
    EXPECT_TRUE(panel->GetNode()->ActiveInHierarchy());
}

TEST_F(TestModeOff, NeitherTheGestureNorTheShortcutNorTheOverlayActs) {
    Draw(Loop(1, 12), 6);
    engine::Input::PressKey(engine::Key::RightCtrl);
    engine::Input::PressKey(engine::Key{'g'});
    // Both keys stay down for 90 frames, 1.5 seconds, which also takes the overlay past its first
    // second.
    Frames(90);
    EXPECT_FALSE(PanelShown());
    const engine::Ref<TestModeInEditor> testMode = TestModeInEditor::GetInstance();
    const engine::Ref<engine::Node> label = testMode->GetNode()->Find("aids/overlay/label");
    // The label exists with test mode off too and is merely inactive. Without this check, a path
    // that finds nothing would end in a null dereference below.
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->ActiveSelf());
}

TEST(TesterOverlay, StartsAt15AndShowsTheRateOnlyAfterItsFirstSecond) {
    const engine::World world;
    const engine::Ref<TestModeInEditor> testMode = TestModeInEditor::GetInstance();
    // There is no game in this bare world to pass the option on, so the test sets the flag itself,
    // before the first step.
    testMode->_TestModeInEditor = true;
    const engine::Ref<engine::Node> label = testMode->GetNode()->Find("aids/overlay/label");
    ASSERT_TRUE(label);
    const auto text = [&] { return label->GetComponent<engine::Text>()->text; };
    engine::World::Step();
    EXPECT_TRUE(label->ActiveSelf());
    // The literal pins the markup and the two decimals once; the later checks go through
    // FPS::Caption.
    EXPECT_EQ(text(), "<color=#00ff00>FPS:15.00</color>");
    // This makes 59 frames in all, still short of the 60 in a second. The three after it reach
    // frame 62, by when the measured rate has replaced the starting 15.
    for (int frame = 0; frame < 58; ++frame) engine::World::Step();
    EXPECT_EQ(text(), FPS::Caption(15)) << "within the first second";
    for (int frame = 0; frame < 3; ++frame) engine::World::Step();
    EXPECT_EQ(text(), FPS::Caption(60)) << "headless, frames are shown at the engine's steady 60 a second";
}

TEST_F(TesterTest, ATapOnThePanelBesideItsControlsKeepsItAndATapOnTheMaskClosesIt) {
    const engine::Ref<GMUIForm> panel = app::UIMgr::GetInstance()->ShowUIForms<GMUIForm>();
    ASSERT_TRUE(panel);
    Frames(30);
    const engine::Ref<engine::Node> ids = panel->GetNode()->Find("window/content/ids");
    ASSERT_TRUE(ids);
    // The place of the tap comes from the node's rectangle on the screen, so it follows the
    // layout.
    Draw({engine::Pointer::ScreenRect(*ids).Center()}, 1);
    EXPECT_TRUE(PanelShown()) << "the ids";
    // Halfway across and 8 from the lower edge, where the mask lies bare.
    Draw({engine::Vec2{engine::Screen::Size().x / 2, 8}}, 1);
    EXPECT_FALSE(PanelShown()) << "below the panel";
}

TEST_F(TesterTest, TheSilverChestOpensTheRaceChestWithTheFirstRanksGiftAndClosesThePanel) {
    const engine::Ref<GMUIForm> panel = app::UIMgr::GetInstance()->ShowUIForms<GMUIForm>();
    ASSERT_TRUE(panel);
    Frames(30);
    panel->SilverChest();
    Frames(30);
    // One reading of the list serves both checks, so they judge the same moment.
    const std::vector<std::string> shown = app::UIMgr::GetInstance()->CurrentShowUIFormNames();
    EXPECT_THAT(shown, Contains("RewardRacingChestUIForm"));
    EXPECT_THAT(shown, Not(Contains("GMUIForm")));
}

TEST_F(TesterTest, JumpingToALevelKeepsTheRecordsBelowPassesTheMissingOnesAndForgetsThoseAbove) {
    auto* levels = app::GetService<AllLevelData>();
    ASSERT_TRUE(levels);
    // Two records unlike those that the jump writes, so that the checks can tell kept from filled
    // in: level 1 has 2 stars, and level 2 has 1 and is not passed.
    levels->SetLevel(1, LevelData{.Score = 900, .Star = 2, .Type = LevelBtnType::Pass});
    levels->SetLevel(2, LevelData{.Score = 500, .Star = 1, .Type = LevelBtnType::Unlock});

    // Levels 3 and 4 have no record yet and are filled in with three stars each, so levels 1 to 5
    // hold 2, 1, 3, 3 and 0 stars afterwards.
    GMUIForm::JumpToLevel("5");
    EXPECT_EQ(levels->CurrentMaxLevel(), 5);
    EXPECT_EQ(levels->GetLevelDic(1)->Score, 900);
    EXPECT_EQ(levels->GetLevelDic(2)->Star, 1);
    for (const int passed : {3, 4}) {
        EXPECT_EQ(levels->GetLevelDic(passed)->Star, 3);
        EXPECT_EQ(levels->GetLevelDic(passed)->Type, LevelBtnType::Pass);
    }
    EXPECT_EQ(levels->GetLevelDic(5)->Star, 0);
    EXPECT_EQ(levels->GetLevelDic(5)->Type, LevelBtnType::Unlock);

    // The record that team mates and rankings read gets the level with the stars.
    EXPECT_EQ(app::DataMgr::GetObjectData<int>(GMUIForm::kPlayerLevelKey), 5);
    EXPECT_EQ(app::DataMgr::GetObjectData<int>(GMUIForm::kPlayerStarsKey), levels->GetTotalStars());

    // On the way down level 4 loses its record, and 3, filled in a moment ago with three stars,
    // goes back to none.
    GMUIForm::JumpToLevel("3");
    EXPECT_EQ(levels->CurrentMaxLevel(), 3);
    EXPECT_FALSE(levels->GetLevelDic(4));
    EXPECT_EQ(levels->GetLevelDic(3)->Star, 0) << "the passed level becomes the current one";
    EXPECT_EQ(app::DataMgr::GetObjectData<int>(GMUIForm::kPlayerLevelKey), 3);

    // Refused input leaves the current level alone. 99999999999 does not fit an int; 100000 does,
    // so levels have an upper bound of their own.
    for (const char* ignored : {"", "abc", "-1", "4x", "99999999999", "100000"}) {
        GMUIForm::JumpToLevel(ignored);
        EXPECT_EQ(levels->CurrentMaxLevel(), 3) << '"' << ignored << '"';
    }
}

TEST_F(TesterTest, TheEventFieldsTakeOnlyNumbersThatFit) {
    const engine::Ref<GMUIForm> panel = app::UIMgr::GetInstance()->ShowUIForms<GMUIForm>();
    ASSERT_TRUE(panel);
    Frames(30);
    auto* collect = app::GetService<meta::events::CollectActivityServices>();
    auto* pass = app::GetService<meta::events::PassCheckServices>();
    auto* race = app::GetService<meta::competitions::RacingActivityServices>();
    ASSERT_TRUE(collect && pass && race);
    // Emits the signal for the end of an edit with the text as its argument, so the field's
    // handler runs without keys being typed.
    const auto edit = [](const engine::Ref<engine::InputField>& field, const std::string& text) {
        field->editEnded.Emit(text);
    };
    // The collect and racing fields set their value to the number, while the badge field adds to
    // the badges already there.
    edit(panel->_Collect, "12");
    edit(panel->passCheckBadge, "999999999");
    edit(panel->Racing, "7");
    // 2147483648 is one more than an int holds, and "1 " starts with a digit but ends in a space.
    // The 12 and the 7 set above have to outlast all five.
    for (const char* ignored : {"", "x1", "-3", "1 ", "2147483648"}) {
        edit(panel->_Collect, ignored);
        edit(panel->passCheckBadge, ignored);
        edit(panel->Racing, ignored);
    }
    EXPECT_EQ(collect->test, 12);
    EXPECT_EQ(race->_GMCrownNum, 7);
    const int badges = pass->GetPassCheckServicesData().obtainBadge;
    // From 999999999 badges, this entry gives 1999999998, which fits. The next would make
    // 2999999997, over the int limit of 2147483647, and so leaves the count as it is.
    edit(panel->passCheckBadge, "999999999");
    edit(panel->passCheckBadge, "999999999");
    EXPECT_EQ(pass->GetPassCheckServicesData().obtainBadge, badges + 999999999) << "the third would not fit";
}

// The parameter is the screen size. TesterTest has no way to pass one on, so the test starts a
// session of its own.
class TesterLook : public testing::TestWithParam<engine::Vec2> {};

TEST_P(TesterLook, ThePanelFitsThePhoneWithItsIdsAndServerLabels) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("tester-look-" + std::to_string(getpid()));
    {
        // The inner braces end the session before the folder is removed, as the game writes there
        // for as long as it runs.
        GameSession session(GameOptions{
            .dataFolder = folder, .unixMilliseconds = kMorning, .screenSize = GetParam(), .testMode = true});
        // The first start loads and goes into the first level, which closes what the loading left open.
        for (int frame = 0; frame < 600; ++frame) engine::World::Step();
        const engine::Ref<GMUIForm> panel = app::UIMgr::GetInstance()->ShowUIForms<GMUIForm>();
        ASSERT_TRUE(panel);
        for (int frame = 0; frame < 40; ++frame) engine::World::Step();
        EXPECT_THAT(panel->DeviceIdText->text, testing::StartsWith("DeviceId:"));
        EXPECT_THAT(panel->ArchiveIdText->text, testing::StartsWith("当前存档Id:"));
        EXPECT_EQ(panel->switchLevelServerText->text, "关卡测试服") << "no release setting saved yet";
        ExpectFormFits(*panel, LookCase{GetParam(), app::LanguageType::EN}, "tester_panel");
    }
    std::filesystem::remove_all(folder);
}

// One screen of 9:16 and a longer one of 9:20.
INSTANTIATE_TEST_SUITE_P(Phones, TesterLook, testing::Values(engine::Vec2{540, 960}, engine::Vec2{1080, 2400}));

TEST(TesterCommands, NumbersAreDigitsOnlyThatFitAndTheSpeedTogglesBetweenOneAndTwo) {
    // A leading zero does not mean octal, in which 042 would be 34.
    EXPECT_EQ(GMUIForm::Number("042"), 42);
    for (const char* text : {"", " 4", "+4", "-4", "4.0", "2147483648"}) EXPECT_FALSE(GMUIForm::Number(text)) << text;

    const engine::World world;
    // The third pair shows that a speed which is neither 1 nor 2 goes to 2 as well.
    for (const auto& [from, to] : {std::pair{1.0f, 2.0f}, {2.0f, 1.0f}, {0.5f, 2.0f}}) {
        engine::Time::SetScale(from);
        GMUIForm::ToggleTimeScale();
        EXPECT_EQ(engine::Time::Scale(), to) << from;
    }
}

TEST(TesterComponents, TheCrashTestRaisesOnItsFirstFrameAndEverySixtyFirstAfter) {
    const engine::World world;
    LogCapture log;
    const engine::Ref<engine::Node> node = engine::Node::Create("crash");
    node->AddComponent<CrashReportTest>();
    // The errors come on frames 1, 1 + 61 = 62 and 62 + 61 = 123, so the loop stops on the very
    // frame of the third; one frame fewer would log two.
    for (int frame = 0; frame < 123; ++frame) engine::World::Step();
    ASSERT_EQ(log.errors.size(), 3u) << "frames 1, 62 and 123";
    EXPECT_THAT(log.errors.front(), testing::HasSubstr(CrashReportTest::kMessage));
}


TEST_F(TesterTest, ALanguageChosenFromThePanelsListRestartsTheGameInIt) {
    ASSERT_TRUE(app::UIMgr::GetInstance()->ShowUIForms<GMUIForm>());
    Frames(30);
    // The list opens over the panel, where a tap reaches its rows.
    tools::Game::Click("GMUIForm/window/content/choices/language/control");
    // The second click names a row inside the list, so the list needs these frames to open first.
    Frames(10);
    tools::Game::Click("GMUIForm/window/content/choices/language/control/list/Français");
    Frames(30);
    // Both managers are asked for anew after the restart instead of being held across it.
    EXPECT_EQ(app::LanguageMgr::GetInstance().GetCrrLanguage(), app::LanguageType::FR);
    EXPECT_THAT(app::UIMgr::GetInstance()->CurrentShowUIFormNames(), Not(Contains("GMUIForm"))) << "the soft restart";
}

}  // namespace
}  // namespace tools::tester
