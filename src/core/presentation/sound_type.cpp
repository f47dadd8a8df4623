/*
 * Turns a sound type into text by position: the entry at index n names the value n, so "None"
 * stands at 0, "Background" at 1 and "Refresh" at 2. The sound library names its nodes after the
 * types, so these strings are keys and not just labels, and a changed letter would part a type
 * from its node. The table is fixed at compile time and holds no state. A new type therefore takes
 * three steps that belong together: the enum value, its name at the same place here, and a library
 * child of that name.
 */
#include "core/presentation/sound_type.h"

namespace core {

// The argument is unnamed and unread: its type alone selects this overload. Spellings such as
// "Missle" and "Exhange", and the small first letter of "icecreamTable", are part of the keys, so
// they have to stay the same as on the library side.
std::span<const std::string_view> EnumNames(EliminateSoundType) {
    // clang-format off
    static constexpr std::string_view names[] = {
        "None", "Background", "Refresh", "BonusTime", "PrePropSend", "Synthetic", "FallStart", "FallFinish",
        "Eliminate", "SwitchFail", "ItemSelected", "TargetFly", "BabyTargetFly", "Wind", "TutoralShow", "Bonus",
        "BonusMuch", "StepToProp", "ButtonClicked", "UIProp1", "UIProp2", "UIProp3", "UIProp4", "HeartBeat",
        "CoinCollect", "TargetCollectDone", "AddStep", "PromptBannerDownShow", "PromptBannerUpHide", "Bomb", "Missle",
        "MissleHit", "Exhange", "ExchangeShoot", "ExhangeFade", "ExhangeTwo", "Line", "BombBomb", "LineBomb",
        "ObstacleFive123", "ObstacleFive4", "ObstacleFive5", "TargetCat", "Collector", "CollectorCollectItem",
        "Clapboard", "Generator", "GeneratorCreateFly", "Linker", "LinkerListener", "Locker", "MysteryBag1",
        "MysteryBag2", "MysteryBagCreateProp", "StepAdd", "StepAddFly", "Cookie1", "Cookie2", "Cookie3", "Letter",
        "Virus", "VirusSpread", "TrainForward", "TrainCollect", "TrainPathCrush", "Plasticine", "PlasticineSpread",
        "UnderIce1", "UnderIce2", "DogBox123", "DogBox4", "DogBox5", "DogBoxCollect", "DyeBag", "DyeBagDyeing",
        "UnderGrass", "CoverIce", "Dye", "RadarCharge", "RadarEmit", "GemStone", "UFOCharge", "UFOExplode",
        "GrassPackSpread", "DiaperRive", "DiaperShow", "DiaperCollect", "PiggyBank", "PiggyBankCollect",
        "ConveyerBelt", "PhonographSpread", "PhotographShrink", "Cherry", "MagicBottle", "BubbleMachine1",
        "BubbleMachine2", "BubbleMachineBubbleDrop", "BubbleMachineBubbleBlast", "FishBowDestroy", "FishBowFishMove",
        "FishBowClear", "Icecream", "icecreamTable", "Bottles", "BottleTable", "HardBottles", "HardBottleTable",
        "UnderGrassIndenpendence", "CoverGrass", "Coconut1", "Coconut2", "Coconut3", "Shell1", "Shell2", "Shell3",
        "JamJar1", "JamJar2", "Jam", "BearGenerator1", "BearGenerator2", "BearGenerator345", "IceGenerator123",
        "IceGenerator45", "Acorn", "WaferBiscuitsBreak", "WaferBiscuitsBomb", "CollectRocketCollect",
        "CollectRocketLaunch", "CookieBox1", "CookieBox2", "CookieBox3", "Bulb", "BulbPanel", "CandyStripeHard",
        "CandyStripeHardHead", "CandyStripeSoft", "CandyStripeSoftHead", "PopcornCollect", "PopcornDestroy",
        "DiamondRing", "DiamondRingFold", "DiamondRingUnfold", "FlowerUnfold", "FlowerDestroy", "Coke",
        "CokeBoxCover", "CokeBoxBottom", "ColorBox1", "ColorBox2", "ColorBox3", "FishBiscuit", "FishBiscuitBox2x2",
        "FishBiscuitBox1x2", "WhackAMoleCheeseBreak", "WhackAMoleMoleHide", "WhackAMoleMoleShow", "Tile",
        "PenguinCollect", "PenguinIceBreak", "CeramicTile", "JigsawBox1", "JigsawBox2", "JigsawPieceLanding",
        "JigsawDestroy", "PopsicleBucket", "PopsicleBucketClose", "Popsicle", "Chicken", "ChickenTargetChick",
        "ChickenTargetRedPanel", "ChickenTargetChicken", "ChickenTargetHardPanel", "IronBoxCandyCollect",
        "IronBoxCandyDestroy", "CloudGenerator", "MagnetMove", "MagnetDestroy", "MilkConveyerPanel",
        "MilkConveyerBottle", "MilkConveyerBox", "RocketBox1", "RocketBox2", "RocketHit", "GrassGeneratorShrink",
        "GrassGeneratorDestroy", "ChargeLightningBattery", "ChargeLightningCharge", "ChargeLightningLight",
        "FragstoneLeaf", "FragstoneCollect", "SlotsCoverDestroy", "SlotsScroll", "SlotsBodyDestroy", "Combo",
        "Combo1", "Combo2", "Combo3", "Combo4", "Combo5", "PraiseWOW", "PraiseGood", "PraiseSuper",
    };
    // clang-format on
    static_assert(std::size(names) == kSoundTypeCount);
    // The span only points at the array, which is why `names` is static: a plain local array would
    // be gone once the function returns. The check above compares lengths alone, so two swapped
    // names would still compile.
    return names;
}

}  // namespace core
