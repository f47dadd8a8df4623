// What pieces and mechanisms ask of the rules, the reactions and the page.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"
#include "core/controller/planning/prop_planner.h"
#include "core/presentation/mini_game.h"
#include "core/rules/react.h"
#include "core/rules/rule.h"

namespace core {

// Without rules the result is a default EliminateReactInfo. fromItem may be null, as when
// FireLeftoverProps asks what a piece does on its own.
EliminateReactInfo EliminateManager::Combine(Ref<EliminateItem> toItem, Ref<EliminateItem> fromItem) {
    return rules ? rules->Combine(toItem, fromItem, false) : EliminateReactInfo();
}

// Unlike Combine this has no fallback, so rules must be set before the call.
List<EliminateReactInfo> EliminateManager::MatchSynthetic(Ref<EliminateGrid> matchGrid) {
    return rules->MatchSynthetic(matchGrid);
}

List<List<std::shared_ptr<MatchInfor>>> EliminateManager::RehearsalMatchSynthetic(const Board<int>& gridStates,
                                                                                  bool isInteractionShape) {
    return rules->RehearsalMatchSynthetic(gridStates, isInteractionShape);
}

MissleTarget EliminateManager::FindMostDestroyGrid(bool ignoreUnderGrass, ItemType missleType) {
    return rules ? rules->FindMostDestroyGrid(ignoreUnderGrass, missleType) : MissleTarget();
}

// Without rules every grid gets priority 0.
int EliminateManager::CountOneGridPriority(Ref<EliminateGrid> grid, bool ignoreUnderGrass, ItemType missleType) {
    return rules ? rules->CountOneGridPriority(grid, ignoreUnderGrass, missleType) : 0;
}

void EliminateManager::SetMatchTypeExchangeState(ItemType exchangeItemType, bool isExchanging) {
    if (rules) rules->SetMatchTypeExchangeState(exchangeItemType, isExchanging);
}

// Asks a static function, so it works even before rules is set.
bool EliminateManager::IsMiniGameItemType(ItemType itemType) const {
    return EliminateRule::IsMiniGameItemType(itemType);
}

// For reactions the player caused: they are scored as an interaction, and
// OnInteractionReactionComplete runs as the completion callback. The bonus phase calls
// reactions->PropReactions directly instead, which skips this scoring and lets it pass its own
// callback.
void EliminateManager::PropReactions(const List<EliminateReactInfo>& reacts, float stagger) {
    score.CountInteractionScore(reacts);
    reactions->PropReactions(reacts, stagger, Bind([this] { OnInteractionReactionComplete(); }));
}

// isAutoFall picks the scoring as well as being handed on: true counts as an automatic match,
// false as the player's move. OnComplete may be null, as in the bonus phase.
void EliminateManager::SyntheticReactions(const List<EliminateReactInfo>& reacts, bool isAutoFall,
                                          Callback OnComplete) {
    if (isAutoFall) {
        score.CountAutoScore(reacts);
    } else {
        score.CountInteractionScore(reacts);
    }
    reactions->SyntheticReactions(reacts, isAutoFall, std::move(OnComplete));
}

// Both reactions go to the score in one list, so they count as a single interaction. No completion
// callback is passed from here.
void EliminateManager::SyntheticAndPropReactions(const EliminateReactInfo& propReact,
                                                 const EliminateReactInfo& syntheticReact) {
    score.CountInteractionScore({propReact, syntheticReact});
    reactions->SyntheticAndPropReactions(propReact, syntheticReact);
}

// An empty result can also mean that the UI or the reactions are not there yet, not just that no
// reaction clears the targets.
std::optional<UIPropType> EliminateManager::ExistSomeReactionClearAllTarget(bool isUIPropJudge) {
    if (!gamingUI || !reactions) return std::nullopt;
    return reactions->ExistSomeReactionClearAllTarget(gamingUI, isUIPropJudge);
}

// Central follow-up to a destroyed piece: the planner forgets it, the reactions generate what it
// leaves behind, its type is recorded, its grid is released from any move, and falls are checked
// last. Needs a current page once reactions exists, because the planner is given that page's
// grids.
void EliminateManager::OnOneItemDestroy(Ref<EliminateItem> destroyedItem) {
    if (!reactions || !destroyedItem) return;
    planner->ClearDestroyedItemID(destroyedItem, currentPage->GetGrids());
    // Type, grid and layer are read before the reactions get the item, so the steps below don't
    // depend on what those do to it.
    const ItemType type = destroyedItem->GetItemType();
    const Ref<EliminateGrid> grid = destroyedItem->parentGrid;
    const bool wasCover = destroyedItem->layer > EliminateLayer::Middle;

    reactions->GenerateItemController(destroyedItem);
    reactions->GenerateItemsOnDestroy(destroyedItem, currentLevelData->generateDatas);
    // Collects the types destroyed on this page; StartCurrentPage empties it.
    moves.destroyedTypes[type] = true;
    mover->TryExitMove(grid);
    CheckFall(false);

    // What lay under a cover may match although nothing falls.
    if (wasCover) {
        // The flags mark the board as having been busy and not idle, since without a fall nothing
        // else in this method would do so.
        CheckGridsReactions();
        flow.lastStateIsBusy = true;
        lastStateIsIdle = false;
    }
}

// For a piece that finishes one round and stays in play: it generates its items, but no type is
// recorded and no fall is checked, unlike in OnOneItemDestroy.
Routine EliminateManager::LoopItemDestroyOneRound(Ref<EliminateItem> destroyedItem, float delay) {
    co_await Delay(delay);
    // Tested after the wait, because the item may have gone in the meantime.
    if (!destroyedItem) co_return;
    destroyedItem->AnimationDone();
    reactions->GenerateItemsOnDestroy(destroyedItem, currentLevelData->generateDatas);
}

void EliminateManager::OnItemControllerDestroy(Ref<EliminateItem> item, ItemType targetType, ItemType subType,
                                               EliminateFlyType flyType, int lifeCount) {
    reactions->OnItemControllerDestroy(item, targetType, subType, flyType, lifeCount);
}

// The waiting count drops for every type, target or not: 3 waiting and a count of 2 leaves 1. The
// reaction is called once per call, whatever the count.
void EliminateManager::ItemGenerateTarget(Ref<EliminateItem> generateItem, ItemType targetType, int count) {
    flow.waitToGenerateCount -= count;
    if (IsTarget(targetType)) reactions->ItemGenerateTarget(generateItem, targetType);
}

void EliminateManager::TargetFlyReaction(Ref<EliminateItem> item, ItemType targetType) {
    reactions->TargetFlyReaction(item, targetType);
}

// Ignored while there are no reactions.
void EliminateManager::DestroyOneGridOneLife(Ref<EliminateGrid> grid, ItemType destroyType, int reactionIndex,
                                             bool shouldSpreadGrass) {
    if (reactions) reactions->DestroyOneGridOneLife(grid, destroyType, reactionIndex, shouldSpreadGrass);
}

void EliminateManager::TryExitMove(Ref<EliminateGrid> grid) {
    mover->TryExitMove(grid);
}

void EliminateManager::GridDye(Ref<EliminateItem> item) {
    reactions->GridDye(item);
}

// The item must sit in a grid. A dye item found there is handled before the match check, so the
// check sees its effect on the board.
void EliminateManager::OnBubbleChangeItem(Ref<EliminateItem> item) {
    if (const Ref<EliminateItem> dyed = item->parentGrid->DyeItem()) GridDye(dyed);
    CheckGridsReactions();
}

void EliminateManager::GenerateBubbleTargetFly(Ref<EliminateItem> bubbleItem) {
    reactions->GenerateBubbleTargetFly(bubbleItem, bubbleItem->Position());
}

// The routine is started on reactions, not on the manager, and this call doesn't wait for it to
// finish. The list is taken by value and moved in, so the routine doesn't depend on the caller's
// copy. The other relays that use reactions->Start work the same way.
void EliminateManager::GrassPackReaction(List<Ref<EliminateGrid>> grassGrids, bool isHorizon) {
    reactions->Start(reactions->UnpackGrass(std::move(grassGrids), isHorizon));
}

void EliminateManager::GenerateUnderGrass(Ref<EliminateGrid> generatorGrid) {
    reactions->GenerateUnderGrass(generatorGrid);
}

void EliminateManager::GenerateIce(Ref<EliminateGrid> generatorGrid, float delay) {
    reactions->Start(reactions->GenerateIce(generatorGrid, delay));
}

void EliminateManager::GenerateJam(Ref<EliminateGrid> generatorGrid, float delay) {
    reactions->Start(reactions->GenerateJam(generatorGrid, delay));
}

// The name differs from the reaction: cover grass is made by GenerateCloud.
void EliminateManager::GenerateCoverGrass(Ref<EliminateGrid> generatorGrid, float delay) {
    reactions->Start(reactions->GenerateCloud(generatorGrid, delay));
}

void EliminateManager::RefreshCoverGrassHoneyShow() {
    if (currentPage) currentPage->RefreshCoverGrassHoneyShow();
}

// A plain call, not a routine started here, so generateTypes is only lent for its duration.
void EliminateManager::GenerateBears(Ref<EliminateItem> item, const List<ItemType>& generateTypes) {
    reactions->GenerateBears(item, generateTypes);
}

void EliminateManager::CookieBoxGenerateCookies(Ref<EliminateGrid> generatorGrid) {
    reactions->Start(reactions->CookieBoxGenerateCookies(generatorGrid));
}

void EliminateManager::MagicBottleGenerateDrops(Ref<EliminateItem> item) {
    reactions->MagicBottleGenerateDrops(item);
}

void EliminateManager::SlotsGenerateItems(const List<ItemType>& types, const List<Vec3>& positions) {
    reactions->SlotsGenerateItems(types, positions);
}

void EliminateManager::UFOReaction(Ref<EliminateItem> item) {
    reactions->Start(reactions->UFOReaction(item));
}

void EliminateManager::WaterBalloonReaction(Ref<EliminateItem> item) {
    reactions->WaterBalloonReaction(item);
}

void EliminateManager::RocketFlyReaction(Ref<EliminateGrid> grid) {
    reactions->RocketFlyReaction(grid);
}

void EliminateManager::CollectRocketLaunch(Ref<EliminateItem> rocketItem) {
    reactions->Start(reactions->CollectRocketLaunch(rocketItem));
}

void EliminateManager::FishAlarm(Ref<EliminateItem> fishBowl, Ref<EliminateFish> fish, bool isCollect) {
    reactions->FishAlarm(fishBowl, fish, isCollect);
}

void EliminateManager::LetterFly(Ref<EliminateItem> letter) {
    reactions->LetterFly(letter);
}

void EliminateManager::FragstoneFly(Ref<EliminateItem> fragstoneItem) {
    reactions->Start(reactions->FragStoneFly(fragstoneItem));
}

// Handled by the page, not by the reactions, as is the battery below. Both need a current page.
void EliminateManager::CollectOneJigsawPiece(Ref<EliminateItem> jigsawItem) {
    currentPage->CollectOneJigsawPiece(jigsawItem);
}

void EliminateManager::BatteryChargeLightning(Ref<EliminateItem> batteryItem) {
    currentPage->BatteryChargeLightning(batteryItem);
}

// In a level without a mini game the request is dropped.
void EliminateManager::MiniGameGenerateAndFly(ItemType itemType, Vec3 position,
                                              const List<Ref<EliminateGrid>>& itemGrids, float delay) {
    if (miniGame) miniGame->GenerateAndFly(itemType, position, itemGrids, delay);
}

}  // namespace core
