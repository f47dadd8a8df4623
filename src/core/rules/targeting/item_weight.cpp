/*
 * Builds the table that gives an item type its pair of weights, hit first and target second, by
 * which missile targets are valued. The constructor writes the defaults and then copies each
 * family's base over its variants. SetLevelWeights starts again from those defaults, so nothing of
 * an earlier level remains, and lays the level's own numbers on top.
 */
#include "core/rules/targeting/item_weight.h"

namespace core {

namespace {

using enum EliminateItemType;

struct DefaultRow {
    EliminateItemWeight::Pair pair;
    std::initializer_list<ItemType> types;
};

// clang-format off
const DefaultRow kDefaults[] = {
    {{0, 100},    {Match1, Match2, Match3, Match4, Match5, Match6, Missle, Horizon, Vertical, Bomb, Coin}},
    {{-100, 100}, {Exchange}},
    {{50, 150},   {ObstacleOne, ObstacleTwo, ObstacleThree, ObstacleFour, ObstacleFive}},
    {{20, 120},   {Cookie1, Cookie2, Letter, MysteryBag1, MysteryBag2, MysteryBag3, MysteryBag4, MysteryBag5, CoverIce1,
                   Generator3, Shell, UFO, Linker, IceGenerator, JamJar, Jam, BearGenerator, Acorn, WaferBiscuits,
                   CookieBox, Bulb, CandyStripeHard, CandyStripeSoft, Popcorn, Scallop, Locker1, Flower, Coke,
                   ObstacleColorRed1, ObstacleColorRed2, ObstacleColorRed3, FishBiscuitBox, WhackAMole, Tile,
                   CeramicTile, PopsicleBucket, Popsicle, Chicken, ChickenTarget, IronBoxCandy, CloudGenerator, Magnet,
                   MilkConveyer, GrassGenerator, ChargeLightning, ChargeLightningBattery, Fragstone, Slots}},
    {{80, 180},   {Icecream, Bottles, HardBottles}},
    {{0, 120},    {PiggyBank, Grass}},
    {{10, 110},   {UnderGrass1, UnderGrass2, CoverGrass, CoverGrass2, Coconut1, Coconut2, Coconut3}},
    {{90, 190},   {Train}},
    {{0, 0},      {DoughNut, Penguin, Rocket}},
    {{60, 160},   {GemStone1, GemStone2}},
    {{120, 120},  {JigsawBox}},
};
// clang-format on

/// Types that are weighed like another.
struct Family {
    // Needs a row in kDefaults, because ShareWithVariants dereferences the result of Find(base)
    // without a check.
    ItemType base;
    std::initializer_list<ItemType> variants;
};

const Family kFamilies[] = {
    {CandyStripeHard, {CandyStripeHardDown, CandyStripeHardLeft, CandyStripeHardRight, CandyStripeHardUp}},
    {CandyStripeSoft, {CandyStripeSoftDown, CandyStripeSoftLeft, CandyStripeSoftRight, CandyStripeSoftUp}},
    {Scallop, {ScallopFold}},
    {Locker1, {Locker2}},
    {ObstacleColorRed1, {ObstacleColorCyan1, ObstacleColorGreen1, ObstacleColorPupple1, ObstacleColorYellow1}},
    {ObstacleColorRed2, {ObstacleColorCyan2, ObstacleColorGreen2, ObstacleColorPupple2, ObstacleColorYellow2}},
    {ObstacleColorRed3, {ObstacleColorCyan3, ObstacleColorGreen3, ObstacleColorPupple3, ObstacleColorYellow3}},
    {FishBiscuitBox, {FishBiscuitBoxHorizon, FishBiscuitBoxVertical, FishBiscuit}},
};

}  // namespace

EliminateItemWeight::EliminateItemWeight() {
    for (const DefaultRow& row : kDefaults) {
        for (const ItemType type : row.types) Set(type, row.pair);
    }
    // The variants have no rows in kDefaults and get their pair only here: ScallopFold takes {20,
    // 120} from Scallop. The rows must therefore be written first.
    for (const Family& family : kFamilies) ShareWithVariants(family.base);
}

// Both weight lists must be at least as long as `types`, since all three are read with the same
// index.
void EliminateItemWeight::SetLevelWeights(const List<ItemType>& types, const List<int>& hitWeights,
                                          const List<int>& targetWeights) {
    *this = {};
    for (int i = 0; i < types.Count(); ++i) Set(types[i], {hitWeights[i], targetWeights[i]});
    // A separate pass, so that the order of the level's list does not matter: with Locker1 at {30,
    // 130} and Locker2 at {5, 50}, Locker2 ends at {30, 130}. Locker2 listed without Locker1 keeps
    // {5, 50}, because a variant is not looked up as a base.
    for (const ItemType type : types) ShareWithVariants(type);
}

std::optional<EliminateItemWeight::Pair> EliminateItemWeight::Find(ItemType type) const {
    // The type is the index itself, so it must lie within the table; only Set checks the range.
    return itemWeights[static_cast<int>(type)];
}

void EliminateItemWeight::Set(ItemType type, Pair pair) {
    // A level may weigh a number that is no type, which no piece will ever ask for.
    if (IsBetween(type, None, ItemType{kItemTypeCount - 1})) itemWeights[static_cast<int>(type)] = pair;
}

void EliminateItemWeight::ShareWithVariants(ItemType base) {
    const Family* family = std::ranges::find(kFamilies, base, &Family::base);
    // Most types end here, since only the base of a family has anything to pass on.
    if (family == std::end(kFamilies)) return;
    for (const ItemType variant : family->variants) Set(variant, *Find(base));
}

}  // namespace core
