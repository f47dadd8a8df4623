// What a piece leaves behind when it is removed, or when it finishes a round of lives.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/level_data.h"
#include "core/board/page.h"
#include "core/controller/manager.h"
#include "core/mechanisms/display.h"
#include "core/mechanisms/obstacles/placement.h"
#include "core/rules/random_pick.h"
#include "core/rules/react.h"

namespace core {
namespace {

// Seconds between the start of the routine and the throw; the number of pieces left is read only
// after this wait.
constexpr float kGeneratorWindUp = 0.32f;
constexpr Array<Vec3, 3> kGeneratorOffsets = {Vec3{0, 0.71f, 0}, Vec3{0.13f, 0.64f, 0}, Vec3{-0.13f, 0.64f, 0}};
constexpr float kBucketWindUp = 0.2f;
constexpr Array<Vec3, 3> kBucketOffsets = {Vec3{0, 0.11f, 0}, Vec3{0.13f, 0.12f, 0}, Vec3{-0.13f, 0.11f, 0}};
constexpr float kLaunchScale = 0.5f;

/// Removes the first candidate that does not hold the type already; null when they all do.
Ref<EliminateGrid> TakeGridFor(GridList& candidates, ItemType type) {
    const int index = GetGenerateGridIndex(candidates, type);
    if (index < 0) return nullptr;
    const Ref<EliminateGrid> grid = candidates[index];
    // Taking the cell out keeps a later throw of the same round from landing on it.
    candidates.RemoveAt(index);
    return grid;
}

/// What the goal and the page's collectors still want of the generators' colour.
int Match6Wanted(const EliminateManager& manager) {
    int wanted = manager.TargetCount(ItemType::Match6, false);
    if (const auto* collectors = manager.GetCollectors()) {
        for (const Cell cell : kAllCells) {
            const Ref<EliminateItem> collector = At(*collectors, cell);
            // Each matching collector adds one more than its count: a goal of 5 and one collector
            // with a count of 2 make 5 + 3 = 8.
            if (collector && collector->CollectType() == ItemType::Match6) wanted += collector->GetCollectCount() + 1;
        }
    }
    return wanted;
}

// Tells every match piece on the page, whatever its type, that enough has come from this kind of
// generator; what follows from that is up to the piece.
void CloseGenerators(const GridTable& grids, ItemType generatorType) {
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (grid && grid->GetMatchItem()) grid->GetMatchItem()->OnItemGenerateEnough(generatorType);
    }
}

Ref<Node> TakePrizeCopy(EliminateManager& manager, ItemType prize) {
    if (prize == ItemType::Missle) return manager.GetEffect(EliminateConstant::GENERATE_FLY_MISSLE, false);

    const Ref<Node> copy = TakeThrownCopy(manager, prize, FlyType::Generate, prize == ItemType::Exchange);
    if (copy && prize == ItemType::Exchange) {
        if (const Ref<Node> super = copy->Find("show/exchange_super")) {
            // The copy is pooled, so both looks are set on each use; otherwise it would still show
            // the one from its last flight.
            super->SetActive(manager.isSuperExchangeMode);
            SetShown(copy->Find("show/exchange"), !manager.isSuperExchangeMode);
        }
    }
    return copy;
}

}  // namespace

// The three types tested first have throws of their own and do not reach the rules, even if a rule
// names them. For the rest the first rule with the type wins, and a type without a rule leaves
// nothing behind.
void EliminateReact::GenerateItemsOnDestroy(Ref<EliminateItem> destroyedItem,
                                            const List<EliminateGenerateData>& generateDatas) {
    const ItemType type = destroyedItem->GetItemType();
    if (type == ItemType::Generator3) {
        Start(GeneratorGenerateThreeMatch6(destroyedItem->parentGrid));
    } else if (type == ItemType::PopsicleBucket) {
        Start(PopsicleGenerate(destroyedItem->parentGrid));
    } else if (type == ItemType::BubbleMachine) {
        GenerateBubbles(destroyedItem);
    } else if (const auto rule = std::ranges::find(generateDatas, type, &EliminateGenerateData::destroyType);
               rule != generateDatas.end()) {
        ApplyGenerateRule(destroyedItem, *rule);
    }
}

void EliminateReact::ApplyGenerateRule(Ref<EliminateItem> destroyedItem, const EliminateGenerateData& rule) {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return;
    const Ref<EliminateGrid> ownGrid = destroyedItem->parentGrid;
    const Vec3 start = destroyedItem->Position();
    GridList candidates = GridsWhere(*grids, IsOpenToThrow);
    // The same-place piece may take this cell, so no throw may aim at it.
    candidates.Remove(ownGrid);
    SortGenerateGrids(candidates, *grids);

    if (const ItemType type = RandomGetItemType(rule.samePlaceTypes, rule.samePlaceRates); type != ItemType::None) {
        GenerateOneItem(type, ItemType::None, {ownGrid}, true);
        manager->PlaySound(EliminateSoundType::MysteryBagCreateProp, ownGrid->Position());
    }

    const auto throwOne = [&](ItemType type, FlyType flyType) {
        const Ref<EliminateGrid> grid = TakeGridFor(candidates, type);
        // Every cell left holds this type already, or none is left, so this one throw is dropped.
        // In the random round below it still uses up one of the mayCount turns.
        if (!grid) return;
        GenerateOneItemFly(rule.destroyType, type, ItemType::None, start, {grid},
                           TakeThrownCopy(*manager, type, flyType, flyType == FlyType::Generate));
    };
    // The must types go before the random ones and so get the first pick of the sorted cells.
    for (const ItemType type : rule.mustTypes) throwOne(type, FlyType::Target);
    for (int i = 0; i < rule.mayCount && !rule.mayTypes.empty() && !candidates.empty(); ++i) {
        throwOne(RandomGetItemType(rule.mayTypes, rule.mayRates), FlyType::Generate);
    }
}

// Throws up to three pieces at different cells of the page that holds `from`, and returns how many
// set off, which the callers take off their count.
int EliminateReact::ThrowThree(Ref<EliminateGrid> from, ItemType generatorType, ItemType generateType,
                               const Array<Vec3, 3>& offsets) {
    const GridTable& grids = from->parentPage->GetGrids();
    GridList candidates =
        GridsWhere(grids, [](const EliminateGrid& grid) { return IsOpenToThrow(grid) && !grid.IsGenerateLock(); });
    candidates.Remove(from);
    SortGenerateGrids(candidates, grids);

    int thrown = 0;
    for (const Vec3 offset : offsets) {
        const Ref<EliminateGrid> grid = TakeGridFor(candidates, generateType);
        // All three pieces are of one type, so if this one finds no cell, the next would not
        // either.
        if (!grid) break;
        const Ref<Node> flyGO = TakeThrownCopy(*manager, generateType, FlyType::Target, false);
        // This has to come after TakeThrownCopy, which resets the scale.
        if (flyGO) flyGO->SetLocalScale(Vec3(kLaunchScale));
        GenerateOneItemFly(generatorType, generateType, ItemType::None, from->Position() + offset, {grid}, flyGO);
        ++thrown;
    }
    return thrown;
}

Routine EliminateReact::GeneratorGenerateThreeMatch6(Ref<EliminateGrid> generatorGrid) {
    co_await Seconds(kGeneratorWindUp);
    // A reference, so that changes made during the wait, and the value that the recount writes
    // below, are seen here.
    int& left = generatorGenerateMatch6LeftCount;
    if (left == 0) co_return;

    const int thrown = ThrowThree(generatorGrid, ItemType::Generator3, ItemType::Match6, kGeneratorOffsets);
    // A round is not cut down to the number left: with 2 left and 3 thrown, the -1 becomes 0.
    left = std::max(left - thrown, 0);
    // Reaching zero is not enough to close. The recount looks at goal, flights and board afresh
    // and may put a positive number back, in which case the generators stay open.
    if (left == 0 && RecountGenerateMatch6Complete()) {
        CloseGenerators(generatorGrid->parentPage->GetGrids(), ItemType::Generator3);
    }
}

Routine EliminateReact::PopsicleGenerate(Ref<EliminateGrid> bucketGrid) {
    co_await Seconds(kBucketWindUp);
    int& left = popsicleGenerateLeftCount;
    // A negative count has not been taken yet, so the first round reads it from the goal.
    if (left < 0) left = manager->TargetCount(ItemType::Popsicle, true);
    if (left == 0) co_return;

    const int thrown = ThrowThree(bucketGrid, ItemType::PopsicleBucket, ItemType::Popsicle, kBucketOffsets);
    left = std::max(left - thrown, 0);
    // There is no recount as there is for Match6: zero closes the buckets at once.
    if (left == 0) CloseGenerators(bucketGrid->parentPage->GetGrids(), ItemType::PopsicleBucket);
}

void EliminateReact::InitializeGenerateMatch6Count() {
    // Zero is a finished count and must stay, so only a negative one is filled in and a repeated
    // call changes nothing.
    if (generatorGenerateMatch6LeftCount < 0) generatorGenerateMatch6LeftCount = Match6Wanted(*manager);
}

// Takes the pieces in flight and those alive on the board off the wanted number. With 9 wanted, 3
// flying and 4 on the board, 2 are still needed, so it stores 2 and returns false.
bool EliminateReact::RecountGenerateMatch6Complete() {
    int needed = Match6Wanted(*manager) - generateItemFlyCount[ItemType::Match6];
    if (const GridTable* grids = manager->GetCurrentGrids()) {
        const auto holdsOne = [](const EliminateGrid& grid) {
            const Ref<EliminateItem> piece = grid.GetMatchItem();
            return piece && piece->IsAlive() && piece->GetItemType() == ItemType::Match6;
        };
        needed -= GridsWhere(*grids, holdsOne).Count();
    }
    // A surplus must read as zero, which is what stops a closed generator from throwing.
    generatorGenerateMatch6LeftCount = std::max(needed, 0);
    return needed <= 0;
}

// Sends each prize to a random cell of its own. The positions are read with the index of the
// prize, so that list must be at least as long as the types. Prizes beyond the number of open
// cells are not thrown.
void EliminateReact::SlotsGenerateItems(const List<ItemType>& itemTypes, const List<Vec3>& propPositions) {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return;
    GridList candidates = GridsWhere(*grids, std::mem_fn(&EliminateGrid::EnableGenerateItem));

    for (int i = 0; i < itemTypes.Count() && !candidates.empty(); ++i) {
        const Ref<EliminateGrid> grid = TakeAtRandom(candidates);
        GenerateOneItemFly(ItemType::Slots, itemTypes[i], ItemType::None, propPositions[i], {grid},
                           TakePrizeCopy(*manager, itemTypes[i]));
    }
}

}  // namespace core
