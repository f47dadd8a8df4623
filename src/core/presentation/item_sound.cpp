/*
 * Chooses the sound for an item from its type and its remaining life. SoundOfItem first handles
 * the types whose choice needs code, either a charging sound until the last life or the life
 * passed on as a variant, and then searches a table of type ranges. The first matching row
 * decides, and a type found in neither place gets a default SoundChoice.
 */
#include "core/presentation/item_sound.h"

#include <array>

namespace core {
namespace {

using I = ItemType;
using S = SoundType;

/// The sounds of the types from `first` to `last`.
struct Row {
    // Both ends belong to the range, which follows the numeric order of ItemType. A value added to
    // the enum between them takes on this row's sounds.
    ItemType first;
    ItemType last;
    /// For every life that `byLife` does not cover.
    SoundType sound;
    /// By life from 0; `None` leaves that life to `sound`.
    std::array<SoundType, 5> byLife{};
};

// Entries that a row leaves out of byLife are zero-initialised, so None has to be the zero value
// of SoundType for them to fall back to sound. Cookie2 at life 2 gives Cookie3, but at life 3 it
// reaches an empty entry and gives Cookie1. Where sound itself is None, as for Shell, a life
// without an entry gives None.
constexpr Row kSoundsByType[] = {
    {I::ClapBoard, I::ClapBoard, S::Clapboard},
    {I::Virus, I::Virus, S::Virus},
    {I::Scallop, I::Scallop, S::DiamondRing},
    {I::ScallopFold, I::ScallopFold, S::DiamondRing},
    {I::DoughNut, I::DoughNut, S::TargetCat},
    {I::DoughNut1, I::DoughNut1, S::TargetCat},
    {I::Cookie1, I::Cookie1, S::Cookie1, {S::Cookie1, S::Cookie2, S::Cookie3}},
    {I::Cookie2, I::Cookie2, S::Cookie1, {S::Cookie1, S::Cookie2, S::Cookie3}},
    {I::Cookie3, I::Cookie3, S::Cookie1, {S::Cookie1, S::Cookie2, S::Cookie3}},
    {I::UnderIce, I::UnderIce, S::UnderIce2, {S::UnderIce1}},
    {I::UnderIce1, I::UnderIce1, S::UnderIce2, {S::UnderIce1}},
    {I::Letter, I::Letter, S::Letter},
    {I::Locker, I::Locker, S::Locker},
    {I::Locker1, I::Locker1, S::Locker},
    {I::Locker2, I::Locker2, S::Locker},
    {I::LinkListener2, I::LinkListener2, S::None, {S::None, S::LinkerListener}},
    {I::Step1, I::Step5, S::StepAdd},
    {I::Collector, I::Collector, S::Collector},
    {I::MysteryBag, I::MysteryBag, S::MysteryBag1, {S::MysteryBag1, S::MysteryBag2}},
    {I::Generator1, I::Generator4, S::Generator},
    {I::Generator5, I::Generator5, S::Generator},
    {I::ObstacleFive,
     I::ObstacleOne,
     S::ObstacleFive123,
     {S::None, S::None, S::None, S::ObstacleFive4, S::ObstacleFive5}},
    {I::MoveBox1, I::MoveBox5, S::None, {S::DogBox123, S::DogBox123, S::DogBox123, S::DogBox4, S::DogBox5}},
    {I::DogBox1, I::DogBox5, S::None, {S::DogBoxCollect, S::DogBox123, S::DogBox123, S::DogBox4, S::DogBox5}},
    {I::DyeBag, I::DyeBag, S::Dye},
    {I::DyeOnlyBag, I::DyeOnlyBag6, S::Dye},
    {I::CoverIce1, I::CoverIce2, S::CoverIce},
    {I::CoverGrass, I::CoverGrass, S::CoverGrass},
    {I::CoverGrass2, I::CoverGrass2, S::CoverGrass},
    {I::GemStone1, I::GemStone2, S::GemStone},
    {I::GrassPack, I::GrassPack, S::GrassPackSpread},
    {I::PiggyBank, I::PiggyBank, S::PiggyBank},
    {I::Cherry, I::Cherry, S::Cherry},
    {I::Diaper1, I::Diaper1, S::DiaperCollect},
    {I::Diaper2, I::Diaper2, S::DiaperShow},
    {I::Diaper3, I::Diaper6, S::DiaperRive},
    {I::Plasticine, I::Plasticine, S::Plasticine},
    {I::MagicBottle, I::MagicBottle, S::MagicBottle},
    {I::BubbleMachine, I::BubbleMachine, S::BubbleMachine2, {S::BubbleMachine1}},
    {I::FishBowlEmpty1, I::FishBowlWithFish5, S::FishBowDestroy, {S::FishBowClear}},
    {I::ObstacleColorRed1, I::ObstacleColorPupple3, S::None, {S::ColorBox1, S::ColorBox2, S::ColorBox3}},
    {I::UnderGrass1, I::UnderGrass2, S::UnderGrassIndenpendence},
    {I::Coconut1, I::Coconut2, S::None, {S::Coconut1, S::Coconut2, S::Coconut3}},
    {I::Coconut3, I::Coconut3, S::None, {S::Coconut1, S::Coconut2, S::Coconut3}},
    {I::Shell, I::Shell, S::None, {S::Shell1, S::Shell2, S::Shell3}},
    {I::JamJar, I::JamJar, S::JamJar2, {S::JamJar1}},
    {I::Jam, I::Jam, S::Jam},
    {I::Acorn, I::Acorn, S::Acorn},
    {I::WaferBiscuitsListener, I::WaferBiscuitsListener, S::WaferBiscuitsBreak, {S::WaferBiscuitsBomb}},
    {I::CookieBox, I::CookieBox, S::None, {S::CookieBox1, S::CookieBox2, S::CookieBox3}},
    {I::Popcorn, I::Popcorn, S::PopcornCollect},
    {I::Flower, I::Flower, S::None, {S::FlowerDestroy, S::FlowerUnfold}},
    {I::FishBiscuit, I::FishBiscuit, S::FishBiscuit},
    {I::Tile, I::Tile, S::Tile},
    {I::CeramicTile, I::CeramicTile, S::CeramicTile},
    {I::JigsawBox, I::JigsawBox, S::None, {S::JigsawBox1, S::JigsawBox2}},
    {I::IronBoxCandy, I::IronBoxCandy, S::IronBoxCandyCollect},
    {I::Rocket, I::Rocket, S::None, {S::RocketBox1, S::RocketBox2}},
};

}  // namespace

SoundChoice SoundOfItem(ItemType itemType, int life) {
    // Folds the whole range of shooter types into one, so that the switch needs a single case for
    // them.
    if (IsBetween(itemType, I::ShooterUp1, I::ShooterRight5)) itemType = I::Shooter;
    switch (itemType) {
        // These charge up until their last life.
        case I::Shooter: return {life >= 1 ? S::RadarCharge : S::RadarEmit};
        // Life 0 and below count as the last stage, so the explosion is not limited to exactly 0.
        case I::UFO: return {life >= 1 ? S::UFOCharge : S::UFOExplode};
        // These have a variant for each life.
        case I::PopsicleBucket: return {S::PopsicleBucket, life};
        case I::Popsicle: return {S::Popsicle, life};
        case I::Chicken: return {S::Chicken, life};
        case I::CloudGenerator: return {S::CloudGenerator, life};
        case I::ChargeLightningBattery: return {S::ChargeLightningBattery, life};
        // At life 0 this returns the default choice instead of variant 0, so that life has no
        // variant of its own.
        case I::FragstoneLeaf: return life == 0 ? SoundChoice{} : SoundChoice{S::FragstoneLeaf, life};
        default: break;
    }
    // Rows are tried from the top, so where two ranges overlap the earlier row wins. Types that
    // the switch returns for do not get here, and a row added for one of them would have no
    // effect.
    for (const Row& row : kSoundsByType) {
        if (!IsBetween(itemType, row.first, row.last)) continue;
        // The bounds are checked before the entry is read, so a negative life or one of 5 and more
        // falls back to sound. For ObstacleFive, life 3 gives ObstacleFive4, while life 1 meets
        // None and life 5 lies outside, so both give ObstacleFive123.
        const bool listed = life >= 0 && life < std::ssize(row.byLife) && row.byLife[life] != S::None;
        // Only the sound is filled in here; unlike the cases above, the life is not passed on as a
        // variant.
        return {listed ? row.byLife[life] : row.sound};
    }
    return {};
}

}  // namespace core
