/*
 * Checks rules that must hold across the whole table of piece definitions, without showing a
 * level. RulesOf goes from a type to its asset name and from there to the definition that it loads
 * into a PieceRules. TypesWithTemplates supplies the types that have such a name, so a new type
 * with a template is covered by the general tests without being listed. The other tests name their
 * types by hand.
 */
#include <gtest/gtest.h>

#include "core/board/constant.h"
#include "core/board/piece_rules.h"
#include "engine/assets/templates.h"

namespace core {
namespace {

using enum EliminateItemType;

PieceRules RulesOf(ItemType type, bool isBaby = false) {
    const std::string name(EliminateConstant::GetItemAssetName(type, isBaby));
    PieceRules rules;
    engine::LoadValue(rules, engine::Templates::Definition("_rules/" + name));
    return rules;
}

// A type without an asset name is left out, since RulesOf would have no definition to look up for
// it.
List<ItemType> TypesWithTemplates() {
    List<ItemType> types;
    for (int number = 0; number < kItemTypeCount; ++number) {
        const auto type = static_cast<ItemType>(number);
        if (type != ClapBoard && !EliminateConstant::GetItemAssetName(type, false).empty()) types.push_back(type);
    }
    return types;
}

TEST(PieceTable, EveryTemplateHasRulesOfItsOwnType) {
    for (const ItemType type : TypesWithTemplates()) {
        for (const bool isBaby : {false, true}) {
            SCOPED_TRACE(NameOf(type));
            const PieceRules rules = RulesOf(type, isBaby);
            // Several types may share a template; the level tells a collect rocket which one it is.
            if (rules.itemType == CollectRocket) continue;
            // Asset names are compared instead of types, because a shared template can hold only
            // one type: the others read back a different type but must still lead to the same
            // template.
            EXPECT_EQ(EliminateConstant::GetItemAssetName(rules.itemType, isBaby),
                      EliminateConstant::GetItemAssetName(type, isBaby));
            // Both lists hold one entry for each life, so a piece with three lives needs three of
            // each. Code that indexes them by life, as the next test does, relies on this.
            EXPECT_EQ(rules.destroyRestrictType.Count(), rules.totalLifeCount);
            EXPECT_EQ(rules.targetType.Count(), rules.totalLifeCount);
        }
    }
}

TEST(PieceTable, OnlyGoalsWithAFlyingCopyFly) {
    for (const ItemType type : TypesWithTemplates()) {
        const PieceRules rules = RulesOf(type);
        for (int life = 0; life < rules.totalLifeCount; ++life) {
            if (rules.targetType[life] == None || rules.flyType[life] == EliminateFlyType::None) continue;
            EXPECT_NE(EliminateConstant::GetFlyItemName(rules.targetType[life], None, FlyType::Target), "")
                << NameOf(type);
        }
    }
}

TEST(PieceTable, NothingCountsTwice) {
    // These credit their goals in code, or fold into the goal of the thing that they hold.
    for (const ItemType type : {Grass,
                                Train,
                                Letter,
                                WaferBiscuits,
                                Bulb,
                                CandyStripeHardUp,
                                CandyStripeSoftLeft,
                                ChickenTarget,
                                ChickenTargetListener,
                                Fragstone,
                                Magnet,
                                MilkConveyer,
                                MilkConveyerListener,
                                ChargeLightning,
                                BubbleMachine,
                                LinkListener2,
                                WhackAMoleListener,
                                PenguinListener,
                                FishBowlEmpty3,
                                Diaper3,
                                FishBiscuitBox}) {
        // The loop runs over a data member of a temporary, which keeps the whole PieceRules alive
        // until the loop ends. A getter that returned a reference would not do so before C++23.
        for (const ItemType goal : RulesOf(type).targetType) EXPECT_EQ(goal, None) << NameOf(type);
    }
}

TEST(PieceTable, PiecesThatCreditTheirOwnGoalsInCodeHaveNoneInTheTable) {
    List<ItemType> types{Train, Letter, WaferBiscuits, Bulb, ChickenTarget, Fragstone};
    // Walks the enum by number, so the candy stripe types must stay next to each other; a type put
    // between these two ends is checked as well if it has a template.
    for (int type = int(CandyStripeHardUp); type <= int(CandyStripeSoftRight); ++type) {
        if (!EliminateConstant::GetItemAssetName(ItemType{type}, false).empty()) types.push_back(ItemType{type});
    }
    for (const ItemType type : types) {
        for (const ItemType goal : RulesOf(type).targetType) EXPECT_EQ(goal, None) << NameOf(type);
    }
}

TEST(PieceTable, SpecialPiecesNeverMatchATrainHasOneLifeAndMachinesOutliveTheirHits) {
    for (const ItemType special : {Missle, Vertical, Horizon, Bomb, Exchange}) {
        EXPECT_FALSE(RulesOf(special).enableMatch) << NameOf(special);
    }
    EXPECT_EQ(RulesOf(Train).totalLifeCount, 1);
    for (const ItemType machine : {Generator3, PiggyBank, BubbleMachine, Popcorn, PopsicleBucket, IronBoxCandy}) {
        EXPECT_TRUE(RulesOf(machine).enableLifeLoop) << NameOf(machine);
    }
}

TEST(PieceTable, ACoverThatLetsItsPieceMatchGivesWayToTheMatch) {
    // Otherwise the same match would be found for ever.
    for (const ItemType type : TypesWithTemplates()) {
        const PieceRules rules = RulesOf(type);
        if (rules.layer <= EliminateLayer::Middle || rules.freezeMatch || type == Collector) continue;
        EXPECT_FALSE(rules.enableLifeLoop) << NameOf(type);
        // Every life has to accept All. A cover with one life that took only a Bomb would outlast
        // the match, and the piece under it would match again.
        for (const ItemType accepted : rules.destroyRestrictType) EXPECT_EQ(accepted, All) << NameOf(type);
    }
}

}  // namespace
}  // namespace core
