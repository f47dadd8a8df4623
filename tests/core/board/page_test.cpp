/*
 * Shows small sketched levels through the game driver and reads the page that results: its opening
 * pieces, target counts, cell locks and the nodes that draw it. Show hands back the current page,
 * while PieceAt looks up whichever page is current when it is called. A test changes the board by
 * calling a page, grid or item directly. It then lets time pass with Settle, which waits for rest,
 * or with Step, which stops after a set number of frames to catch a change half done.
 */
#include "core/board/page.h"

#include <gmock/gmock.h>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/spawn.h"
#include "core/controller/manager.h"
#include "engine/render/sprite_renderer.h"
#include "support/level_examples.h"
#include "support/world_test.h"
#include "tools/driver/game.h"

namespace core {
namespace {

using enum EliminateItemType;
using testing::ElementsAre;

class Page : public WorldTest {
protected:
    // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value. The reference stays with this page, so a test that moves on to the next
    // page must ask the manager again.
    EliminatePage& Show(const std::string& keys) {
        const auto level = tools::LevelChoice::FromSketch("moves: 9\ngoals: {orange: 99}\n" + keys);
        EXPECT_EQ(game.Show(level), LoadingState::OK);
        return *game.Manager()->currentPage;
    }

    Ref<EliminateItem> PieceAt(Cell cell) const { return At(game.Manager()->currentPage->grids, cell)->GetMatchItem(); }

    tools::Game game;
};

TEST_F(Page, EveryExampleInTheGuideIsShownAndComesToRest) {
    for (const std::string& example : LevelExamples()) {
        SCOPED_TRACE(example);
        ASSERT_EQ(game.Show(tools::LevelChoice::FromSketch(example)), LoadingState::OK);
        EXPECT_TRUE(game.Settle().settled);
    }
}

TEST_F(Page, RandomCellsStartWithoutALineOrASquare) {
    for (int round = 0; round < 5; ++round) {
        Show("colours: 4\nboard: [......, ......, ......, ......, ......, ......]");
        // Looks only towards higher indexes, because a line of three or a square is found from its
        // lowest cell: three alike at w 2, 3 and 4 are found from w 2. Steps are never negative,
        // so only the upper bounds need a test.
        const auto isLike = [&](Cell cell, std::initializer_list<Cell> steps) {
            return std::ranges::all_of(steps, [&](Cell step) {
                const Cell other = cell + step;
                return other.h < 6 && other.w < 6 && PieceAt(other)->itemType == PieceAt(cell)->itemType;
            });
        };
        for (const Cell cell : kAllCells) {
            if (cell.h >= 6 || cell.w >= 6) continue;
            EXPECT_FALSE(isLike(cell, {{0, 1}, {0, 2}}) || isLike(cell, {{1, 0}, {2, 0}}) ||
                         isLike(cell, {{0, 1}, {1, 0}, {1, 1}}));
        }
    }
}

TEST_F(Page, CountsFoldFamiliesAndAFinishedPageStaysFinished) {
    EliminatePage& page = Show("pages: {board: F, legend: {F: FishBowlWithFish3}, goals: {ObstacleTwo: 2}}");
    EXPECT_EQ(page.GetItemCount(FishBowlEmpty3), 1);
    // The page holds no Bomb, so taking one away must leave zero and not -1.
    page.MinusItemCount(Bomb);
    EXPECT_EQ(page.GetItemCount(Bomb), 0);

    EXPECT_TRUE(page.IsTarget(ObstacleFive));
    // The goal was written as ObstacleTwo: 2, and progress given as ObstacleOne brings it from 2
    // to 0. The +1 that follows must not open it again.
    page.FreshTarget(ObstacleOne, -2);
    EXPECT_TRUE(page.IsPageTargetFinished());
    page.FreshTarget(ObstacleOne, 1);
    EXPECT_TRUE(page.IsPageTargetFinished());
}

TEST_F(Page, AMagnetsListenersRunFromItsFirstCell) {
    Show("board: [..., ...]\npieces: {piece: Magnet, path: a1 a2 c2}");
    List<Cell> cells;
    for (const auto& grid : PieceAt({0, 0})->itemController->GetListenerGrids())
        cells.push_back({grid->hIndex, grid->wIndex});
    // The path names only its corners, a1 {0, 0}, a2 {1, 0} and c2 {1, 2}; the cell between the
    // last two, {1, 1}, is filled in.
    EXPECT_THAT(cells, ElementsAre(Cell{0, 0}, Cell{1, 0}, Cell{1, 1}, Cell{1, 2}));
}

TEST_F(Page, AWaferBurstsOutwardsFromTheCellThatBroke) {
    EliminatePage& page = Show("legend: {W: WaferBiscuits}\nboard: WWWW\nspawn: none");
    game.Settle();
    const Ref<EliminateItem> broken = PieceAt({0, 0});
    // The first hit is left to settle and the second is not, so that the checks below catch the
    // burst on its way along the row.
    for (int hit = 0; hit < 2; ++hit) {
        broken->PropDestroy(false, -1, Bomb);
        if (hit == 0) game.Settle();
    }
    // This cell is three away from the hit and locked for 0.6 s: after 15 frames the neighbour is
    // gone and this piece still stands.
    EXPECT_FLOAT_EQ(page.grids[0][3]->GetFallLockCountDown(), 0.6f);
    Step(15);
    EXPECT_FALSE(PieceAt({0, 1}) && PieceAt({0, 1})->IsAlive());
    EXPECT_TRUE(PieceAt({0, 3})->IsAlive());
    Step(60);
    EXPECT_THAT(game.Pieces(), testing::IsEmpty());
}

TEST_F(Page, ACellLockedOnABoardAtRestHoldsOffWhatFallsUntilItsLockRunsOut) {
    EliminatePage& page = Show("board: [rgb, gbr, brg]\nspawn: none");
    game.Settle();
    Step(10);
    const Ref<EliminateItem> above = PieceAt({1, 0});
    ASSERT_TRUE(above);
    // The lock is set before the piece goes, so the cell is already closed when it empties. The
    // piece above is compared as an object, not by type, which shows that this very piece has
    // stayed where it was.
    page.grids[0][0]->FallLockCountDown(0.5f);
    PieceAt({0, 0})->PropDestroy(false, -1, Bomb);
    Step(20);
    EXPECT_TRUE(page.grids[0][0]->IsFallLocked());
    EXPECT_FALSE(PieceAt({0, 0}) && PieceAt({0, 0})->IsAlive());
    EXPECT_EQ(PieceAt({1, 0}), above);
    Step(60);
    EXPECT_FALSE(page.grids[0][0]->IsFallLocked());
    EXPECT_TRUE(PieceAt({0, 0}) && PieceAt({0, 0})->IsAlive());
}

TEST_F(Page, AConnectedPageIsFedWithTheLoosePiecesOfTheLastFrontFirst) {
    Show(R"(
preview: false
pages:
  - {board: [g-, b-, 1-, r*], goals: {Bomb: 1}}
  - {board: [_-, _-, _*], connects: true})");
    game.Settle();
    // Meets the first page's only goal without a move, so the board stays as drawn. Its loose
    // pieces then arrive from the bottom up as red, blue and green, and the crate between them is
    // left out.
    game.Manager()->currentPage->FreshTarget(Bomb, -1);
    Step(10);
    game.Settle();
    ASSERT_EQ(game.Manager()->currentPage->PageIndex(), 1);
    EXPECT_THAT((List<ItemType>{PieceAt({0, 0})->itemType, PieceAt({1, 0})->itemType, PieceAt({2, 0})->itemType}),
                ElementsAre(Match1, Match3, Match2));
}

TEST_F(Page, DyeMarkersShowWhatTheirCellEatsAndSpawnersShowWhichWayTheyFeed) {
    EliminatePage& page = Show(R"(
board: [rg., ..., ...]
gravity: [vvv, <<<, <<<]
cells: [{at: a1, consumes: red}, {at: b1, consumes: blue}, {at: a3, consumes: Bomb}])");
    const Ref<Node> dyeRoot = page.GetNode()->FindDescendant("gridDyeRoot");
    ASSERT_TRUE(dyeRoot);
    const auto markerAt = [&](Cell cell) -> Ref<Node> {
        const Vec3 where = At(page.grids, cell)->Position();
        for (int i = 0; i < dyeRoot->ChildCount(); ++i) {
            if (glm::distance(dyeRoot->Child(i)->Position(), where) < 0.01f) return dyeRoot->Child(i);
        }
        return nullptr;
    };
    const auto pictures = [&](Cell cell) {
        List<std::string> names;
        const Ref<Node> marker = markerAt(cell);
        if (!marker) return names;
        for (const auto& pip : marker->Find("show/eats")->GetComponentsInChildren<engine::SpriteRenderer>())
            names.push_back(pip->sprite ? pip->sprite->Name() : "");
        return names;
    };
    EXPECT_EQ(dyeRoot->ChildCount(), 3);
    // The middle and the four corners all show the piece that the cell eats, whatever kind of piece it is.
    for (const auto& [cell, type] : {std::pair{Cell{0, 0}, Match1}, {Cell{0, 1}, Match3}, {Cell{2, 0}, Bomb}}) {
        const Ref<Node> sample = game.Manager()->GetInstance(EliminateConstant::GetItemAssetName(type, false), false);
        const std::string expected = sample->GetComponent<EliminateItem>()->GetMaxSprite().Name();
        sample->Destroy();
        EXPECT_THAT(pictures(cell), testing::AllOf(testing::SizeIs(5), testing::Each(expected)));
    }

    // The lip of a spawner turns with the way its pieces go; one that feeds downwards stays plain.
    const auto lip = [&](EliminateDirection feeds) -> Ref<Node> {
        // The first spawner in the order of kAllCells stands for its direction. Null means that
        // none feeds that way, hence the ASSERT before the lips are used.
        for (const Cell cell : kAllCells) {
            const Ref<EliminateGrid> grid = At(page.grids, cell);
            if (grid && grid->GetCurrentDirection() == feeds && grid->ExistSpawner()) {
                return grid->GetSpawner()->GetNode()->Find("mouth");
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(lip(EliminateDirection::Left) && lip(EliminateDirection::Down));
    EXPECT_TRUE(lip(EliminateDirection::Left)->ActiveSelf());
    EXPECT_NEAR(lip(EliminateDirection::Left)->EulerAngles().z, -90, 0.01);
    EXPECT_FALSE(lip(EliminateDirection::Down)->ActiveSelf());
}

}  // namespace
}  // namespace core
