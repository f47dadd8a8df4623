// The whole game played on a display that draws each frame only where it changed, as a window does: a new player's
// road from the loading screen through the first levels, their guides and wins, to the home screen and the pages
// beside it; and a player well into the game, whose start brings the events' popups and the wheel, and whose next
// win finishes the home's scene. Every frame must be what drawing it whole gives.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/core/service_mgr.h"
#include "app/ui/ui_mgr.h"
#include "core/board/grid.h"
#include "core/controller/eliminate.h"
#include "core/controller/manager.h"
#include "core/rules/rule.h"
#include "engine/assets/content.h"
#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/host/native.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/ui/pointer.h"
#include "meta/levelflow/all_level_data.h"
#include "support/frame_difference.h"
#include "support/scratch_folder.h"
#include "tools/driver/game.h"
#include "tools/level/sketch.h"
#include "tools/whole_game/game_session.h"

namespace tools {
namespace {

using engine::Bitmap;
using engine::Input;
using engine::Vec2;

/// Tuesday 29 December 2026, 10:00 UTC.
constexpr std::int64_t kMorning = 1'798'538'400'000;
/// The veteran's next level, whose win finishes the home's third scene.
constexpr int kVeteransLevel = 45;
/// A level whose curtains rise on its wings and its stage as they are served.
constexpr int kCurtainsLevel = 57;
/// Tuesday 5 January 2027, 02:00 UTC (10:00 at the backend), when the events are on.
constexpr std::int64_t kTuesday = 1'799'114'400'000;

/// The shown forms, the top one first.
std::vector<std::string> Forms() {
    const engine::Ref<app::UIMgr> manager = app::UIMgr::GetInstance();
    std::vector<std::pair<int, std::string>> shown;
    for (const std::string& name : manager->CurrentShowUIFormNames()) {
        const engine::Ref<app::BaseUIForm> form = manager->GetCurrentShowUIForm(name);
        shown.emplace_back(form ? form->SortingOrder() : 0, name);
    }
    // Of two forms on the same order the later lies on top.
    std::ranges::reverse(shown);
    std::ranges::stable_sort(shown, std::greater<>(), &std::pair<int, std::string>::first);
    std::vector<std::string> names;
    for (auto& [order, name] : shown) names.push_back(std::move(name));
    return names;
}

bool IsShown(std::string_view form) {
    const std::vector<std::string> forms = Forms();
    return std::ranges::find(forms, form) != forms.end();
}

std::string Top() {
    const std::vector<std::string> forms = Forms();
    return forms.empty() ? std::string() : forms.front();
}

/// The forms that are not popups: the home screen, the loading screen, the click blocker, the guides, which wait
/// for what they point at, and the flights of rewards to the counters, which end by themselves.
bool IsBeneath(const std::string& form) {
    return form.empty() || form == "MainUIForm" || form == "LoagingUIForm" || form == "OccludeUIForm" ||
           form.starts_with("Guide") || form.starts_with("RewardAnimationUIForm");
}

class WholeGameRedraw : public testing::Test {
protected:
    static core::EliminateManager& Manager() { return *core::Eliminate::Instance().GetManager(); }
    static bool IsActive(std::string_view path) { return static_cast<bool>(engine::Node::FindInScene(path)); }

    /// Draws a frame as a window does, and checks it against the frame drawn whole. The road stops at the first
    /// frame that differs, which is the one to look at.
    void Frame() {
        if (HasFailure()) return;
        engine::World::Step([this] {
            (display->Draw() ? changed : unchanged)++;
            const Bitmap shown = display->Shown();
            const Bitmap whole = display->Capture();
            const FrameDifference difference = CompareFrames(shown, whole);
            if (difference.pixels == 0) return;
            ADD_FAILURE() << "frame " << frames << " (" << stage << ", " << fmt::format("{}", fmt::join(Forms(), " "))
                          << ") differs from the whole frame in " << difference.pixels << " pixels, the first at "
                          << difference.first.x << ", " << difference.first.y << ", all within " << difference.low.x
                          << ", " << difference.low.y << " to " << difference.high.x << ", " << difference.high.y;
            if (const char* folder = std::getenv("ZODOZ_TEST_SHOTS")) {
                shown.SavePng(fmt::format("{}/redrawn_{}.png", folder, frames));
                whole.SavePng(fmt::format("{}/whole_{}.png", folder, frames));
            }
        });
        frames++;
    }

    void Frames(int count) {
        for (int frame = 0; frame < count && !HasFailure(); ++frame) Frame();
    }

    /// Frames until `isDone`, within a limit of frames and one of real time, since the backend answers in real time.
    void RunUntil(const std::function<bool()>& isDone, int mostFrames = 60 * 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        for (int frame = 0; frame < mostFrames && !isDone() && !HasFailure(); ++frame) {
            if (std::chrono::steady_clock::now() > end) break;
            Frame();
        }
        ASSERT_TRUE(HasFailure() || isDone())
            << "waited in vain at " << stage << " over " << fmt::format("{}", fmt::join(Forms(), " "));
    }

    void Touch(Vec2 from, Vec2 to) {
        Input::Press(from);
        Frame();
        if (to != from) {
            Input::Move((from + to) / 2.0f);
            Frame();
            Input::Move(to);
            Frame();
        }
        Input::Release(to);
        while (Input::HasPending() && !HasFailure()) Frame();
        Frames(2);
    }

    /// A finger on the middle of a widget, once it is there.
    void Click(std::string_view path) {
        RunUntil([&] { return IsActive(path); });
        if (HasFailure()) return;
        const Vec2 middle = engine::Pointer::ScreenRect(*engine::Node::FindInScene(path)).Center();
        Touch(middle, middle);
    }

    /// Presses the button at `path`, then lets `count` frames go by as what it opened comes in.
    void Press(std::string_view path, int count) {
        Click(path);
        Frames(count);
    }

    /// A finger that drags from one point to another over a third of a second, as a list is scrolled.
    void Drag(Vec2 from, Vec2 to) {
        Input::Press(from);
        Frame();
        for (int step = 1; step <= 20; ++step) {
            Input::Move(from + (to - from) * (static_cast<float>(step) / 20));
            Frame();
        }
        Input::Release(to);
        while (Input::HasPending() && !HasFailure()) Frame();
    }

    void PressKey(engine::Key key) {
        Input::PressKey(key);
        Frames(2);
        Input::ReleaseKey(key);
        Frames(2);
    }

    static Vec2 ScreenPoint(int h, int w) {
        core::EliminateManager& manager = Manager();
        return manager.baseCamera->WorldToScreenPoint(manager.GetGridPosition(h, w));
    }

    void WaitForMove() {
        RunUntil([] { return Manager().IsAwaitingMove() || Manager().IsInWinState(); });
    }

    /// Plays the level's guide as it asks: its swaps, its taps, and a tap to read on where it only shows.
    void FollowGuide(int level) {
        const std::string file = fmt::format("levels/main/{}.yaml", level);
        const core::EliminateLevelCoverData sketch = ReadSketch(engine::Content::Read(file).value(), file);
        for (const core::TutoralWave& wave : sketch.subLevels[0].pages[0].tutoralData.waves) {
            if (HasFailure()) return;
            WaitForMove();
            // The guide shows its step a moment after the board rests.
            Frames(90);
            const int moves = core::Eliminate::Instance().GetCurrentStepCount();
            if (wave.interactGridsH.Count() >= 2) {
                Touch(ScreenPoint(wave.interactGridsH[0], wave.interactGridsW[0]),
                      ScreenPoint(wave.interactGridsH[1], wave.interactGridsW[1]));
                RunUntil([&] { return core::Eliminate::Instance().GetCurrentStepCount() == moves - 1; }, 120);
            } else if (wave.interactGridsH.Count() == 1) {
                const Vec2 cell = ScreenPoint(wave.interactGridsH[0], wave.interactGridsW[0]);
                Touch(cell, cell);
            } else {
                const Vec2 middle = engine::Screen::Size() / 2.0f;
                Touch(middle, middle);
            }
        }
    }

    /// A few moves of the game's hint.
    void PlayHints(int moves) {
        for (int move = 0; move < moves && !HasFailure(); ++move) {
            WaitForMove();
            if (Manager().IsInWinState()) return;
            const std::optional<core::EliminateHintInfo> hint = Manager().rules->FindMostHint();
            ASSERT_TRUE(hint && hint->switchFromGrid && hint->switchToGrid) << "no move to play";
            const core::Cell from = core::CellOf(*hint->switchFromGrid);
            const core::Cell to = core::CellOf(*hint->switchToGrid);
            Touch(ScreenPoint(from.h, from.w), ScreenPoint(to.h, to.w));
        }
    }

    /// Plays the game's hint until the level is won, and lets what is left of the moves fire.
    void WinByHints() {
        PlayHints(60);
        RunUntil([] { return IsShown("LevelWinUIForm"); }, 5 * 60 * 60);
    }

    /// The testers' key that wins the level on show, once the level takes moves.
    void WinAtOnce() {
        WaitForMove();
        PressKey(engine::Key{'v'});
        RunUntil([] { return IsShown("LevelWinUIForm"); });
    }

    /// Once the level named `level` is on show with no form over it, wins it at once and lets its win screen come in
    /// for a second.
    void WinOnShow(const char* level) {
        stage = level;
        RunUntil([] { return Forms().empty() && Manager().IsShowing(); });
        WinAtOnce();
        Frames(60);
    }

    /// The same, and on from the win screen as its next button goes.
    void WinAndGoOn(const char* level) {
        WinOnShow(level);
        Click("LevelWinUIForm/window/content/buttons/next");
    }

    /// Sends away the popups that come home after a level, by the buttons that a player would press, until `isDone`.
    void PassPopupsUntil(const std::function<bool()>& isDone) {
        static constexpr std::pair<std::string_view, std::string_view> kButtons[] = {
            {"LevelArrowUIForm", "window/content/collect"}, {"RewardUIForm", "tap"}, {"Guide2", "props/overlay"}};
        for (const int last = frames + 60 * 60; frames < last && !isDone() && !HasFailure();) {
            const std::string top = Top();
            const auto button = std::ranges::find(kButtons, top, &std::pair<std::string_view, std::string_view>::first);
            if (button == std::end(kButtons)) {
                if (IsBeneath(top)) {
                    Frame();
                    continue;
                }
                // Any other popup goes by the back key, else by its close button, once it has been looked at.
                Frames(60);
                PressKey(engine::Key::Escape);
                Frames(30);
                if (Top() == top && IsActive(top + "/window/close")) Click(top + "/window/close");
                continue;
            }
            const std::string path = fmt::format("{}/{}", top, button->second);
            if (!IsActive(path)) {
                Frame();
                continue;
            }
            Frames(60);
            if (Top() == top) Click(path);
        }
        ASSERT_TRUE(HasFailure() || isDone())
            << "waited in vain at " << stage << " over " << fmt::format("{}", fmt::join(Forms(), " "));
    }

    /// Boots the whole game with its calendar at `clock`, on a small screen drawn on the CPU.
    void Boot(std::int64_t clock) {
        session.emplace(GameOptions{
            .dataFolder = folder.path, .unixMilliseconds = clock, .screenSize = {360, 640}, .testMode = true});
        display = engine::Display::OpenOffScreen(engine::RendererKind::Cpu);
    }

    /// Boots the game as a player who has won the levels below `level`, each with three stars: the first start
    /// makes the save, and the next finds the records in it.
    void BootAsPlayerAt(int level, std::int64_t clock) {
        Boot(clock);
        for (int frame = 0; frame < 120; ++frame) engine::World::Step();
        meta::levelflow::LevelMap records;
        for (int won = 1; won < level; ++won)
            records[won] = {.Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass};
        records[level] = {.Type = meta::levelflow::LevelBtnType::Unlock};
        app::GetService<meta::levelflow::AllLevelData>()->SetLevel(0, records);
        Restart();
        // The interstitial advert after a level closes at once.
        ASSERT_EQ(engine::Native::Call("DesktopScript", "advert", {"close"}), "");
    }

    /// Ends the game and boots it again on the same data folder, as a new process would, on a display of its own.
    void Restart() {
        display.reset();
        session->Restart();
        display = engine::Display::OpenOffScreen(engine::RendererKind::Cpu);
    }

    void TearDown() override {
        RecordProperty("frames", frames);
        RecordProperty("still", unchanged);
    }

    /// Plays a start: each popup that shows is looked at for `look` frames and sent away as a player would (the back
    /// key, else its close button), until the home screen has been on top with nothing over it for a second.
    void PassStartPopups(int look = 30) {
        for (int quiet = 0, last = frames + 3 * 60 * 60; quiet < 60 && frames < last && !HasFailure();) {
            const std::string top = Top();
            if (IsBeneath(top) && !top.starts_with("Guide")) {
                quiet = top == "MainUIForm" ? quiet + 1 : 0;
                Frame();
                continue;
            }
            quiet = 0;
            Frames(look);
            if (Top() != top) continue;
            // The pass guide waits for its tap, the pass screen leaves only by its own button, and the team guide by
            // the tab that it points at.
            if (top == "TurntableActivityUIForm" && !spun) {
                spun = true;
                // The wheel's free spin, and its prize.
                Press("TurntableActivityUIForm/window/content/spin", 300);
                PressKey(engine::Key::Escape);
                Frames(30);
            }
            if (Top() != top) continue;
            // A reward screen waits for a tap, and one that offers its reward doubled for an advert for the
            // player to decline.
            if (IsActive(top + "/noThanks"))
                Click(top + "/noThanks");
            else if (IsActive(top + "/tap"))
                Click(top + "/tap");
            else if (top == "Guide10")
                Click("Guide10/claim/step");
            else if (top == "Guide9")
                Click("MainUIForm/tabs/row/team");
            else if (top == "PassCheckUIForm")
                Click("PassCheckUIForm/close");
            else if (top.starts_with("Guide"))
                Frame();
            else
                PressKey(engine::Key::Escape);
            Frames(look);
            if (Top() == top && IsActive(top + "/window/close")) Click(top + "/window/close");
        }
        ASSERT_EQ(Top(), "MainUIForm");
    }

    /// Made before the game, which writes into it until it ends, and removed after it.
    const ScratchFolder folder{std::filesystem::temp_directory_path() / fmt::format("{}-whole_game_redraw", getpid())};
    std::optional<GameSession> session;
    /// Or the core alone, hosted as the harness hosts it.
    std::optional<engine::World> world;
    std::optional<Game> game;
    std::unique_ptr<engine::Display> display;
    /// Where the road is, for what a failure says.
    std::string stage = "boot";
    /// Whether the wheel has been spun.
    bool spun = false;
    int frames = 0;
    int changed = 0;
    int unchanged = 0;
};

TEST_F(WholeGameRedraw, ANewPlayersFirstLevelLooksAsIfEachFrameWereDrawnWhole) {
    Boot(kMorning);
    // The loading screen hands over to the first level, which the game enters by itself. Its guide dims the board
    // but for the pieces that it shows and points at them with its hand; the game's hints play it to a win, after
    // which the moves left fire, and the rewards of the win fly home. The next level follows by itself.
    RunUntil(
        [] { return core::Eliminate::Instance().GetManager() && Manager().IsShowing() && Manager().IsAwaitingMove(); });
    stage = "level 1";
    FollowGuide(1);
    WinByHints();
    stage = "win 1";
    Frames(120);
    Click("LevelWinUIForm/window/content/buttons/next");
    stage = "level 2";
    RunUntil([] { return Forms().empty() && Manager().IsShowing() && Manager().IsAwaitingMove(); });
    Frames(30);
    EXPECT_GT(unchanged, 0) << "a still frame was drawn again";
}

TEST_F(WholeGameRedraw, ANewPlayersRoadHomeLooksAsIfEachFrameWereDrawnWhole) {
    BootAsPlayerAt(2, kMorning);
    // The next two of the first levels follow by themselves, and the testers' key wins them.
    WinAndGoOn("level 2");
    WinOnShow("level 3");
    // As its close button: on to the home screen.
    PressKey(engine::Key::Escape);

    // Home, where the guide points at the next level: its pre-level screen, and on into the level.
    stage = "home";
    RunUntil([] { return Top() == "Guide1"; });
    Frames(60);
    Click("MainUIForm/pager/content/home/buttons/left/levelBtn");
    stage = "pre-level 4";
    RunUntil([] { return Top() == "LevelFrontUIForm"; });
    Frames(60);
    Click("LevelFrontUIForm/window/content/play/button");
    WinAndGoOn("level 4");

    // Back home: the gift for the levels won and its rewards, the guide to the boosters, and on through the pre-level
    // screen to the next level; after it the collection's introduction and the next pre-level screen, which the back
    // key closes.
    stage = "home after level 4";
    PassPopupsUntil([] { return Top() == "Guide2" && IsActive("Guide2/play"); });
    Frames(30);
    Click("LevelFrontUIForm/window/content/play/button");
    WinAndGoOn("level 5");
    stage = "home after level 5";
    PassPopupsUntil([] { return Top() == "LevelFrontUIForm"; });
    Frames(30);
    PressKey(engine::Key::Escape);
    RunUntil([] { return Top() == "MainUIForm"; });
    Frames(60);

    // The pages beside the home, each sliding in: the shop and its list scrolled, the leaderboard as its rows come
    // in, scrolled down and up, and its teams; the settings, with a sound switched and the language list opened and
    // closed.
    stage = "shop";
    Press("MainUIForm/tabs/row/shop", 60);
    Drag({180, 200}, {180, 450});
    Frames(60);
    stage = "leaderboard";
    Press("MainUIForm/tabs/row/leaderboard", 90);
    Drag({180, 150}, {180, 400});
    Frames(45);
    Drag({180, 400}, {180, 150});
    Frames(45);
    Press("MainUIForm/pager/content/leaderboard/tabs/teams", 60);
    stage = "settings";
    Press("MainUIForm/tabs/row/settings", 60);
    Press("MainUIForm/pager/content/settings/panel/switches/sound", 30);
    Press("MainUIForm/pager/content/settings/panel/language", 60);
    PressKey(engine::Key::Escape);
    Frames(45);
    // Another language, whose words every form takes up where it stands.
    stage = "language";
    Press("MainUIForm/pager/content/settings/panel/language", 45);
    Press("LanguageUIForm/window/content/l7", 60);
    PressKey(engine::Key::Escape);
    Frames(45);
    stage = "home at last";
    Press("MainUIForm/tabs/row/home", 90);
    EXPECT_GT(unchanged, 0) << "a still frame was drawn again";
}

TEST_F(WholeGameRedraw, AVeteransStartLooksAsIfEachFrameWereDrawnWhole) {
    // A player forty-four levels in, on a day when the events are on.
    BootAsPlayerAt(kVeteransLevel, kTuesday);
    // Each event's popup in turn, the pass's guide and screen, the offers, the wheel spun and its prize, and the team
    // guide, which opens the team page.
    stage = "start popups";
    PassStartPopups();
    // The teams to join, their list scrolled; the back key's quit dialog, closed again.
    stage = "teams";
    Press("locked/panel/play", 90);
    Drag({180, 200}, {180, 450});
    Frames(45);
    PressKey(engine::Key::Escape);
    Frames(45);
    PressKey(engine::Key::Escape);
    Frames(30);
    // The home screen with the events' icons, and the wheel by its icon unless it came at the start.
    stage = "home";
    Press("MainUIForm/tabs/row/home", 120);
    if (!spun) {
        Click("icons/turntable");
        PassStartPopups();
        EXPECT_TRUE(spun);
    }
}

TEST_F(WholeGameRedraw, AVeteransLevelThatFinishesTheSceneLooksAsIfEachFrameWereDrawnWhole) {
    BootAsPlayerAt(kVeteransLevel, kTuesday);
    // Quickly past the start's popups, which the test before looks at, and the wheel, which it spins; then the
    // level that finishes the home's scene, the wipe into the next scene as the game comes home, and what comes
    // after it.
    stage = "start popups";
    spun = true;
    PassStartPopups(5);
    // The team guide has gone to the team page.
    stage = "home";
    Press("MainUIForm/tabs/row/home", 60);
    Click("MainUIForm/pager/content/home/buttons/left/levelBtn");
    stage = "pre-level";
    PassPopupsUntil([] { return Top() == "LevelFrontUIForm" || (Top() == "Guide2" && IsActive("Guide2/play")); });
    Frames(30);
    Click("LevelFrontUIForm/window/content/play/button");
    WinAndGoOn("level");
    stage = "scene";
    PassStartPopups();
    Frames(120);
}

TEST_F(WholeGameRedraw, ALevelsCurtainsLookAsIfEachFrameWereDrawnWhole) {
    world.emplace(engine::WorldOptions{.seed = 3, .screenSize = {360, 640}});
    game.emplace();
    display = engine::Display::OpenOffScreen(engine::RendererKind::Cpu);
    ASSERT_EQ(game->Show(LevelChoice{kCurtainsLevel}), core::LoadingState::OK);
    // The guide shows the curtains, and the game's hints play on under them.
    stage = "curtains";
    FollowGuide(kCurtainsLevel);
    PlayHints(8);
    Frames(60);
}

}  // namespace
}  // namespace tools
