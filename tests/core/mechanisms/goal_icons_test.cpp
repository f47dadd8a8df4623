// A goal is shown on the screen by its icon, and a goal without one is a bare number that tells the player nothing.

#include <gtest/gtest.h>

#include "core/board/constant.h"
#include "core/board/piece_rules.h"
#include "core/presentation/target_type.h"
#include "engine/assets/templates.h"

namespace core {
namespace {

using enum EliminateItemType;

/// Of a family of types, a level names one as the goal.
bool HasIcon(ItemType type) {
    const std::string_view path = EliminateConstant::TargetPath(MergeNoNecessaryType(type), false);
    return !path.empty() && engine::Templates::Exists(std::string(path));
}

TEST(GoalIcons, EveryGoalThatAPieceCountsForHasAnIcon) {
    for (int number = 0; number < kItemTypeCount; ++number) {
        const auto type = static_cast<ItemType>(number);
        const std::string name(EliminateConstant::GetItemAssetName(type, false));
        // The things of the baby-care game are gathered for that game, not for a level's goals.
        if (type == ClapBoard || name.empty() || IsBetween(type, MiniGameSoap, MiniGameToyGiftBox)) continue;
        PieceRules rules;
        engine::LoadValue(rules, engine::Templates::Definition("_rules/" + name));
        for (const ItemType goal : rules.targetType) {
            // These two serve other goals, and cannot be goals themselves.
            if (goal == None || goal == Collector || goal == CollectRocket) continue;
            EXPECT_TRUE(HasIcon(goal)) << NameOf(type) << " counts for " << NameOf(goal);
        }
    }
}

TEST(GoalIcons, EveryGoalThatAMechanismCountsForHasAnIcon) {
    // Credited by what happens on the board rather than by a piece's own rules.
    for (const ItemType goal : {Virus, Plasticine, Cherry, Fish, BubbleMachine, Train, Letter, Fragstone, Magnet,
                                MilkConveyer, ChargeLightning, Popsicle, Match6, DoughNut, DoughNut1, Diaper1,
                                FishBiscuit, UnderGrass1, Jam, CoverGrass, Grass, WaferBiscuits, Bulb, ChickenTarget,
                                CandyStripeHard, CandyStripeSoft, Linker, Jigsaw, Penguin}) {
        EXPECT_TRUE(HasIcon(goal)) << NameOf(goal);
    }
}

}  // namespace
}  // namespace core
