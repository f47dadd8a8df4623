/*
 * Drives the in-level screen the way a player does and reads what it shows. Show loads a sketched
 * level, waits until the board settles and keeps the new screen in `screen`; the path helpers
 * depend on that. Tests then click nodes, tap cells or call the screen directly, and step frames,
 * because counters, panels and boosters change over time. Checks compare labels, visible nodes and
 * reported events with the state of the game.
 */
#include <gmock/gmock.h>

#include "core/board/grid.h"
#include "core/controller/eliminate.h"
#include "core/controller/manager.h"
#include "core/presentation/gaming_ui.h"
#include "core/presentation/mini_game.h"
#include "core/presentation/particle.h"
#include "engine/animation/animator.h"
#include "engine/animation/skeleton.h"
#include "engine/host/device.h"
#include "engine/render/camera.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/log_capture.h"
#include "support/world_test.h"
#include "tools/driver/game.h"

namespace core {
namespace {

using testing::ElementsAre;

/// Plays on a small board of random pieces. Paths start at the in-level screen.
class ScreenTest : public WorldTest {
protected:
    // A failed ASSERT leaves only this method, not the test that called it. The screen is fetched
    // after every load, so a test may call this again for another level.
    void Show(std::string_view goals, LevelDifficulty difficulty = LevelDifficulty::Normal) {
        // The braces come in threes: a doubled one prints a brace and the single one inside takes
        // the goals.
        const std::string sketch = fmt::format(
            "moves: 4\ngoals: {{{}}}\nboard: |\n  .....\n  .....\n  .....\n  .....\n  .....\n  .....\n", goals);
        ASSERT_EQ(game.Show(tools::LevelChoice::FromSketch(sketch), 1, difficulty), LoadingState::OK);
        ASSERT_TRUE(game.Settle().settled);
        screen = game.Manager()->gamingUI;
    }

    Ref<Node> At(std::string_view path) const { return screen->GetNode()->Find(path); }
    bool Shown(std::string_view path) const { return At(path)->ActiveInHierarchy(); }
    std::string TextAt(std::string_view path) const { return At(path)->GetComponent<engine::Text>()->text; }
    void Click(std::string_view path) const { game.Click(At(path)->Path()); }
    bool BoardIsDarkened() const { return Shown("../../cover/canvas/boosters"); }

    /// The different texts that a label shows over some frames.
    List<std::string> Watch(std::string_view path, int frames) const {
        // The first entry is the text before any frame has passed. Only neighbouring repeats are
        // dropped, so a text that comes back later is listed again.
        List<std::string> seen{TextAt(path)};
        for (int i = 0; i < frames; ++i) {
            Step();
            if (TextAt(path) != seen.back()) seen.push_back(TextAt(path));
        }
        return seen;
    }

    std::string BearClip(int track) const {
        const auto bear = At("top/slide/bear")->GetComponentInChildren<engine::Skeleton>();
        // A negative clip means that nothing plays on the track, and ClipName must not be asked
        // for it.
        return bear->CurrentClip(track) < 0 ? "" : bear->ClipName(bear->CurrentClip(track));
    }

    tools::Game game;
    Ref<EliminateGamingUI> screen;
};

constexpr std::string_view kMoves = "top/slide/moves/normal/interactionCount/normal";

TEST_F(ScreenTest, AGoalRunsDownEndsInATickAndComesBack) {
    Show("ObstacleOne: 30, red: 500");
    // Pieces of this type count towards the ObstacleOne goal: 30 - 29 leaves 1. The label follows
    // in steps that shrink from 4 to 1.
    screen->FreshTarget(ItemType::ObstacleThree, -29, false);
    EXPECT_THAT(Watch("top/slide/goals/two1/number", 120),
                ElementsAre("30", "26", "22", "19", "16", "14", "12", "10", "8", "7", "6", "5", "4", "3", "2", "1"));

    // With `true` the piece is set aside and not yet taken from the goal: the plain count falls to
    // 0, the other one still reads 1.
    screen->FreshTarget(ItemType::ObstacleOne, 1, true);
    EXPECT_EQ(screen->TargetCount(ItemType::ObstacleOne, false), 0);
    EXPECT_EQ(screen->TargetCount(ItemType::ObstacleOne, true), 1);
    // Taking the last piece needs both calls: the first gives back what was set aside, the second
    // lowers the goal itself. Only then does the tick replace the number.
    screen->FreshTarget(ItemType::ObstacleOne, -1, true);
    screen->FreshTarget(ItemType::ObstacleOne, -1, false);
    EXPECT_TRUE(Shown("top/slide/goals/two1/ok"));
    EXPECT_FALSE(screen->IsTarget(ItemType::ObstacleOne));

    screen->FreshTarget(ItemType::ObstacleOne, 1, false);
    EXPECT_FALSE(Shown("top/slide/goals/two1/ok"));
    EXPECT_TRUE(Shown("top/slide/goals/two1/number"));
}

TEST_F(ScreenTest, ALevelWithFiveGoalsIsRefusedAndTheNextOneShows) {
    tools::LevelChoice level =
        tools::LevelChoice::FromSketch("moves: 4\ngoals: {red: 5, green: 5, blue: 5, yellow: 5}\nboard: [rgby, gbyr]");
    constexpr std::string_view kFourGoals = "1=5+2=5+3=5+4=5";
    const size_t goals = level.text->find(kFourGoals);
    // A search that found nothing would give a position that `insert` cannot use, so the test
    // stops here.
    ASSERT_NE(goals, std::string::npos);
    level.text->insert(goals + kFourGoals.size(), "+5=5");
    level.number = tools::LevelChoice::kGuestNumber - 1;  // The good level must not be taken for the one refused.
    {
        const LogCapture log;
        EXPECT_EQ(game.Show(level), LoadingState::LEVEL_DATA_ERROR);
    }
    EXPECT_FALSE(game.Manager()->gamingUI);

    Show("red: 5, green: 5, blue: 5, yellow: 5");
    // The fourth place in the layout for four goals is visible, so the refused level left nothing
    // behind that blocks a good one.
    EXPECT_TRUE(Shown("top/slide/goals/four4"));
}

TEST_F(ScreenTest, ThreeMovesWorryTheBearUntilMoreAreCountedUp) {
    Show("red: 500");
    const auto counter = At("top/slide/moves/normal")->GetComponent<engine::Animator>();
    screen->SetInteractionCountDown(3);
    EXPECT_EQ(counter->CurrentState(), "breath");
    EXPECT_EQ(BearClip(0), "nervous1");
    Step(65);
    EXPECT_EQ(BearClip(1), "nervous2");

    // With `false` the moves are counted up one by one. The first is added at once, so the label
    // already reads 4 when Watch begins, and 3 + 3 ends at 6. With `true` the whole sum, 6 + 4 =
    // 10, shows without a frame passing.
    Eliminate::Instance().AddSteps(3, false);
    EXPECT_THAT(Watch(kMoves, 70), ElementsAre("4", "5", "6"));
    EXPECT_EQ(counter->CurrentState(), "idle");
    EXPECT_THAT(BearClip(0), testing::StartsWith("idle"));

    Eliminate::Instance().AddSteps(4, true);
    EXPECT_EQ(TextAt(kMoves), "10");
}

TEST_F(ScreenTest, ACoinLevelCountsUpHasNoStarsAndIsWonByItsLastMove) {
    Show("Coin: 1");
    EXPECT_FALSE(Shown("top/slide/stars"));
    // The negative change that lowers an ordinary goal raises the coins here: 1 + 6 = 7.
    screen->FreshTarget(ItemType::Coin, -6, false);
    EXPECT_EQ(TextAt("top/slide/bonus/number"), "7");
    EXPECT_FALSE(screen->IsWinned(true));
    // Running out of moves would lose an ordinary level, but this one is won by it; one call
    // before, it was not yet won.
    screen->SetInteractionCountDown(0);
    EXPECT_FALSE(screen->IsLosed());
    EXPECT_TRUE(screen->IsWinned(true));
}

TEST_F(ScreenTest, OnlyHardLevelsFillASecondStarBar) {
    const List<int> scores = {10, 20, 30, 40, 50, 60};
    for (const bool hard : {false, true}) {
        Show("red: 500", hard ? LevelDifficulty::Hard : LevelDifficulty::Normal);
        // 45 passes the first four scores. The hard level is given four stars, so its first star
        // turns into star12 while the other two stay in their first form.
        screen->OnScoreChanged(scores, 45, hard ? 4 : 3);
        // The bar and the stars are animated, so they are read only after 130 frames.
        Step(130);
        EXPECT_EQ(Shown("top/slide/stars/progress_bar_hard"), hard);
        EXPECT_TRUE(Shown(hard ? "top/slide/stars/star12" : "top/slide/stars/star11"));
        EXPECT_TRUE(Shown("top/slide/stars/star21"));
        EXPECT_TRUE(Shown("top/slide/stars/star31"));
    }
}

TEST_F(ScreenTest, ShuffledPiecesMatchOnlyOnceTheyHaveSlidIntoPlace) {
    game.Show(tools::LevelChoice::FromSketch(
        "moves: 9\ngoals: {red: 5000}\nboard: [........, ........, ........, ........, ........, ........, ........]"));
    ASSERT_TRUE(game.Settle().settled);
    const int score = game.Score();
    ASSERT_TRUE(game.Manager()->ShuffleButtonEvent());
    // One second into the shuffle the pieces are still sliding. A score that rose here would mean
    // that matches were taken before the pieces had arrived.
    Step(60);
    EXPECT_EQ(game.Score(), score);
    ASSERT_TRUE(game.Settle().settled);
    EXPECT_GT(game.Score(), score);
}

TEST_F(ScreenTest, EachBoosterIsSelectedUsedAndPaidForOnce) {
    Show("red: 5000");
    List<PropType> used;
    Eliminate::Instance().AddUsedPropEvent(game.Bind([&](PropType type) { used.push_back(type); }));
    // The order matters: the reported types are compared with kPropTypes item by item at the end.
    for (const std::string name : {"hammer", "horizon", "vertical", "shuffle"}) {
        SCOPED_TRACE(name);
        const std::string button = "bottom/slide/boosters/" + name;
        // The second click takes the selection back and the third makes it again, so the tap that
        // follows finds the booster selected.
        for (const bool selected : {true, false, true}) {
            Click(button);
            EXPECT_EQ(BoardIsDarkened(), selected);
            EXPECT_EQ(Shown("../../cover/canvas/boosters/top/" + name), selected);
        }
        const auto before = game.Pieces();
        game.Tap({2, 2});
        EXPECT_FALSE(BoardIsDarkened());
        Step(150);
        ASSERT_TRUE(game.Settle().settled);
        EXPECT_NE(game.Pieces(), before);
        // Three clicks and one use cost a single booster, so selecting is free and only the use is
        // paid for.
        EXPECT_EQ(TextAt(button + "/numberBG/num"), "98");
        EXPECT_FALSE(screen->IsFunctionButtonClicked());
    }
    EXPECT_THAT(used, testing::ElementsAreArray(kPropTypes.items));
    // Boosters take no moves: the level still has the 4 it started with.
    EXPECT_EQ(game.Moves(), 4);

    Step(300);
    for (const auto& effect : game.Manager()->GetEffectRoot()->GetComponentsInChildren<EliminateParticle>()) {
        ADD_FAILURE() << effect->GetNode()->Name() << " is not back in the pool";
    }
}

TEST_F(ScreenTest, FreeTimeShowsAClockAndThenTheBoosterIsForSale) {
    Show("red: 500");
    int offers = 0;
    Eliminate::Instance().AddBuyPropEvent(game.Bind([&](PropType) { ++offers; }));
    constexpr std::string_view kClock = "bottom/slide/boosters/hammer/infinite/time";

    // A long time must run down too, though a frame is lost in a float that large.
    screen->ChangePropCount(PropType::Hammer, 0, 8 * 86400);
    EXPECT_THAT(Watch(kClock, 5), ElementsAre("08d 00h", "07d 23h"));
    // 3900 seconds are 3600 + 300, so one hour and five minutes; below a day the label changes to
    // hours and minutes.
    screen->ChangePropCount(PropType::Hammer, 0, 3900);
    EXPECT_EQ(TextAt(kClock), "01h 05m");

    screen->ChangePropCount(PropType::Hammer, 0, 2);
    // The booster is selected while it is free, so the end of the time must also cancel the
    // selection and lighten the board.
    Click("bottom/slide/boosters/hammer");
    EXPECT_TRUE(BoardIsDarkened());
    // 130 frames are a little more than the two seconds left.
    EXPECT_THAT(Watch(kClock, 130), ElementsAre("00:01", "00:00"));
    EXPECT_FALSE(BoardIsDarkened());
    EXPECT_TRUE(Shown("bottom/slide/boosters/hammer/add"));
    // With no stock and no time left, a click offers the booster for sale and does not select it.
    Click("bottom/slide/boosters/hammer");
    EXPECT_EQ(offers, 1);
    EXPECT_FALSE(screen->IsFunctionButtonClicked());
}

TEST_F(ScreenTest, OpenSettingsBlockTheBoardAndSwitchTheMusic) {
    Show("red: 500");
    List<std::pair<bool, bool>> switches;
    Eliminate::Instance().AddMusicAndSoundChangedEvent(
        game.Bind([&](bool sound, bool music) { switches.emplace_back(sound, music); }));
    Click("bottom/slide/gear");
    Step(40);
    EXPECT_FALSE(game.Manager()->enableInteraction);
    Click("settings/buttons/music");
    Click("settings/buttons/sound");
    // The event passes the sound first and the music second, and both values come with each
    // change: the second pair still holds the music that was switched off before.
    EXPECT_THAT(switches, ElementsAre(std::pair{true, false}, std::pair{false, false}));
    EXPECT_TRUE(Shown("settings/buttons/music/no"));

    // A click on a booster closes the open settings; the board accepts input again once they have
    // slid away.
    Click("bottom/slide/boosters/hammer");
    Step(30);
    EXPECT_TRUE(game.Manager()->enableInteraction);
    EXPECT_FALSE(Shown("settings"));
}

TEST_F(ScreenTest, ThePanelsFitEveryShapeOfScreen) {
    for (const Vec2 size : {Vec2(720, 1280), Vec2(720, 1600), Vec2(960, 1280)}) {
        SCOPED_TRACE(fmt::format("{} x {}", size.x, size.y));
        // Set before the level is shown, so that the screen is laid out for this size.
        engine::Screen::SetSize(size);
        Show("red: 500");
        for (const auto panel : {"top/slide/normal/left_panel", "top/slide/normal/right_panel",
                                 "bottom/slide/boosters/hammer", "bottom/slide/gear"}) {
            const engine::Rect rect = engine::Pointer::ScreenRect(*At(panel));
            // Both areas are upright rectangles, so two opposite corners inside are enough.
            EXPECT_TRUE(engine::Screen::SafeArea().Contains(rect.min) && engine::Screen::SafeArea().Contains(rect.max))
                << panel;
        }
    }
}

// A tutorial's bubble at the side of the board would reach past the edge of the screen: it comes back inside as far as
// a bubble in the middle of the screen keeps, at the height of its cell, while one that fits stays on its cell.
TEST_F(ScreenTest, ATutorialBubbleAtTheSideOfTheBoardComesBackOnScreen) {
    constexpr std::string_view kSketch = R"(
moves: 10
goals: {red: 99}
board: [........., ........., ........., ........., ........., .........]
tutorial:
  - {say: Here the pieces fall sideways and pile up against the wall., at: a4}
  - {say: Here the pieces fall sideways and pile up against the wall., at: e4}
  - {say: Here the pieces fall sideways and pile up against the wall., at: i4}
)";
    const struct {
        Vec2 size;
        engine::Insets insets;
    } kScreens[] = {{{720, 1280}, {}}, {{540, 960}, {}}, {{720, 1280}, {.top = 90, .bottom = 40}}};
    // The three cases are the usual screen, a smaller one of the same shape, and one with insets
    // at the top and bottom that narrow the safe area.
    for (const auto& [size, insets] : kScreens) {
        SCOPED_TRACE(fmt::format("{} x {}, {} under the notch", size.x, size.y, insets.top));
        engine::Screen::SetSize(size);
        engine::Screen::SetInsets(insets);
        ASSERT_EQ(game.Show(tools::LevelChoice::FromSketch(kSketch)), LoadingState::OK);
        Step(120);
        const auto manager = game.Manager();
        // This test does not go through Show, so it must set `screen` itself before At is used.
        screen = manager->gamingUI;
        const Ref<Node> bubble = At("../../cover/canvas/middle/hint");

        List<engine::Rect> panels;
        // The columns are those of a, e and i in the sketch, and row 4 has the index 3. The
        // bubbles appear in this order, so `panels` holds left, middle and right.
        for (const int column : {0, 4, 8}) {
            SCOPED_TRACE(column);
            const Vec2 cell(manager->baseCamera->WorldToScreenPoint(manager->GetGridPosition(3, column)));
            ASSERT_TRUE(bubble->ActiveInHierarchy());
            for (const Ref<engine::RectTransform>& part : bubble->GetComponentsInChildren<engine::RectTransform>()) {
                const engine::Rect rect = engine::Pointer::ScreenRect(*part->GetNode());
                EXPECT_TRUE(engine::Screen::SafeArea().Contains(rect.min) &&
                            engine::Screen::SafeArea().Contains(rect.max))
                    << part->GetNode()->Path();
            }
            panels.push_back(engine::Pointer::ScreenRect(*bubble->Find("panel")));
            EXPECT_NEAR(panels.back().Center().y, cell.y, 1) << "it moves only sideways";
            if (column == 4) {
                EXPECT_NEAR(panels.back().Center().x, cell.x, 0.01f) << "it stands on its cell";
            }
            // A tap anywhere leads on to the next bubble, and 30 frames let it take its place.
            game.Tap({0, 0});
            Step(30);
        }
        // Only the left bubble must match the middle one exactly. On the right it is enough that
        // the bubble reaches further out than the middle one does.
        EXPECT_NEAR(panels[0].min.x, panels[1].min.x, 0.01f) << "it keeps the room of a bubble in the middle";
        EXPECT_LT(panels[1].max.x, panels[2].max.x) << "it comes no further in than a bubble in the middle";
    }
}

TEST_F(ScreenTest, AReleasedEffectPlaysItsClipsAgainWhenItIsReused) {
    Show("red: 500");
    const Ref<Node> node = Spawn(R"(
subject:
  EliminateParticle: {particle: sparks, spineAnimator: figure, spinePlayClips: [0]}
  children:
    sparks: {ParticleSystem: {burst: 1, lifetime: 0.2}}
    figure: {active: false, Skeleton: {clips: {grow: {tracks: {scale: {0: 0, 1: 1}}}}}}
)");
    // Six frames into a clip of one second the scale is 6 / 60 = 0.1. In the second round a clip
    // that was not rewound would be much further on; the tolerance of 0.02 is about one frame.
    for (int showing = 0; showing < 2; ++showing) {
        node->SetActive(true);
        node->GetComponent<EliminateParticle>()->SetManager(game.Manager());
        Step(6);
        EXPECT_TRUE(node->Find("figure")->ActiveSelf());
        EXPECT_NEAR(node->Find("figure")->LocalScale().x, 0.1f, 0.02f);
        // Now 16 frames have passed and the spark lived 0.2 s, or 12 frames. The effect ends with
        // its particles, although the clip would run for a full second, and it hides the figure
        // again for the next use.
        Step(10);
        EXPECT_FALSE(node->ActiveSelf());
        EXPECT_FALSE(node->Find("figure")->ActiveSelf());
    }
}

TEST_F(ScreenTest, AnAttachedBabyTakesEveryGiftWhileTheBoardWaits) {
    Show("MiniGameSoap: 1, MiniGameBottle: 1");
    const auto manager = game.Manager();
    const auto layer = Instantiate(engine::Templates::Require("e_minigame"))->GetComponent<EliminateMiniGame>();
    const auto baby = layer->GetNode()->GetComponentInChildren<engine::Skeleton>();
    // The manager must know the layer before gifts are sent, as the flights below are started
    // through the manager.
    manager->SetMiniGame(layer);
    layer->Initialize(manager);
    EXPECT_EQ(baby->skin, "stain");

    const GridTable& grids = *manager->GetCurrentGrids();
    // Walks the enum by its numbers, so the gift types have to stay next to each other from soap
    // to gift box.
    for (auto type = ItemType::MiniGameSoap; type <= ItemType::MiniGameToyGiftBox; type = Offset(type, 1)) {
        SCOPED_TRACE(NameOf(type));
        manager->MiniGameGenerateAndFly(type, Vec3(0), {grids[0][0], grids[0][1]}, 0.1f);
        Step(150);
        // After 150 frames the baby is still busy with the gift and the board stays blocked;
        // settling then waits until it is done.
        EXPECT_FALSE(manager->enableInteraction);
        ASSERT_TRUE(game.Settle().settled);
        if (type == ItemType::MiniGameSoap) {
            EXPECT_EQ(baby->skin, "clean");
        }
    }
    EXPECT_TRUE(layer->GetNode()->Find("toys/t_giftbox")->ActiveSelf());
    // Once the baby has had every gift, another soap no longer blocks the board.
    manager->MiniGameGenerateAndFly(ItemType::MiniGameSoap, Vec3(0), {grids[0][0]}, 0);
    EXPECT_TRUE(manager->enableInteraction);
}

}  // namespace
}  // namespace core
