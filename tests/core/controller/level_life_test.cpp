// A level from its show to its end: what the host sees, and what closing it leaves behind.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/presentation/gaming_ui.h"
#include "core/rules/rule.h"
#include "engine/base/random.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "support/level_test.h"

namespace {

using core::LoadingState;

// Added to a sketch so that nothing moves but what the test sets off. It ends in a line break
// because the board key follows it directly.
constexpr std::string_view kStill = "spawn: none\nslide: false\ngaps: closed\n";

class LevelLifeTest : public LevelTest {
protected:
    int MovesLeft() const { return game.Moves(); }
    /// What a booster's button shows.
    std::string ButtonCount(std::string_view booster) const {
        return game.Manager()
            ->gamingUI->GetNode()
            ->Find(fmt::format("bottom/slide/boosters/{}/numberBG/num", booster))
            ->GetComponent<engine::Text>()
            ->text;
    }

    /// Steps until the controller sees the loss, and answers how many frames that took.
    int StepUntilLost(int most = 600) const {
        for (int frames = 0; frames < most; ++frames) {
            if (game.Manager()->isLose) return frames;
            game.Step();
        }
        ADD_FAILURE() << "no loss";
        return most;
    }

    core::Eliminate& facade = core::Eliminate::Instance();
};

TEST_F(LevelLifeTest, ASecondShowIsRefusedAndThePreviewOfAnotherLevelLeavesThisOneAlone) {
    const tools::LevelChoice shown =
        tools::LevelChoice::FromSketch(fmt::format("moves: 9\ngoals: {{red: 3}}\n{}board: [rrgr-]", kStill));
    const tools::LevelChoice other =
        tools::LevelChoice::FromSketch("moves: 7\ngoals: {blue: 4, green: 5}\nboard: [.....]");
    Play(shown);
    // Set only once the first level is on show. It holds both choices by reference, so they have
    // to outlive every load that may ask it.
    facade.SetLoadLevelABData([&](const std::string& path) {
        return path == "Level/main/9999.txt" ? *shown.text : path == "Level/main/5000.txt" ? *other.text : "";
    });
    EXPECT_EQ(facade.Show(5000, 1, core::LevelDifficulty::NotSet), LoadingState::AREADY_SHOWING);

    const std::optional<core::TargetsInfo> preview = facade.GetPreShowInfo(5000, 1);
    ASSERT_TRUE(preview);
    // Types and counts run side by side in the order of the sketch: blue 4, then green 5.
    EXPECT_EQ(preview->types, (core::List<ItemType>{ItemType::Match3, ItemType::Match2}));
    EXPECT_EQ(preview->counts, (core::List<int>{4, 5}));
    EXPECT_EQ(facade.GetLevelBasicInfor().level, tools::LevelChoice::kGuestNumber);

    // Turns rrgr into rrrg, which meets the goal of three reds. Had the preview replaced the
    // goals, this would not win.
    Swap("d1", "c1");
    EXPECT_TRUE(game.Won()) << "the level on show still plays by its own data";
    facade.Close();
    // The same call that was refused above succeeds once nothing is on show, and the seven moves
    // prove that the other level was loaded.
    EXPECT_EQ(facade.Show(5000, 1, core::LevelDifficulty::NotSet), LoadingState::OK);
    EXPECT_EQ(game.Moves(), 7);
}

TEST_F(LevelLifeTest, ABoardFoundStillSeesAPieceThatTurnsBusyAndMarksItsCell) {
    Play(fmt::format("moves: 9\ngoals: {{red: 3}}\n{}board: [rrgbr, gbrgb]", kStill));
    core::EliminateManager& manager = *game.Manager();
    ASSERT_FALSE(manager.IsPageBusyWithNoFlyingInfo());
    ASSERT_FALSE(manager.IsPageBusyWithNoFlyingInfo()) << "asked again with nothing changed";

    using Flag = core::BusyFlag core::EliminateItem::*;
    // The flags are written straight to the piece, with no call to the manager, so an answer that
    // it gave a moment ago must not hide the change. Each flag is cleared again to show that the
    // page becomes free as well as busy.
    for (const Flag flag : {&core::EliminateItem::dying, &core::EliminateItem::falling, &core::EliminateItem::switching,
                            &core::EliminateItem::conveying, &core::EliminateItem::animating,
                            &core::EliminateItem::itemLock, &core::EliminateItem::exchangeShine}) {
        core::EliminateItem& piece = *Piece("e2");
        piece.*flag = true;
        EXPECT_TRUE(manager.IsPageBusyWithNoFlyingInfo());
        EXPECT_TRUE(Grid("e2")->IsGridBusy()) << "the cell is marked busy";
        piece.*flag = false;
        EXPECT_FALSE(manager.IsPageBusyWithNoFlyingInfo());
        EXPECT_FALSE(Grid("e2")->IsGridBusy()) << "and the mark is cleared";
    }

    // A piece switched off counts as busy, and so does one put into a cell that held none.
    Piece("a1")->GetNode()->SetActive(false);
    EXPECT_TRUE(manager.IsPageBusyWithNoFlyingInfo());
    Piece("a1")->GetNode()->SetActive(true);
    EXPECT_FALSE(manager.IsPageBusyWithNoFlyingInfo());
    // This reference keeps the piece alive while no cell holds it.
    const engine::Ref<core::EliminateItem> moved = Piece("b1");
    moved->falling = true;
    EXPECT_TRUE(manager.IsPageBusyWithNoFlyingInfo());
    // The piece is still marked as falling when it leaves its cell. The page counts as free all
    // the same, because it is judged by what its cells hold.
    ASSERT_TRUE(Grid("b1")->RemoveItem(moved, false));
    EXPECT_FALSE(manager.IsPageBusyWithNoFlyingInfo()) << "no cell holds the falling piece";
    Grid("b1")->ReplaceItem(moved, false, false, false);
    EXPECT_TRUE(manager.IsPageBusyWithNoFlyingInfo()) << "its cell holds it again";
    moved->falling = false;
    EXPECT_FALSE(manager.IsPageBusyWithNoFlyingInfo());
}

TEST_F(LevelLifeTest, AClosedLevelLetsGoOfTheMaskThatItsTutorialDrew) {
    Play(kTaughtSketch);
    const engine::Ref<engine::Node> shade = game.Manager()->GetNode()->Find("eui/cover/canvas/tutoralMask");
    ASSERT_TRUE(shade && shade->ActiveSelf()) << "the tutorial's mask is on show";
    // A weak pointer watches the texture without keeping it alive, so it expires only when the
    // last owner has let go. The test still holds the node itself, which shows that the mask is
    // dropped and not merely lost along with its node.
    const std::weak_ptr<engine::RenderTexture> mask =
        shade->GetComponent<engine::Graphic>()->OwnMaterial()->MainTexture().rendered;
    // A weak pointer that never pointed at anything also counts as expired, so without this check
    // the test could pass with no mask at all.
    ASSERT_FALSE(mask.expired());
    facade.Close();
    // The cover goes back to the pool, where it waits for the next level.
    EXPECT_TRUE(mask.expired()) << "nothing of the closed level's mask is kept";
}

TEST_F(LevelLifeTest, AClosedLevelLetsGoOfTheBoardThatItBaked) {
    Play(fmt::format("moves: 9\ngoals: {{red: 3}}\n{}board: [rrgr-, bgyby]", kStill));
    std::vector<std::weak_ptr<engine::RenderTexture>> baked;
    for (const auto& renderer : game.Manager()->GetNode()->GetComponentsInChildren<engine::Renderer>(true)) {
        const engine::MaterialPtr& material = renderer->SharedMaterial();
        if (material && material->MainTexture().rendered) baked.push_back(material->MainTexture().rendered);
    }
    // std::ranges::all_of is true for an empty list, so the check after closing means something
    // only if a baked texture was found here.
    ASSERT_FALSE(baked.empty()) << "the board's tiles are shown from a picture of them";
    facade.Close();
    // One frame passes before the check, so that work which closing leaves to the next frame is
    // done.
    game.Step();
    // The baked quad stays with the board's camera for the next level, which bakes its own.
    EXPECT_TRUE(std::ranges::all_of(baked, &std::weak_ptr<engine::RenderTexture>::expired))
        << "nothing that the closed level baked is kept";
}

TEST_F(LevelLifeTest, ALossIsReportedAfterAMomentAndAContinueResumesPlay) {
    // Stays at -1 until the report comes. If it never does, the difference taken below is far from
    // 48 and the test fails.
    int reportedAt = -1;
    int frame = 0;
    facade.AddGameLosedEvent(
        game.Bind([&](const core::List<engine::Ref<engine::Node>>&, const core::List<int>& counts) {
            reportedAt = frame;
            // The goal was six reds and the only move matches three, so three are still missing.
            EXPECT_EQ(counts, core::List<int>{3});
        }));
    Play(fmt::format("moves: 1\ngoals: {{red: 6}}\n{}board: [rrgry-, bgbyb-, ygrrgr]", kStill));
    game.Swap(Spot("d3"), Spot("c3"));
    const int lostAt = StepUntilLost();
    // Goes on counting from the frame of the loss and gives up after 120 frames. The callback
    // reads frame by reference, so it notes the step during which it was called.
    for (frame = lostAt; frame < lostAt + 120 && reportedAt < 0; ++frame) game.Step();
    // 48 frames at 60 a second are 0.8 s. One frame of slack allows for where in a step the report
    // falls.
    EXPECT_NEAR(reportedAt - lostAt, 48, 1) << "0.8 s after the loss is seen";
    EXPECT_EQ(MovesLeft(), 0);

    facade.ContinueAfterFailled(5);
    EXPECT_EQ(MovesLeft(), 5);
    EXPECT_EQ(facade.GetInteractionLeftCount(), 5);
    EXPECT_EQ(facade.GetLevelBasicInfor().retryTimes, 1);
    // The bottom row still reads ygrrgr, so this swap puts reds on c1, d1 and e1, the last three
    // that the goal needs.
    Swap("e1", "f1");
    EXPECT_EQ(Goal(ItemType::Match1), 0);
    EXPECT_TRUE(game.Won());
}

// The last move is spent, and the belt that it sets going then carries the doughnut to its exit.
TEST_F(LevelLifeTest, ALevelWonWhileItsLossWaitsIsNotLost) {
    bool lost = false;
    facade.AddGameLosedEvent(game.Bind([&](const auto&, const auto&) { lost = true; }));
    Play(
        fmt::format("moves: 1\ngoals: {{DoughNut: 1}}\n{}board: [dgb-||]\nexits: b1\n"
                    "pieces: [{{piece: ConveyerBelt, path: a1 c1}}]",
                    kStill));
    game.Tap(Spot("e1"));
    // The loss has to be seen before the belt brings the doughnut in, or the test would show no
    // more than a plain win. This returns as soon as the flag is set, while the report is still
    // waiting, and Settle covers the rest.
    StepUntilLost();
    Settle();
    EXPECT_TRUE(game.Won());
    EXPECT_FALSE(lost);
}

TEST_F(LevelLifeTest, TheBonusPhaseEndsWhenNoCellCanTakeASpecialPiece) {
    // The crate is the whole board, so the level is won with moves to spare and no piece left that
    // could become special.
    Play(fmt::format("moves: 20\ngoals: {{ObstacleOne: 1}}\n{}board: [1]", kStill));
    Hammer("a1");
    EXPECT_TRUE(game.Won());
}

TEST_F(LevelLifeTest, AMoveIsRefusedWhenThoseUnderWayUseUpTheMovesLeft) {
    Play(fmt::format("moves: 1\ngoals: {{red: 6}}\n{}board: [rrgr-, -----, ggbg-]", kStill));
    game.Swap(Spot("d1"), Spot("c1"));
    // No frame is stepped here between the two swaps. Each would make a match by itself, but the
    // first has claimed the only move, so the red on d3 must stay where it is and the red goal
    // must stay at 6.
    game.Swap(Spot("d3"), Spot("c3"));
    Settle();
    EXPECT_EQ(MovesLeft(), 0);
    EXPECT_EQ(facade.GetInteractionUsedCount(), 1);
    EXPECT_EQ(TypeAt("d3"), ItemType::Match1) << "the second swap never started";
    EXPECT_EQ(Goal(ItemType::Match1), 6);
}

// The pieces on the right are free while those on the left still fall.
TEST_F(LevelLifeTest, AMoveMadeDuringACascadeCounts) {
    Play("moves: 15\ngoals: {red: 30}\nslide: false\nboard: [yby-bgb, byr-gby, rrg-yyb]");
    game.Swap(Spot("c1"), Spot("c2"));
    // Waits until the three reds on the left are matched and their number changes, which is when
    // the pieces above them begin to come down.
    for (int frame = 0; frame < 120 && Count(ItemType::Match1) == 3; ++frame) game.Step();
    // Makes sure that the cascade is still running; with the board at rest, the second swap would
    // be an ordinary move.
    ASSERT_FALSE(game.Manager()->IsAwaitingMove());
    game.Swap(Spot("g1"), Spot("g2"));
    Settle();
    EXPECT_EQ(facade.GetInteractionUsedCount(), 2);
    EXPECT_EQ(MovesLeft(), 13);
}

TEST_F(LevelLifeTest, AShuffleThatCannotBeMadeIsNotSpent) {
    // A board of crates alone gives the shuffle nothing to rearrange.
    Play(fmt::format("moves: 5\ngoals: {{ObstacleOne: 3}}\n{}board: [111]", kStill));
    const auto count = [&] { return ButtonCount("shuffle"); };
    ASSERT_EQ(count(), "99");
    game.Choose(core::PropType::Shuffle);
    Tap("b1");
    game.Step(150);
    Settle();
    EXPECT_EQ(count(), "99");
    EXPECT_EQ(Goal(ItemType::ObstacleOne), 3);
}

// The cannon is paid for, and the host told, as the cell is tapped, once; its sweep down the column only frees the
// buttons again.
TEST_F(LevelLifeTest, TheCannonIsPaidForAtTheTapAndOnce) {
    Play(fmt::format("moves: 5\ngoals: {{red: 50}}\n{}board: [rgbyrg, gbyrgb, byrgby, yrgbyr, rgbyrg]", kStill));
    int used = 0;
    // The comparison adds 1 for the cannon and 0 for other boosters, so used counts cannon reports
    // alone.
    facade.AddUsedPropEvent(game.Bind([&](core::PropType type) { used += type == core::PropType::Vertical; }));
    const auto count = [&] { return ButtonCount("vertical"); };
    game.Choose(core::PropType::Vertical);
    game.Tap(Spot("c3"));
    // These three checks come before any step in this test, so they see the state at the tap
    // itself. The same count is checked again after Settle to catch a second payment when the
    // sweep ends.
    EXPECT_EQ(used, 1);
    EXPECT_EQ(count(), "98");
    EXPECT_TRUE(game.Manager()->gamingUI->IsPropReacting()) << "the sweep has only begun";
    Settle();
    EXPECT_EQ(used, 1);
    EXPECT_EQ(count(), "98");
    EXPECT_FALSE(game.Manager()->gamingUI->IsPropReacting());
}

// The wind turns while the shuffle is on its way, and the pieces fall the length of their column.
TEST_F(LevelLifeTest, AShuffleWaitsForThePiecesThatTheWindSetsFalling) {
    Play(
        fmt::format("moves: 5\ngoals: {{red: 50}}\nwind: {{blows: up, every: 3}}\n{}"
                    "board: [___, ___, ___, ___, ___, ___, ___, ___, ___, rgb, gbr, brg]",
                    kStill));
    const auto pieces = [&] {
        std::vector<engine::Ref<core::EliminateItem>> found;
        for (int h = 0; h < 12; ++h)
            for (int w = 0; w < 3; ++w)
                if (const auto piece = Piece({h, w})) found.push_back(piece);
        return found;
    };
    const auto anyFalling = [&] { return std::ranges::any_of(pieces(), &core::EliminateItem::IsFalling); };
    // Once the first gust has carried the pieces up, the next comes three seconds after it.
    int frames = 0;
    for (; !anyFalling() && frames < 600; ++frames) game.Step();
    // Counts how long the pieces ride the first gust. The loop has no limit of its own and ends
    // when they come to rest.
    for (frames = 0; anyFalling(); ++frames) game.Step();
    // Stops 20 frames short of the next gust. If the ride took 60 frames, 180 - 20 - 60 = 100 more
    // are stepped. The ride must stay under 160 frames for this number to be positive.
    game.Step(3 * 60 - 20 - frames);
    ASSERT_FALSE(anyFalling());

    game.Choose(core::PropType::Shuffle);
    game.Tap(Spot("b1"));
    bool shuffled = false;
    for (int frame = 0; frame < 300; ++frame) {
        game.Step();
        // Only frames in which the board is being reshuffled matter. The flag set below proves
        // that there was at least one, as otherwise the check on falling pieces would never have
        // run.
        if (!game.Manager()->IsRefreshing(false)) continue;
        shuffled = true;
        ASSERT_FALSE(anyFalling()) << "a reshuffle while pieces fall, " << frame << " frames after the tap";
    }
    Settle();
    EXPECT_TRUE(shuffled);
    for (int h = 0; h < 12; ++h) {
        for (int w = 0; w < 3; ++w) {
            if (const auto piece = Piece({h, w})) {
                // A piece found in a cell must name that same cell as its own. A reshuffle made
                // during a fall could leave the two sides disagreeing.
                EXPECT_TRUE(piece->GetContainGrid() == Grid({h, w})) << h << "," << w;
            }
        }
    }
}

/// Plays a few moves as the game's hint suggests, and answers the board after each.
core::List<core::List<tools::PieceState>> PlayHinted(tools::Game& game, int moves) {
    // The list can be shorter than asked for when no swap is left to suggest, which is why the
    // caller checks its length. Each move settles first, so that the next hint is looked for on a
    // board at rest.
    core::List<core::List<tools::PieceState>> seen;
    for (int i = 0; i < moves; ++i) {
        const std::optional<core::EliminateHintInfo> hint = game.Manager()->rules->FindMostHint();
        if (!hint || !hint->switchFromGrid) break;
        game.Swap(core::CellOf(*hint->switchFromGrid), core::CellOf(*hint->switchToGrid));
        game.Settle();
        seen.push_back(game.Pieces());
    }
    return seen;
}

// Leaves its cells and its spawners to chance, unlike the still boards above, so that one random
// draw too many or too few changes the boards that follow.
constexpr std::string_view kBusy = R"(
moves: 20
goals: {red: 40, ObstacleOne: 4}
board: |
  . . . . . . .
  . . . . . . .
  . . . . . . .
  . . 1 . 1 . .
  . . . . . . .
  . . 1 . 1 . .
  . . . . . . .
)";
constexpr std::uint64_t kSeed = 77;

/// How the level plays from a fresh start under the seed.
core::List<core::List<tools::PieceState>> FreshPlay() {
    const engine::World world({.draws = false});
    tools::Game game;
    // Seeded right before the level is shown, because the deal itself draws from the generator.
    // The later runs have to seed at the same point to be comparable.
    engine::Random::Seed(kSeed);
    EXPECT_EQ(game.Show(tools::LevelChoice::FromSketch(kBusy)), LoadingState::OK);
    game.Settle();
    return PlayHinted(game, 3);
}

// Whenever the host closes a level, from its own code or from inside one of its callbacks, the next level plays as it
// would in a new process.
TEST(LevelLife, ClosingAtAnyMomentLeavesNothingBehind) {
    const auto fresh = FreshPlay();
    ASSERT_EQ(fresh.Count(), 3);

    enum class Way { Close, Retry, CloseInMoveDone, RetryInMoveDone, CloseInSwapReport };
    const struct {
        const char* name;
        Way way;
        // Zero for the ways that close from a callback, since there the closing happens while the
        // game settles.
        int frames;  ///< After the swap.
    } kCases[] = {
        {"at the swap", Way::Close, 0},
        {"during the swap", Way::Close, 6},
        {"during the cascade", Way::Close, 30},
        {"a retry during the cascade", Way::Retry, 30},
        {"when the move is done", Way::CloseInMoveDone, 0},
        {"a retry when the move is done", Way::RetryInMoveDone, 0},
        {"when the swap makes a match", Way::CloseInSwapReport, 0},
    };
    const tools::LevelChoice level = tools::LevelChoice::FromSketch(kBusy);
    for (const auto& test : kCases) {
        SCOPED_TRACE(test.name);
        // The seed differs from kSeed, so the level that gets closed does not simply play through
        // the expected boards. Each case has a world and a game of its own.
        const engine::World world({.seed = 5, .draws = false});
        tools::Game game;
        core::Eliminate& facade = core::Eliminate::Instance();
        ASSERT_EQ(game.Show(level), LoadingState::OK);
        game.Settle();

        bool isRetried = false;
        bool isClosed = false;
        const auto close = [&] {
            // A listener may be called again by later moves, also by those of the level that is
            // played afterwards. Only the first call may close, or the comparison at the end would
            // be cut short.
            if (std::exchange(isClosed, true)) return;
            if (test.way == Way::Retry || test.way == Way::RetryInMoveDone) {
                // Retry shows the level again within the call, so the seed has to be set before
                // it.
                engine::Random::Seed(kSeed);
                isRetried = facade.Retry(level.number, 1, core::LevelDifficulty::NotSet) == LoadingState::OK;
            } else {
                facade.Close();
            }
        };
        if (test.way == Way::CloseInMoveDone || test.way == Way::RetryInMoveDone) {
            facade.AddOnOneInteractionDoneListener(game.Bind(close));
        } else if (test.way == Way::CloseInSwapReport) {
            facade.AddOnPropGenerateBySwitch(game.Bind([&](core::ItemType, core::ItemType) { close(); }));
        }

        const std::optional<core::EliminateHintInfo> hint = game.Manager()->rules->FindMostHint();
        ASSERT_TRUE(hint && hint->switchFromGrid);
        game.Swap(core::CellOf(*hint->switchFromGrid), core::CellOf(*hint->switchToGrid));
        game.Step(test.frames);
        if (test.way == Way::Close || test.way == Way::Retry) close();
        game.Settle();
        // Gives anything that the closed level left running the time to act before the next one is
        // compared.
        game.Step(10);

        // A retried level is on show already and was seeded when it started. After a plain close,
        // the test must show the level itself, again right after seeding.
        if (!isRetried) {
            EXPECT_FALSE(game.Manager()->IsShowing());
            engine::Random::Seed(kSeed);
            ASSERT_EQ(game.Show(level), LoadingState::OK);
        }
        game.Settle();
        // Compares the whole board after each of three moves, so a leftover timer, listener or
        // random draw would show up as different pieces. A retried level has also stood idle for
        // some frames by now, so the match shows that waiting does not change its play.
        EXPECT_EQ(PlayHinted(game, 3), fresh);
    }
}

}  // namespace
