/*
 * Takes a piece from a hit to its removal from the board. Each kind of destroyer has its own entry
 * method, which checks whether the piece can be hit, tells the controller where needed, and as a
 * rule goes on to StartItemDestroy. That takes one life, sets off what the type does when hit or
 * dying, and shows the result. Removal ends in DestroyItem, which requires `dying` and does its
 * work once, guarded by `removed`. It empties the cell, informs the manager and hands the piece
 * back through Release.
 */
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/board/spine.h"
#include "core/controller/manager.h"
#include "core/mechanisms/fish/fish.h"
#include "core/mechanisms/phonograph/phonograph.h"
#include "engine/render/sprite_renderer.h"

namespace core {

namespace {

/// How long a piece that has left its cell may go on playing its skeleton.
constexpr float kLongestFarewell = 1;

/// The listeners that their own controller removes as it shrinks. Were it told, it would shrink again.
bool GoesUnreported(ItemType listener) {
    using enum EliminateItemType;
    // ForceDestroy asks this for the final hit only; the hits for spare lives are reported
    // whatever the type is.
    return listener == TrainPathListener || listener == CandyStripeHardListener ||
           listener == CandyStripeSoftListener || listener == MagnetListener || listener == GrassGeneratorListener;
}

}  // namespace

bool EliminateItem::CanDestroy(ItemType destroyItemType) const {
    return !itemLock && CanPropDestroyWithNoLock(destroyItemType);
}

// The test without the lock, for callers to whom a locked piece is still fair game. LoseLife sets
// `animating` on a looping generator, which shuts it to further hits here.
bool EliminateItem::CanPropDestroyWithNoLock(ItemType destroyItemType) const {
    return IsAlive() && !switching && !animating && !exchangeShine && EnableDestroy(destroyItemType);
}

bool EliminateItem::ExchangeShine() {
    // Succeeds for the first caller only. From then on CanDestroy refuses the piece;
    // ExchangeDestroy does not go through that test.
    if (!CanInterrupt() || exchangeShine) return false;
    exchangeShine = true;
    return true;
}

void EliminateItem::TellController(ItemType destroyer, int reactionIndex) {
    if (itemController) itemController->FromListenerDestroy(destroyer, this, reactionIndex);
}

bool EliminateItem::NormalDestroy(bool isTarget, int reactionIndex, bool destroyDirectly, ItemType destroyer,
                                  float delayTime) {
    if (!CanDestroy(destroyer)) return false;
    // The controller hears of the hit before the listener loses its life. AfterWaferHit depends on
    // this order, as it takes index 0 to mean that the listener's last life is going.
    TellController(destroyer, reactionIndex);

    // Looked up for the life that is about to be lost. DyeItem must follow StartItemDestroy,
    // because it writes the new goal at the index that the hit leaves.
    if (Entry(enableDye, lifeIndex)) {
        StartItemDestroy(isTarget, false, delayTime);
        DyeItem(destroyer);
        PlaySound(EliminateSoundType::DyeBagDyeing);
    } else {
        StartItemDestroy(isTarget, destroyDirectly, delayTime);
        // Cleared after the hit, because ShowHit leaves the sprite of a dyed piece alone while the
        // dye is still set.
        dyeType = ItemType::None;
    }
    return true;
}

bool EliminateItem::PropDestroy(bool isTarget, int reactionIndex, ItemType propType) {
    // One reaction can hit a piece once in a move. Negative indices are not recorded below, so
    // this does not limit them.
    if (!CanDestroy(propType) || ContainReactionIndex(reactionIndex)) return false;
    if (reactionIndex >= 0) move.reactions.push_back(reactionIndex);
    TellController(propType, reactionIndex);
    StartItemDestroy(isTarget, true, kDelayDestroyTime);
    return true;
}

bool EliminateItem::ExchangeDestroy(bool isTarget, int reactionIndex) {
    if (!CanInterrupt() || !EnableDestroy(ItemType::Exchange)) return false;
    TellController(ItemType::Exchange, reactionIndex);
    StartItemDestroy(isTarget, false, kDelayDestroyTime);
    return true;
}

bool EliminateItem::SyntheticDestroy(bool isTarget, Ref<EliminateGrid> syntheticGrid, int reactionIndex) {
    if (!CanDestroy(ItemType::All)) return false;
    dyeType = ItemType::None;
    // Set ahead of NormalDestroy, so that ReactToDeath does not start the balloon's own reaction.
    isWaterBalloonSyntheticDestroy = true;
    if (!enableSyntheticMove) return NormalDestroy(isTarget, reactionIndex, true, ItemType::None, kDelayDestroyTime);

    // This path skips LoseLife, so it has to mark the piece as dying and send off its bubble
    // itself.
    dying = true;
    GenerateBubbleItem();
    // The further a piece has to come, the further back it is drawn.
    if (spriteRenderer && originShowSortingOrder > 0) {
        // The larger of the two offsets counts. From row 4, column 2 to row 5, column 5 the
        // distance is 3, and the piece is drawn three places further back.
        const int distance = std::max(std::abs(syntheticGrid->hIndex - parentGrid->hIndex),
                                      std::abs(syntheticGrid->wIndex - parentGrid->wIndex));
        spriteRenderer->sortingOrder = *originShowSortingOrder - distance;
    }
    Start(SlideIntoBirth(syntheticGrid->Position(), syntheticGrid != parentGrid));
    return true;
}

bool EliminateItem::ForceDestroy(int reactionIndex, float delay) {
    if (dying) return false;
    // Counts from the index at the start, because each hit lowers lifeIndex. A piece at index 2
    // takes two hits here and a third below. The delay of -1 is not used while the piece is alive,
    // since RemoveAfter ignores it then.
    for (int spare = lifeIndex; spare > 0; --spare) {
        TellController(ItemType::All, reactionIndex);
        StartItemDestroy(false, false, -1);
    }
    if (!GoesUnreported(itemType)) TellController(ItemType::All, reactionIndex);
    StartItemDestroy(false, false, delay);

    // A piece whose lives loop has survived all that.
    const bool survived = !std::exchange(dying, true);
    if (delay < 0) {
        // If a hit has already removed the piece, this returns at once.
        DestroyItem(false);
    } else if (survived) {
        // A piece that died in the ordinary way had its removal arranged by ShowHit. One whose
        // lives began again did not, so it is done here.
        RemoveAfter(delay, false);
    }
    return true;
}

void EliminateItem::ExitDestroy() {
    if (itemType == ItemType::Penguin) PlaySound(EliminateSoundType::PenguinCollect);
    dying = true;
    RemoveAfter(kDelayDestroyTime, false);
}

void EliminateItem::FromControllerDestroy() {
    // The controller itself asks for this, so it is not told again, and no life is counted.
    dying = true;
    ChangeSpineAnimator(0, true, true);
    DestroyItem(false);
}

void EliminateItem::StartItemDestroy(bool isTarget, bool destroyDirectly, float delayTime) {
    // A controller that heard of this hit first may already have taken its listener away.
    if (removed || MoveOnPath()) return;
    // RaiseMole reads the first flag and the flower's recovery the second, later in the same move.
    move.wasHit = move.lostLife = true;

    // The order matters: ReactToHit and ReactToDeath look at `dying`, which is set in here.
    LoseLife(isTarget);
    ReactToHit();
    if (dying) ReactToDeath();

    if (dying && destroyDirectly) return DestroyItem(false);
    // A piggy bank is shown as an ordinary hit even when it is a goal, so its removal does not
    // take the short way for goals in ShowHit.
    ShowHit(isTarget && itemType != ItemType::PiggyBank, delayTime);
}

void EliminateItem::LoseLife(bool isTarget) {
    // Worked out before the index changes, as ChangeLifeShowGO needs it at the end. Index 2 goes
    // to 1; index 0 goes back to 2 when lives loop and totalLifeCount is 3; otherwise the piece
    // dies and its index stays at 0.
    const bool loops = lifeIndex <= 0 && enableLifeLoop;
    if (lifeIndex > 0) {
        SetLifeIndex(lifeIndex - 1);
        ChangeSpineAnimator(lifeIndex, true, false);
        if (!isTarget) LifeChangeShowAnimation("life_change");
    } else if (loops) {
        SetLifeIndex(totalLifeCount - 1);
        if (IsLoopingGenerator()) animating = true;
        manager->Start(manager->LoopItemDestroyOneRound(this, -1));
        if (destroyTargetType != ItemType::None) manager->ItemGenerateTarget(this, destroyTargetType, 0);
        LifeChangeShowAnimation("life_change");
    } else {
        dying = true;
        ChangeSpineAnimator(0, true, true);
        // A goal piece skips this clip, as it does "life_change" above.
        if (!isTarget) LifeChangeShowAnimation("destroy");
        GenerateBubbleItem();
    }
    ChangeLifeShowGO(lifeIndex, loops);
}

void EliminateItem::ReactToHit() {
    if (itemType == ItemType::Virus) manager->OnVirusChanged();
    if (itemType == ItemType::Plasticine) manager->OnPlasticineChanged();
    if (itemType == ItemType::PiggyBank) LifeChangeShowAnimation("life_change");
    if (phonograph) phonograph->OnGridDestroyed(parentGrid->hIndex, parentGrid->wIndex);
    // A fish that is still swimming in cannot flee again; it is caught if the bowl breaks.
    if (fish && (!fish->IsMoving() || dying)) manager->FishAlarm(this, fish, fish->IsMoving());
}

void EliminateItem::ReactToDeath() {
    using namespace EliminateConstant;
    // Relies on the order of the enum: the horizontal packs must come directly before the vertical
    // ones, with nothing else between.
    if (IsBetween(itemType, ItemType::GrassPackHorizon1, ItemType::GrassPackVertical5))
        return manager->GrassPackReaction(listenerGrids, itemType <= ItemType::GrassPackHorizon5);

    switch (itemType) {
        case ItemType::Scallop:
        case ItemType::ScallopFold: return ShowEffect(PARTICLE_DIAMOND_RING);
        case ItemType::CoverGrass:
        case ItemType::CoverGrass2: return manager->RefreshCoverGrassHoneyShow();
        case ItemType::UFO: return manager->UFOReaction(this);
        case ItemType::WaterBalloon:
            if (!isWaterBalloonSyntheticDestroy) manager->WaterBalloonReaction(this);
            return;
        case ItemType::MagicBottle: return manager->MagicBottleGenerateDrops(this);
        case ItemType::Shell: return ShowEffect(GetParticleName(ItemType::Shell, true, 0));
        case ItemType::JamJar: return manager->GenerateJam(parentGrid, -1);
        case ItemType::Acorn: return ShowEffect(PARTICLE_ACORN1);
        case ItemType::CookieBox: return manager->CookieBoxGenerateCookies(parentGrid);
        case ItemType::Tile: return OnTileDestroy();
        case ItemType::JigsawBox: return manager->CollectOneJigsawPiece(this);
        case ItemType::CloudGenerator: return manager->GenerateCoverGrass(parentGrid, -1);
        case ItemType::Rocket: return manager->RocketFlyReaction(parentGrid);
        case ItemType::ChargeLightningBattery: return manager->BatteryChargeLightning(this);
        default: return;
    }
}

/// Plays what follows a hit and, for a dying piece, arranges its removal.
void EliminateItem::ShowHit(bool isTarget, float delayTime) {
    // Passed on as shouldDelay. A goal that flies off does not linger to finish its skeleton's
    // animation.
    const bool staysToTheEnd = !isTarget || FlyType() == EliminateFlyType::None;
    // Without an animator there is no clip to end the piece, and a dying goal does not wait for
    // one. RemoveAfter does nothing if the piece is still alive.
    if (!animator || (isTarget && dying)) return RemoveAfter(delayTime, staysToTheEnd);

    animator.SetLife(lifeIndex);
    if (dying && !enableLifeLoop) {
        // The end of the destroy clip removes the piece.
        if (enableDelayRelease) {
            Start(animator.DelayNormalDestroy(delayTime));
        } else {
            animator.NormalDestroy();
        }
    }
    const engine::Sprite sprite = GetLifeSprite(TableIndex());
    // A dyed piece keeps the sprite that DyeItem gave it.
    if (spriteRenderer && sprite && dyeType == ItemType::None) spriteRenderer->sprite = sprite;
}

void EliminateItem::RemoveAfter(float delay, bool shouldDelay) {
    if (dying && !removed) Start(DelayDestroyItem(delay, shouldDelay));
}

Routine EliminateItem::DelayDestroyItem(float delay, bool shouldDelay) {
    co_await Delay(delay);
    DestroyItem(shouldDelay);
}

void EliminateItem::DestroyItem(bool shouldDelay) {
    if (!dying || removed || !IsActive()) return;
    removed = true;
    // Must come before DelayReleaseItem is started below, or that routine would be stopped as
    // well.
    StopAllRoutines();
    DestroyListeners();
    RemoveFromController();
    StopListeningForGoal();
    for (const Ref<Node>& fill : dyeFills) {
        if (fill) fill->SetActive(false);
    }
    ResetSwitchShowSortingOrder();

    parentGrid->RemoveItem(this, true);
    manager->OnOneItemDestroy(this);
    // When the page has been switched off, the piece has left its cell but is not released here.
    if (!parentGrid->GetParentPage()->GetNode()->ActiveSelf()) return;

    if (enableDelayRelease && shouldDelay && spineAnimator) {
        Start(DelayReleaseItem(kLongestFarewell));
    } else {
        Release(0);
    }
    isPoped = true;
}

Routine EliminateItem::DelayReleaseItem(float delay) {
    // Announces a generation that is still to come. Release(1) passes on the matching count,
    // whereas an immediate release passes 0.
    if (destroyTargetType != ItemType::None) manager->SomeItemWaitToGenerate();
    // Waits until the skeleton has finished or the time is up, whichever comes first.
    for (; delay > 0 && spineAnimator->IsSpinePlaying(); delay -= Time::Delta()) co_await NextFrame();
    Release(1);
}

void EliminateItem::Release(int pendingGenerations) {
    if (destroyTargetType != ItemType::None) manager->ItemGenerateTarget(this, destroyTargetType, pendingGenerations);
    // Before the piece itself is handed back, because it still needs the piece's link and cell.
    ReleaseBubble();
    manager->ReleaseItemInstance(GetNode(), this, itemType);
}

void EliminateItem::DyeItem(ItemType colour) {
    if (!EliminateConstant::IsMatchItemType(colour)) return;
    const int number = static_cast<int>(colour);
    // Colours count from 1 and the tables from 0, so colour 3 uses entry 2.
    const engine::Sprite sprite = Entry(dyeSprites, number - 1);

    dyeType = colour;
    KeepTemplateValues();
    targetType[lifeIndex] = Offset(ItemType::DyeOnlyBag, number);
    ChangeSpineSkin(number, false);
    if (const Ref<Node> fill = Entry(dyeFills, number - 1)) fill->SetActive(true);
    if (lifeAnimatorShow) {
        LifeChangeShowAnimation("life_change");
        if (sprite) lifeAnimatorShow->sprite = sprite;
    }
    if (spriteRenderer && sprite) spriteRenderer->sprite = sprite;
    manager->OnOneItemDyeChanged();
}

/// The tile below now hangs from its own hook.
void EliminateItem::OnTileDestroy() {
    const Ref<EliminateGrid> below =
        At(parentGrid->GetParentPage()->GetGrids(), {parentGrid->hIndex - 1, parentGrid->wIndex});
    const Ref<EliminateItem> tile = below ? below->GetItemInLayer(layer) : nullptr;
    // A dead tile, or another type in that layer, is left as it is.
    if (tile && tile->GetItemType() == ItemType::Tile && tile->IsAlive()) tile->SetTileShow(true);
}

}  // namespace core
