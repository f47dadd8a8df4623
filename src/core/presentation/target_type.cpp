/*
 * Maps a piece type to the goal type it counts for, through a table worked out at compile time
 * from a short list of ranges. A type outside the ranges maps to itself. A lookup is then one
 * array read, however many ranges there are.
 */
#include "core/presentation/target_type.h"

#include <array>

namespace core {
namespace {

using enum EliminateItemType;

// Both ends belong to the range, and `first` must not come after `last` in the enum, or the row
// covers nothing.
struct Family {
    ItemType first;
    ItemType last;
    ItemType goal;
};

constexpr Family kFamilies[] = {
    {LinkListener2, LinkListener2, Linker},
    {LinkListener1, LinkListener1, Linker},
    {Generator5, Generator5, Generator3},
    {Generator1, Generator4, Generator3},
    {DoughNut1, DoughNut1, DoughNut},
    {ObstacleFour, ObstacleOne, ObstacleFive},
    {Cookie1, Cookie1, Cookie2},
    {Cookie3, Cookie3, Cookie2},
    {UnderIce1, UnderIce1, UnderIce},
    {Locker1, Locker1, Locker},
    {Locker2, Locker2, Locker},
    {Letter1x2, Letter6x3, Letter},
    {DogBox1, DogBox5, TargetDog},
    {DyeBag, DyeBag, DyeOnlyBag},
    {DyeOnlyBag1, DyeOnlyBag6, DyeOnlyBag},
    {CoverIce2, CoverIce2, CoverIce1},
    {ShooterUp1, ShooterRight5, Shooter},
    {CoverGrass2, CoverGrass2, CoverGrass},
    {GemStone2, GemStone2, GemStone1},
    {GrassPackHorizon1, GrassPackVertical5, GrassPack},
    {ScallopFold, ScallopFold, Scallop},
    {Diaper2, Diaper6, Diaper1},
    {MiniGameToyPanda, MiniGameToyGiftBox, MiniGameToyBear},
    {FishBowlEmpty1, FishBowlWithFish5, Fish},
    {ObstacleColorRed1, ObstacleColorPupple3, ObstacleColor},
    {UnderGrass2, UnderGrass2, UnderGrass1},
    {Coconut2, Coconut2, Coconut1},
    {Coconut3, Coconut3, Coconut1},
    {CandyStripeHardUp, CandyStripeHardRight, CandyStripeHard},
    {CandyStripeSoftUp, CandyStripeSoftRight, CandyStripeSoft},
    {FishBiscuitBox, FishBiscuitBoxVertical, FishBiscuit},
    {WhackAMoleListener, WhackAMoleListener, WhackAMole},
    {PenguinListener, PenguinListener, Penguin},
    {ChickenTargetListener, ChickenTargetListener, ChickenTarget},
    {MilkConveyerListener, MilkConveyerListener, MilkConveyer},
};

/// The families spread out by type, because weighing a move asks about every piece on the board.
constexpr auto kGoalOfType = [] {
    std::array<ItemType, kItemTypeCount> goals{};
    for (int type = 0; type < kItemTypeCount; type++) goals[type] = static_cast<ItemType>(type);
    // Rows write straight into the result and are not chained: a goal that was itself listed in
    // another row would not be followed further. DogBox1 to DogBox5, for example, get TargetDog.
    for (const Family& family : kFamilies) {
        for (ItemType type = family.first; type <= family.last; type = Offset(type, 1)) {
            goals[static_cast<int>(type)] = family.goal;
        }
    }
    return goals;
}();

}  // namespace

ItemType MergeNoNecessaryType(ItemType originType) {
    const int index = static_cast<int>(originType);
    // The bounds test hands back a value outside the table unchanged instead of reading past its
    // end.
    return index >= 0 && index < kItemTypeCount ? kGoalOfType[index] : originType;
}

}  // namespace core
