/*
 * Turns a piece type into its name by using the type's numeric value as a position in one constant
 * table. NameOf asks EnumNames for the table, checks the value against its length and hands back a
 * view of the matching entry. The table is fixed at compile time, so the lookup needs no set-up
 * call, allocates nothing and changes no state. What must hold is that the table and the
 * EliminateItemType enumeration list the types in the same order without gaps.
 */
#include "core/board/item_type.h"

namespace core {

// The argument's value is ignored, which is why it has no name: only its type counts, picking this
// overload. An entry's position is its type's value, so "None" stands at 0, "Match1" at 1 and
// "Bomb" at 10. A type inserted in the middle of the enumeration needs its name at the same place
// here, or the names after it shift by one. The assertion under the table compares lengths, not
// order, and has to name the new last type when one is added at the end.
std::span<const std::string_view> EnumNames(EliminateItemType) {
    // clang-format off
    static constexpr std::string_view kNames[] = {
        "None", "Match1", "Match2", "Match3", "Match4", "Match5", "Match6", "Missle", "Vertical", "Horizon", "Bomb",
        "Exchange", "Grass", "ClapBoard", "Virus", "Shooter", "Scallop", "VirusSpawner", "DevilAngel", "Filth",
        "Train", "TrainTail", "Hat", "All", "DoughNut", "Cookie2", "TargetBox0", "TargetBox1", "TargetBear",
        "UnderIce", "Letter", "Locker", "Linker", "LinkListener2", "Step1", "Step2", "Step3", "Step4", "Step5",
        "Collector", "MysteryBag", "Generator5", "PlaceHolder", "Random", "DoughNut1", "TrainTarget", "ObstacleFive",
        "ObstacleFour", "ObstacleThree", "ObstacleTwo", "ObstacleOne", "Cookie1", "UnderIce1", "Locker1", "Letter1x2",
        "Letter2x4", "Letter3x6", "Letter2x1", "Letter4x2", "Letter6x3", "Generator1", "Generator2", "Generator3",
        "Generator4", "TargetDog", "MoveBox1", "MoveBox2", "MoveBox3", "MoveBox4", "MoveBox5", "DogBox1", "DogBox2",
        "DogBox3", "DogBox4", "DogBox5", "DyeBag", "CoverIce1", "CoverIce2", "CoverGrass", "DyeOnlyBag", "DyeOnlyBag1",
        "DyeOnlyBag2", "DyeOnlyBag3", "DyeOnlyBag4", "DyeOnlyBag5", "DyeOnlyBag6", "ShooterUp1", "ShooterUp2",
        "ShooterUp3", "ShooterUp4", "ShooterUp5", "ShooterDown1", "ShooterDown2", "ShooterDown3", "ShooterDown4",
        "ShooterDown5", "ShooterLeft1", "ShooterLeft2", "ShooterLeft3", "ShooterLeft4", "ShooterLeft5",
        "ShooterRight1", "ShooterRight2", "ShooterRight3", "ShooterRight4", "ShooterRight5", "CombineExchangeExchange",
        "CombineExchangeBomb", "CombineExchangeLine", "CombineExchangeMissle", "CombineBombBomb", "CombineBombLine",
        "CombineBombMissle", "CombineLineLine", "CombineLineMissle", "CombineMissleMissle", "CoverGrass2", "UFO",
        "UFOListener", "Icecream", "IcecreamListener", "GemStone1", "GemStone2", "Slots", "SlotsListener",
        "GrassRoll1", "GrassRoll2", "GrassRoll3", "GrassRoll4", "GrassRoll5", "WaterBalloon", "GrassPack",
        "GrassPackHorizon1", "GrassPackHorizon2", "GrassPackHorizon3", "GrassPackHorizon4", "GrassPackHorizon5",
        "GrassPackVertical1", "GrassPackVertical2", "GrassPackVertical3", "GrassPackVertical4", "GrassPackVertical5",
        "GrassPackListener", "Bottles", "BottlesListener", "PiggyBank", "Cherry", "ScallopFold", "Prop", "Phonograph",
        "PhonographLeft", "Diaper1", "Diaper2", "Diaper3", "Diaper4", "Diaper5", "Diaper6", "DiaperListener",
        "Plasticine", "Coin", "Cookie3", "ConveyerBelt", "MiniGameSoap", "MiniGameTowel", "MiniGameCloth",
        "MiniGameUnicorn", "MiniGameDiaper", "MiniGameBottle", "MiniGameClothBearHat", "MiniGameClothBearBody",
        "MiniGameClothBearSocks", "MiniGameToyBear", "MiniGameToyPanda", "MiniGameToyCar", "MiniGameToyDoughnut",
        "MiniGameToyRabbit", "MiniGameToyGiftBox", "MagicBottle", "BubbleMachine", "LinkListener1", "Jigsaw",
        "JigsawListener", "JigsawMatch1", "JigsawMatch2", "JigsawMatch3", "JigsawMatch4", "JigsawMatch5",
        "JigsawMatch6", "Bubble", "Locker2", "PhonographUp", "PhonographDown", "Fish", "FishBowlEmpty1",
        "FishBowlEmpty2", "FishBowlEmpty3", "FishBowlEmpty4", "FishBowlEmpty5", "FishBowlWithFish1",
        "FishBowlWithFish2", "FishBowlWithFish3", "FishBowlWithFish4", "FishBowlWithFish5", "ObstacleColor",
        "ObstacleColorRed1", "ObstacleColorRed2", "ObstacleColorRed3", "ObstacleColorCyan1", "ObstacleColorCyan2",
        "ObstacleColorCyan3", "ObstacleColorGreen1", "ObstacleColorGreen2", "ObstacleColorGreen3",
        "ObstacleColorYellow1", "ObstacleColorYellow2", "ObstacleColorYellow3", "ObstacleColorPupple1",
        "ObstacleColorPupple2", "ObstacleColorPupple3", "UnderGrass1", "UnderGrass2", "MysteryBag1", "MysteryBag2",
        "MysteryBag3", "MysteryBag4", "MysteryBag5", "Coconut1", "Coconut2", "TrainPathListener", "HardBottles",
        "HardBottleListener", "Shell", "CollectorPlaceHoder", "IceGenerator", "IceGeneratorListener", "JamJar", "Jam",
        "BearGenerator", "BearGeneratorListener", "Acorn", "WaferBiscuits", "WaferBiscuitsListener", "CollectRocket",
        "CollectRocketRedUp", "CollectRocketRedDown", "CollectRocketRedLeft", "CollectRocketRedRight",
        "CollectRocketGreenUp", "CollectRocketGreenDown", "CollectRocketGreenLeft", "CollectRocketGreenRight",
        "CollectRocketBlueUp", "CollectRocketBlueDown", "CollectRocketBlueLeft", "CollectRocketBlueRight",
        "CollectRocketYellowUp", "CollectRocketYellowDown", "CollectRocketYellowLeft", "CollectRocketYellowRight",
        "CollectRocketPuppleUp", "CollectRocketPuppleDown", "CollectRocketPuppleLeft", "CollectRocketPuppleRight",
        "CollectRocketListener", "CookieBox", "Bulb", "BulbListener", "CandyStripeHard", "CandyStripeHardUp",
        "CandyStripeHardDown", "CandyStripeHardLeft", "CandyStripeHardRight", "CandyStripeHardListener",
        "CandyStripeSoft", "CandyStripeSoftUp", "CandyStripeSoftDown", "CandyStripeSoftLeft", "CandyStripeSoftRight",
        "CandyStripeSoftListener", "Popcorn", "Flower", "Coke", "CokeListener", "FishBiscuit", "FishBiscuitBox",
        "FishBiscuitBoxHorizon", "FishBiscuitBoxVertical", "FishBiscuitBoxListener", "FishBiscuitBoxMoveListener",
        "WhackAMole", "WhackAMoleListener", "Tile", "Penguin", "PenguinListener", "Coconut3", "CeramicTile",
        "JigsawBox", "PopsicleBucket", "Popsicle", "Chicken", "ChickenTarget", "ChickenTargetListener", "IronBoxCandy",
        "CloudGenerator", "Magnet", "MagnetListener", "MilkConveyer", "MilkConveyerListener", "Rocket",
        "GrassGenerator", "GrassGeneratorListener", "ChargeLightning", "ChargeLightningListener",
        "ChargeLightningBattery", "Fragstone", "FragstoneLeaf",
    };
    // clang-format on
    static_assert(std::size(kNames) == static_cast<size_t>(EliminateItemType::FragstoneLeaf) + 1);
    // The array is static, so the returned span stays valid after the call; a plain local array
    // would be gone by then. The span also carries the length that NameOf checks against.
    return kNames;
}

// For value 7 the result is "Missle", spelled as in the table. The view points at a string
// literal, so the caller can keep it without copying or freeing.
std::string_view NameOf(ItemType type) {
    const auto names = EnumNames(type);
    // A negative value becomes a very large index in this conversion, so the single comparison
    // below covers both ends of the range.
    const auto index = static_cast<size_t>(type);
    // A value past the table gives an empty view, which differs from "None", the name at 0. Its
    // data() is null, so test empty() before handing it to code that expects a C string.
    return index < names.size() ? names[index] : std::string_view();
}

}  // namespace core
