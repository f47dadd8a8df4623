// A piece from the pool starts as its template says, whatever its last use did to it.

#include "support/level_test.h"

namespace {

using enum core::EliminateItemType;

class PieceTest : public LevelTest {};

TEST_F(PieceTest, APooledPieceForgetsTheLivesAndColourOfItsLastUse) {
    Play(R"(
moves: 20
goals: {orange: 99}
spawn: none
legend: {B: {piece: ObstacleOne, life: 7}, D: DyeBag}
board: [B----, D----, ryyby]
)");
    const auto crate = Piece({2, 0});
    const auto bag = Piece({1, 0});
    ASSERT_EQ(crate->totalLifeCount, 7);
    const auto goals = bag->targetType;
    // Its bow goes first; then it takes the colour of the match beside it.
    for (const ItemType colour : {Match2, Match1}) {
        ASSERT_TRUE(bag->NormalDestroy(false, -1, false, colour, 0));
        // The first hit has to play out before the second, which is the one that gives the colour.
        game.Step(60);
    }
    ASSERT_EQ(bag->GetItemType(), Match1);

    for (const auto& piece : {crate, bag}) piece->ForceDestroy(-1, -1);
    game.Step(60);
    const auto again = core::EliminateItem::Take(game.Manager(), ObstacleOne);
    const auto bagAgain = core::EliminateItem::Take(game.Manager(), DyeBag);
    // If the pool handed out some other instance, the checks below would pass without showing that
    // anything had been reset, so being the same object is an ASSERT.
    ASSERT_EQ(again, crate) << "the pool hands out what was released";
    ASSERT_EQ(bagAgain, bag);
    // Lives, goals and colour are read once the pieces stand in cells again, as they would in
    // play.
    Grid({2, 0})->ReplaceItem(again, true, false, true);
    Grid({1, 0})->ReplaceItem(bagAgain, true, false, true);
    EXPECT_EQ(again->totalLifeCount, 1);
    EXPECT_EQ(again->targetType.Count(), 1);
    EXPECT_EQ(bagAgain->GetItemType(), DyeBag);
    EXPECT_EQ(bagAgain->targetType, goals);
}

TEST_F(PieceTest, ADyeBagHitByWhatIsNoColourKeepsItsOwn) {
    Play("moves: 20\ngoals: {orange: 99}\nspawn: none\nlegend: {D: DyeBag}\nboard: [D----, ryyby]\n");
    const auto bag = Piece({1, 0});
    ASSERT_TRUE(bag->NormalDestroy(false, -1, false, Match2, 0));
    game.Step(60);
    // The hit above has already removed the bow, so these reach a bag that is ready to take a
    // colour. Whether each hit counts is left open; only the colour is checked.
    for (const core::ItemType destroyer : {Bomb, All, None}) {
        bag->NormalDestroy(false, -1, false, destroyer, 0);
        EXPECT_EQ(bag->DyeType(), None) << core::NameOf(destroyer);
    }
}

TEST_F(PieceTest, APooledIceCreamForgetsTheScoopsOfItsLastUse) {
    Play(R"(
moves: 20
goals: {orange: 99}
spawn: none
legend: {I: {piece: Icecream, colours: [red, green, blue, yellow, purple]}}
board: [II---, II---, ryyby]
)");
    // The ice cream covers four cells. The item that controls them holds the scoops, and it is the
    // one destroyed and taken again.
    const auto parlour = Piece({2, 0})->GetItemController();
    ASSERT_TRUE(parlour);
    const core::List<ItemType> scoops{Match1, Match3, Match4, Match1, Match3, Match4};  // The template's.
    // The level must have changed the list first, or finding the template's scoops at the end
    // would prove nothing.
    ASSERT_NE(parlour->icereamTypes, scoops);

    parlour->ForceDestroy(-1, -1);
    game.Step(60);
    const auto again = core::EliminateItem::Take(game.Manager(), Icecream);
    ASSERT_EQ(again, parlour) << "the pool hands out what was released";
    EXPECT_EQ(again->icereamTypes, scoops);
}

}  // namespace
