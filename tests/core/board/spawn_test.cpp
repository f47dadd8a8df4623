// What spawners give: their fixed sequence first, then draws that keep to their limits.

#include "core/board/spawn.h"

#include "support/level_test.h"

namespace {

using enum core::EliminateItemType;

class SpawnTest : public LevelTest {
protected:
    /// One column of empty cells fed from its top, beside a row that holds a move, so that the board is not dealt
    /// afresh.
    void PlayColumn(int height, std::string_view spawner) {
        std::string board;
        for (int row = height; row > 1; --row) board += "_----, ";
        Play(
            fmt::format("moves: 20\ngoals: {{orange: 99}}\nboard: [{}_yyby]\nspawn: none\n"
                        "spawners: [{{at: a{}, {}}}]\n",
                        board, height, spawner));
    }

    /// The column from the bottom up.
    std::vector<ItemType> Column(int height) const {
        std::vector<ItemType> types;
        for (int row = 0; row < height; ++row) types.push_back(TypeAt({row, 0}));
        return types;
    }
};

TEST_F(SpawnTest, GivesItsSequenceFirst) {
    PlayColumn(3, "first: [red, red, green], pieces: [blue]");
    EXPECT_THAT(Column(3), testing::ElementsAre(Match1, Match1, Match2));
}

TEST_F(SpawnTest, NeverGivesAColourThreeTimesRunningUnlessAllowed) {
    // Blue is all but never drawn, so only the rule against triples brings it in.
    PlayColumn(12, "pieces: {red: 100000, blue: 1}");
    const std::vector<ItemType> column = Column(12);
    for (int row = 0; row < 12; ++row) EXPECT_EQ(column[row], row % 3 == 2 ? Match3 : Match1) << row;
}

TEST_F(SpawnTest, KeepsToItsLimitsOnThePage) {
    PlayColumn(8, "pieces: {red: 1, green: 1, blue: 1}, also: {DoughNut: {rate: 100000, atMost: 2}}");
    EXPECT_EQ(Count(DoughNut), 2);

    PlayColumn(8, "pieces: {red: 100000, green: 100000}, also: {Coin: {rate: 0, atLeast: 3}}");
    EXPECT_EQ(Count(Coin), 3);
}

TEST_F(SpawnTest, AfterTheWinGivesABonusColourWhenNothingElseMayCome) {
    // Its only type is at its limit, so the spawner has nothing of its own to give.
    PlayColumn(2, "pieces: {Coin: {rate: 100, atMost: 1}}");
    ASSERT_EQ(Count(Coin), 1);
    const auto grid = Grid({1, 0});
    const auto spawner = Grid({1, 0})->GetSpawner();
    ASSERT_TRUE(spawner);
    EXPECT_TRUE(spawner->Spawn(grid).empty());

    game.Manager()->isWin = true;
    const auto given = spawner->Spawn(grid);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_TRUE(core::EliminateConstant::IsMatchItemType(given.front()->GetItemType()));
    EXPECT_NE(given.front()->GetItemType(), Match6);
}

}  // namespace
