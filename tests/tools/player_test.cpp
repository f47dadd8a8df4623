/*
 * Tests a computer player: how it reads a board, which moves it lists and scores, when it acts,
 * and how it sums up finished runs. The PlayerEyes tests show a sketched board, rebuild a snapshot
 * of it and question that snapshot through GetAllCombinations, mostly without stepping the game.
 * The PlayerFinger tests instead step frames and watch whether the player component spends a move
 * by itself. Shapes is a second, slower finder that shares no code with the listing it checks. The
 * statistics test needs no board.
 */
#include <set>

#include "engine/host/input.h"
#include "support/level_test.h"
#include "support/log_capture.h"
#include "tools/player/ai_matching.h"
#include "tools/player/move_generation.h"

namespace {

using core::Cell;
using core::ItemType;
using tools::Combination;
using tools::MiddleItem;
using Move = tools::CombinationType;

/// Shows a board as it is drawn, without running a frame, and lets the player look at it.
class PlayerEyes : public LevelTest {
protected:
    // The sketch is appended to a fixed head of 9 moves and 20 red, the numbers that progress
    // starts with, so it must begin with its own key. A failed assertion leaves only Look, and the
    // calling test goes on with whatever the snapshot held before.
    void Look(const std::string& sketch) {
        ASSERT_EQ(game.Show(tools::LevelChoice::FromSketch("moves: 9\ngoals: {red: 20}\n" + sketch)),
                  core::LoadingState::OK);
        board.GetPageObject();
        board.Rebuild();
        board.Rebuild();  // Only the second look knows the covers.
    }

    // Members are built in the order of declaration, so weights and progress must stay above the
    // board that is constructed from them.
    tools::Weights weights;
    tools::LevelProgress progress{.levelStep = 9, .nowTargetCount = 20};
    tools::BoardSnapshot board{weights, progress};
};

TEST_F(PlayerEyes, SortsPiecesByWhatClearsThem) {
    using Kind = MiddleItem::ItemKind;
    using Clear = MiddleItem::ClearKind;
    const struct {
        const char* piece;
        Kind kind;
        Clear clearKind;
        bool movable;
    } kCases[] = {
        {"green", Kind::NORMAL, Clear::MATCH, true},
        {"Bomb", Kind::BOOSTER, Clear::BOOSTER, true},
        {"ObstacleTwo", Kind::OBSTAIC, Clear::OUTSIDE, false},
        {"Cookie1", Kind::OBSTAIC, Clear::OUTSIDE, true},
        {"Coconut1", Kind::OBSTAIC, Clear::BOOSTER, true},
        {"Acorn", Kind::OBSTAIC, Clear::BOOSTER, true},
        {"DoughNut", Kind::NONE, Clear::NONE, true},
        {"[red, CoverIce1]", Kind::NORMAL, Clear::MATCH, false},
        {"[red, CoverGrass]", Kind::NORMAL, Clear::OUTSIDE, false},
    };
    for (const auto& expected : kCases) {
        SCOPED_TRACE(expected.piece);
        Look(fmt::format("legend: {{X: {}}}\nboard: [..X, ...]\nexits: ends", expected.piece));
        // Sketch rows are listed from the top while spots are numbered from the bottom, so c2 is
        // the X that ends the first row.
        const MiddleItem* seen = board.middleItem[Spot("c2")];
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->kind, expected.kind);
        EXPECT_EQ(seen->clearKind, expected.clearKind);
        EXPECT_EQ(seen->IsMoveItemType(), expected.movable);
    }
}

TEST_F(PlayerEyes, TakesOnlyPiecesOnTheirCellsForSettled) {
    Look("board: [rrgr]");
    EXPECT_TRUE(board.AllItemStopping());
    EXPECT_EQ(tools::GetAllCombinations(board).Count(), 1);

    // There is no Rebuild after the shift, so both answers must come from where the piece's node
    // stands now. An offset of 0.01 is already enough to unsettle the board and empty the list.
    Piece("d1")->GetNode()->SetLocalPosition({0, 0.01f, 0});
    EXPECT_FALSE(board.AllItemStopping());
    EXPECT_TRUE(tools::GetAllCombinations(board).empty());
}

TEST_F(PlayerEyes, SkipsHoldersOutsideItsGridAndOutlivesTheLevel) {
    Look("board: [rgb]");
    // One holder leaves the grid on the left and the other at the top. After the rebuild their
    // pieces must not be counted, while c1, which stayed, is still found.
    Grid("a1")->GetNode()->SetLocalPosition({-0.76f, 0, 0});
    Grid("b1")->GetNode()->SetLocalPosition({0, 16 * 0.76f, 0});
    board.Rebuild();
    EXPECT_EQ(board.middleItem.CountLive(ItemType::Match1) + board.middleItem.CountLive(ItemType::Match2), 0);
    EXPECT_TRUE(board.middleItem[Spot("c1")]);

    // The snapshot is questioned first while it still describes the closed level, and only then
    // rebuilt. Both orders of use must end with nothing found instead of touching pieces that are
    // gone.
    core::Eliminate::Instance().Close();
    game.Step();
    EXPECT_TRUE(tools::GetAllCombinations(board).empty());
    board.Rebuild();
    EXPECT_FALSE(board.middleItem[Spot("c1")]);
}

/// The shapes that a swap would leave through a cell, found the slow way.
struct Shapes {
    // Imagines the piece of the from cell lying at to, without changing the board. The from cell
    // never counts as the same, because the piece has left it. There must be a piece at from,
    // since its type is read unchecked.
    Shapes(const tools::BoardSnapshot& board, Cell from, Cell to) {
        const auto same = [&](Cell cell) {
            const MiddleItem* there = board.middleItem[cell];
            return cell != from && there && there->itemType == board.middleItem[from]->itemType;
        };
        // Counts matching neighbours in one direction, without the cell to itself. In [rrgr],
        // moving d1 to c1 finds none to the right, as d1 is vacated, and two to the left, so row
        // is 1 + 0 + 2 = 3.
        const auto run = [&](Cell step) {
            int length = 0;
            for (Cell cell = to + step; same(cell); cell = cell + step) ++length;
            return length;
        };
        row = 1 + run({0, 1}) + run({0, -1});
        column = 1 + run({1, 0}) + run({-1, 0});
        // Each pair of signs is one of the four 2x2 blocks that contain the cell; the other three
        // cells of one block must all match.
        for (const int h : {-1, 1})
            for (const int w : {-1, 1})
                square |= same(to + Cell{h, 0}) && same(to + Cell{0, w}) && same(to + Cell{h, w});
    }

    // The answers overlap: a row of five passes for VERTICAL, COLOR and MATCH alike. This tells
    // whether a promised shape is possible, not whether it is the best one. A row of four makes
    // VERTICAL and a column of four HORIZONTAL.
    bool Make(Move type) const {
        switch (type) {
            case Move::VERTICAL: return row >= 4;
            case Move::HORIZONTAL: return column >= 4;
            case Move::COLOR: return std::max(row, column) >= 5;
            case Move::BOMB: return std::min(row, column) >= 3;
            case Move::MISSILE: return square;
            default: return std::max(row, column) >= 3;
        }
    }

    int row = 0;
    int column = 0;
    bool square = false;
};

TEST_F(PlayerEyes, FindsEveryLineAndPromisesOnlyShapesThatForm) {
    std::set<Move> kindsSeen;
    for (int round = 0; round < 25; ++round) {
        Look("colours: 3\nboard: [........., ........., ........., ........., ........., ........., .........]");
        const engine::List<Combination> moves = tools::GetAllCombinations(board);

        for (const Combination& move : moves) {
            const Cell from = move.moveItem->cell, to = move.targetItem->cell;
            kindsSeen.insert(move.combinationType);
            // Either of the two swapped pieces may be the one that completes the shape, so both
            // directions are tried.
            EXPECT_TRUE(Shapes(board, from, to).Make(move.combinationType) ||
                        Shapes(board, to, from).Make(move.combinationType))
                << tools::NameOf(move.combinationType) << " from " << from.h << "," << from.w;
        }

        // The opposite check: a swap of neighbours that lines up three or more must be in the
        // list. The pair is compared as a set, so it may be listed from either side. A swap that
        // forms only a square is not demanded here.
        board.middleItem.ForEach([&](const MiddleItem& piece) {
            for (const Cell side : tools::kNeighbours) {
                const MiddleItem* other = piece.GetTowardItem(side);
                if (!other || !Shapes(board, piece.cell, other->cell).Make(Move::MATCH)) continue;
                const auto isThisSwap = [&](const Combination& move) {
                    return std::set{move.moveItem, move.targetItem} == std::set{&piece, other};
                };
                EXPECT_TRUE(std::ranges::any_of(moves, isThisSwap)) << "missed " << piece.cell.h << "," << piece.cell.w;
            }
        });
    }
    // The six are the five shapes that Make names and the plain match. Few colours and many rounds
    // are there so that the rare ones turn up too.
    EXPECT_EQ(kindsSeen.size(), 6);
}

TEST_F(PlayerEyes, ListsTheMovesOfSpecialPiecesFromEachSide) {
    const auto count = [&](Move type) {
        return std::ranges::count(tools::GetAllCombinations(board), type, &Combination::combinationType);
    };
    // The two boosters lie side by side, so their swap is listed once from each, and each can also
    // be clicked.
    Look("board: ['@*c']");
    EXPECT_EQ(count(Move::BOOSTERANDBOOSTER), 2);
    EXPECT_EQ(count(Move::CLICKBOOSTER), 2);
    EXPECT_EQ(count(Move::BOOSTERANDNORMAL), 1) << "neither from the colour ball nor onto the cookie";
}

TEST_F(PlayerEyes, ScoresMoves) {
    // The expected scores hold for the default weights. Rows that leave out the last two numbers
    // play with 20 goals and 9 moves left; the crate match worth 4 there is worth 12 with 4 goals
    // left.
    const struct {
        const char* what;
        const char* sketch;
        Move type;
        Spot from;
        int score;
        int goalsLeft = 20;
        int movesLeft = 9;
    } kCases[] = {
        {"a plain match", "[rrgr]", Move::MATCH, "d1", 0},
        {"beside a crate", "[1---, rrgr]", Move::MATCH, "d1", 4},
        {"the same, nearly won", "[1---, rrgr]", Move::MATCH, "d1", 12, 4},
        {"of oranges", "[oogo]", Move::MATCH, "d1", 300},
        {"spreading lawn", "[rrgr]\nunder: [w...]", Move::MATCH, "d1", 24},
        {"under a doughnut", "[d---, rrgr]\nexits: ends", Move::MATCH, "d1", 4},
        {"dropping a bomb", "['*-', r-, r-, gr]", Move::MATCH, "b1", 18},
        {"displacing a bomb", "[rr*r]", Move::MATCH, "d1", -100},
        {"on the last move, with a missile", "[rrgr-+]", Move::MATCH, "d1", -1000, 1, 1},
        {"four in a row", "[--r-, rrgr]", Move::VERTICAL, "c2", 20},
        {"the same, onto a colour ball", "[--r-, rrgr, --@-]", Move::VERTICAL, "c3", 20 + 50},
        {"a bomb among crates", "['1*2']", Move::CLICKBOOSTER, "b1", 18 + (4 + 3) * 4},
        {"a rocket that wastes a bomb", "['=r*']", Move::CLICKBOOSTER, "a1", 15 - 30},
        {"a bomb swapped into reach", "['*rg1']", Move::BOOSTERANDNORMAL, "a1", 18 + 4 * 4},
        {"two rockets", "['|=1']", Move::BOOSTERANDBOOSTER, "a1", 30 + 30 + 4 * 4},
        {"missile and bomb", "['+*']", Move::BOOSTERANDBOOSTER, "a1", 30 + 40 + 10 * 4 + 600},
        {"the same, nearly won", "['+*']", Move::BOOSTERANDBOOSTER, "a1", 30 * 30 + 40 + 10 * 4 + 600, 5},
        {"missile and rocket", "['111', '+=-']", Move::BOOSTERANDBOOSTER, "a1", 30 + 30 + 3 * 4 * 3},
    };
    progress.targetItemType[0] = ItemType::DoughNut;
    progress.targetCount[0] = 1;
    for (const auto& expected : kCases) {
        SCOPED_TRACE(expected.what);
        // Set before Look, so that both the snapshot and the scoring see this row's progress.
        progress.nowTargetCount = expected.goalsLeft;
        progress.levelStep = expected.movesLeft;
        Look(std::string("board: ") + expected.sketch);

        const engine::List<Combination> moves = tools::GetAllCombinations(board);
        // The cell alone is not enough: in ['*rg1'] the bomb on a1 can be clicked as well as
        // swapped.
        const auto move = std::ranges::find_if(moves, [&](const Combination& candidate) {
            return candidate.combinationType == expected.type && candidate.moveItem->cell == Cell(expected.from);
        });
        ASSERT_NE(move, moves.end());
        EXPECT_EQ(move->clearLevel, expected.score);
    }
}

class PlayerFinger : public LevelTest {
protected:
    PlayerFinger() {
        game.Step();
        player->UIToggleChange();
    }

    /// The frames until a move is made, up to ten seconds.
    int FramesToMove() const {
        // A result of 600 means that no move came. The 9 is the number of moves in Show's sketch,
        // so Show must run first.
        int frames = 0;
        for (; frames < 600 && game.Moves() == 9; ++frames) game.Step();
        return frames;
    }

    void Show() { game.Show(tools::LevelChoice::FromSketch("moves: 9\ngoals: {red: 20}\nboard: [rrgr]")); }

    engine::Ref<tools::AIMatching> player = engine::Node::Create("AI")->AddComponent<tools::AIMatching>();
};

TEST_F(PlayerFinger, IsHeldBackByAKeyAndByEffects) {
    Show();
    engine::Input::PressKey(engine::Key{'b'});
    EXPECT_EQ(FramesToMove(), 600);

    // The effect is set while the player is still held, then the second press lets it go. The move
    // must then come after 3 to 5 seconds at 60 frames each.
    player->ParticleSet("effect_exchange");
    engine::Input::PressKey(engine::Key{'b'});
    EXPECT_THAT(FramesToMove(), testing::AllOf(testing::Ge(180), testing::Lt(300)));
}

TEST_F(PlayerFinger, KeepsItsNumberOfRunsWhenGivenNonsense) {
    const LogCapture log;
    // Neither the empty text nor "3x" may replace the 7, and the two together log a single error.
    for (const char* text : {"7", "", "3x"}) player->AutoTestTimce(text);
    EXPECT_EQ(player->plan.autoTestTimce, 7);
    EXPECT_EQ(log.errors.size(), 1);
}

TEST(LevelStatistics, AveragesPartsOfTheRunsAndEstimatesFailure) {
    tools::LevelStatistics runs;
    // With no runs yet the answer is 0, not a division by zero.
    EXPECT_EQ(runs.GetTowOfOneStep(), 0);
    for (const int used : {12, 9, 15, 10}) runs.AddRun(used, 12);
    // The four runs add up to 46, and 46 / 4 = 11.5 is cut to 11. Only the run of 15 went over its
    // 12 moves, hence the rate of 0.25 below; using exactly 12 is no failure.
    EXPECT_EQ(runs.AverageStep(), 11);
    EXPECT_EQ(runs.GetTowOfOneStep(), 10);
    EXPECT_EQ(runs.GetThreeOfOneStep(), 11);
    EXPECT_EQ(runs.GetLastOfStep(), 13);
    EXPECT_FLOAT_EQ(runs.DefaultRate(), 0.25f);

    // The first number is added to 10, so the rows ask about 19 moves down to -10. The estimate
    // rises as moves get scarcer and stays below 1 even for a negative count.
    const std::pair<int, float> kRateBySpareMoves[] = {{9, 0.1f},   {5, 0.25f},   {0, 0.48f},
                                                       {-5, 0.75f}, {-14, 0.94f}, {-20, 0.95f}};
    for (const auto& [spare, rate] : kRateBySpareMoves) EXPECT_FLOAT_EQ(runs.GetFaildRate(10 + spare), rate);
}

}  // namespace
