/*
 * Manages what a grid cell holds: one slot per layer, the scene nodes the pieces hang under, and
 * the events passed on to them. Placement goes through Hold, which fills the slot and reparents
 * the piece, while ReplaceItem and Born add the set-up around it. RemoveItem empties the slot and
 * refreshes the fall flags if asked. Clicks, waves, failed switches and interaction steps are
 * forwarded to the pieces, and grass spreading runs as a delayed routine.
 */
#include "core/board/grid.h"

#include "core/board/grid_background.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/controller/manager.h"
#include "core/presentation/particle.h"

namespace core {

ENGINE_COMPONENT(EliminateGrid);

namespace {

constexpr float kGrassGrowTime = 0.3f;

/// Reads each slot only when its turn comes, because one piece's handler may replace another.
void TellEach(const EliminateGrid::Slots& items, void (EliminateItem::*event)()) {
    for (const Ref<EliminateItem> item : items) {
        if (item) (*item.*event)();
    }
}

}  // namespace

// Asks the page for the root on first use and caches it by layer.
Ref<Node> EliminateGrid::GetLayerRoot(EliminateLayer layer) {
    const int index = static_cast<int>(layer);
    if (!gridRoots[index]) gridRoots[index] = parentPage->GetGridRootInLayer(index, hIndex, wIndex);
    return gridRoots[index];
}

// Searches from the top down and stops above Middle, so the match piece itself never counts as a
// cover.
Ref<EliminateItem> EliminateGrid::GetTopCoverItem() const {
    for (int layer = items.Count() - 1; layer > static_cast<int>(EliminateLayer::Middle); --layer) {
        if (items[layer]) return items[layer];
    }
    return nullptr;
}

bool EliminateGrid::IsGridEmpty() const {
    return std::ranges::none_of(items, [](const Ref<EliminateItem>& item) { return static_cast<bool>(item); });
}

void EliminateGrid::InitialItem(Ref<EliminateItem> item) {
    item->InitialItem(this);
}

// The piece's own `layer` picks the slot, and whatever was there is overwritten. Fall flags are
// not refreshed here; callers do that through OnItemChanged.
void EliminateGrid::Hold(Ref<EliminateItem> item) {
    items[static_cast<int>(item->layer)] = item;
    NotePieceBusyChange();
    item->GetNode()->SetParent(GetLayerRoot(item->layer));
}

void EliminateGrid::ReplaceItem(Ref<EliminateItem> item, bool shouldReset, bool shouldResetTrans, bool shouldFrush) {
    if (!item) return;
    Hold(item);
    if (shouldReset) InitialItem(item);
    item->JustSetParentGrid(this);
    if (shouldResetTrans) item->GetNode()->ResetLocalTransform();
    if (shouldFrush) OnItemChanged();
    item->SetSortingOrder(hIndex, wIndex);
}

// Returns whether the piece was found. A null item removes nothing, but the refresh and the check
// for a consumed piece still run.
bool EliminateGrid::RemoveItem(Ref<EliminateItem> item, bool shouldFrush) {
    bool removed = false;
    for (Ref<EliminateItem>& slot : items) {
        if (!item || slot != item) continue;
        slot = nullptr;
        removed = true;
        NotePieceBusyChange();
    }
    if (shouldFrush) OnItemChanged();
    // A cover may just have come off a piece that this cell consumes.
    if (const Ref<EliminateItem> consumed = DyeItem()) manager->GridDye(consumed);
    if (!removed) return false;

    if (const Ref<EliminateItem> matchItem = GetMatchItem()) matchItem->OnBelongedGridRemoveItem();
    speed = 0;
    return true;
}

// Leaves the local transform as it is, and starts the birth only once the piece has been placed
// and set up in this cell.
void EliminateGrid::Born(Ref<EliminateItem> bornItem, bool isPropBorn, bool shouldLock) {
    ReplaceItem(bornItem, true, false, true);
    bornItem->Born(isPropBorn, shouldLock, false);
}

bool EliminateGrid::SpreadGrass() {
    if (FreezeGrassSpread() || GetItemInLayer(EliminateLayer::Bottom) || grassSpreaded) return false;
    // Set before the delay, because the Bottom slot stays empty until GrowGrass finishes and a
    // second call in that time would otherwise pass the test above.
    grassSpreaded = true;
    manager->FreshTarget(ItemType::Grass, -1, false);

    if (const Ref<Node> effect = manager->GetEffect(EliminateConstant::PARTICLE_GRASS_GROW, false)) {
        effect->GetComponent<EliminateParticle>()->SetManager(manager);
        effect->SetParent(parentPage->GetGrassShowRoot());
        effect->SetPosition(Position());
        effect->SetActive(true);
    }
    manager->PlaySound(EliminateSoundType::UnderGrass, Position());
    Start(GrowGrass());
    return true;
}

Routine EliminateGrid::GrowGrass() {
    co_await Delay(kGrassGrowTime);
    ReplaceItem(EliminateItem::Take(manager, ItemType::Grass), true, false, true);
    // Told last, so the new grass is already in its slot.
    manager->OnGrassChanged();
}

void EliminateGrid::Wave(Vec3 influenceCenter, float influenceFactor, float delay) {
    // A single frozen piece stops the wave for the whole cell, so this is checked before any piece
    // is pushed.
    for (const Ref<EliminateItem>& item : items) {
        if (item && item->freezeWave) return;
    }
    if (const Vec3 position = Position(); position.z != 0) OwnNode().SetPosition({position.x, position.y, 0});

    // Normalized, so distance from the centre does not change the strength. With the centre at (0,
    // 0), the cell at (3, 4), a factor of 2 and a `waveScale` of 1, the force is (1.2, 1.6).
    const Vec3 away = engine::Normalized(Position() - influenceCenter);
    const Vec3 force = away * influenceFactor * EliminateMoveConfig::Instance().waveScale;
    for (const Ref<EliminateItem>& item : items) {
        if (item && item->enableWave) item->Wave(force, delay);
    }
}

void EliminateGrid::ShowGridEffect() {
    if (background) background->ShowGridEffect();
}

// The topmost piece takes the click, and those beneath it hear nothing.
void EliminateGrid::Clicked() {
    for (int layer = items.Count() - 1; layer >= 0; --layer) {
        if (items[layer]) return items[layer]->Clicked();
    }
}

// Plays the failed move on this cell's piece when the neighbour cannot switch. A null neighbour
// cell is allowed and treated like one without a piece.
void EliminateGrid::SwitchFail(Vec3 endPosition, Ref<EliminateGrid> neighborGrid) {
    const Ref<EliminateItem> neighbour = neighborGrid ? neighborGrid->GetMatchItem() : nullptr;
    if (neighbour && neighbour->enableSwitch) return;
    if (const Ref<EliminateItem> item = GetMatchItem()) item->SwitchFailed(Position(), endPosition);
}

void EliminateGrid::MissleLock(bool shouldLock, bool record) {
    missleLock = shouldLock;
    manager->MissleLockChanged();
    // Recorded locks and unlocks must be paired to bring the count back; unrecorded ones change
    // just the flag.
    if (record) missleLockCount += shouldLock ? 1 : -1;
}

void EliminateGrid::OnOneInteractionDoneBeforeReaction() {
    TellEach(items, &EliminateItem::OnOneInteractionDoneBeforeReaction);
}

void EliminateGrid::OnOneInteractionDoneAfterReaction() {
    TellEach(items, &EliminateItem::OnOneInteractionDoneAfterReaction);
}

void EliminateGrid::OnOneInteractionReactionDone() {
    TellEach(items, &EliminateItem::OnOneInteractionReactionDone);
}

void EliminateGrid::OnOneInteractionDone() {
    TellEach(items, &EliminateItem::OnOneInteractionDone);
}

// Stops the cell's own routines, including a pending GrowGrass, and then those of its pieces.
void EliminateGrid::StopCoroutines() {
    StopAllRoutines();
    TellEach(items, &EliminateItem::StopAllRoutines);
}

}  // namespace core
