/*
 * Runs the pieces that collect a given number of items: the collector, a curtain over a block of
 * cells, and the rocket, which covers two cells. `SetCollector` picks the setup, which sets the
 * goal, claims the cells for listeners and centres the piece over them. `CollectDestroy` then
 * handles each collected item, with `lifeIndex` telling how many are still to come after it. At 0
 * the collector folds its curtain and is destroyed once that is done, while the rocket launches at
 * once.
 */
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/controller/manager.h"
#include "core/mechanisms/companions/collector_fold.h"
#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"
#include "engine/render/text_mesh.h"

namespace core {

namespace {

/// Each colour has four rockets, in the order of `kSides`.
bool IsUpright(ItemType rocket) {
    // The remainder drops the colour and leaves the side: a type 5 places after
    // `CollectRocketRedUp` is the second colour's rocket for side 1.
    const int side = (static_cast<int>(rocket) - static_cast<int>(ItemType::CollectRocketRedUp)) % kSides.size();
    return StepOf(kSides.at(side)).h != 0;
}

Vec3 Midpoint(const EliminatePage& page, Cell a, Cell b) {
    const Vec3 middle = (page.GetGridPosition(a.h, a.w) + page.GetGridPosition(b.h, b.w)) * 0.5f;
    return {middle.x, middle.y, 0};
}

}  // namespace

void EliminateItem::SetCollector(const EliminateItemData& itemData, const GridTable& grids) {
    if (itemData.itemType == ItemType::Collector) {
        SetNormalCollector(itemData, grids);
    } else if (IsBetween(itemData.itemType, ItemType::CollectRocketRedUp, ItemType::CollectRocketPuppleRight)) {
        SetCollectRocket(itemData, grids);
    }
}

// Both setups assign `lifeText` before they call this.
void EliminateItem::SetCollectGoal(ItemType type, int count) {
    // Comes first, since the lines below overwrite the life count.
    KeepTemplateValues();
    collectType = type;
    totalLifeCount = count;
    // Lives are indexed from 0, so a goal of 5 starts at 4. `collectCount` copies that index and
    // has to be set after it.
    SetLifeIndex(count - 1);
    collectCount = lifeIndex;
}

/// Clears the collector's layer of a cell, which may be a hole, and puts a listener there.
Ref<EliminateItem> EliminateItem::ClaimCell(ItemType listenerType, Ref<EliminateGrid> grid) {
    const Ref<EliminateItem> old = grid ? grid->GetItemInLayer(layer) : nullptr;
    // The collector may itself be the item found in its own cell and must not destroy itself.
    if (old && old != this) {
        // A level may list listeners of its own, and their going is no hit.
        if (old->itemController == this) old->RemoveFromController();
        old->ForceDestroy(-1, -1);
    }
    return PlaceListener(listenerType, grid);
}

void EliminateItem::SetNormalCollector(const EliminateItemData& itemData, const GridTable& grids) {
    const EliminateCollectData& record = itemData.collectData;
    const Ref<EliminateCollectorFold> fold = showGO->GetComponent<EliminateCollectorFold>();
    fold->Initialize(record.width, record.height, record.collectType, manager);
    lifeText = fold->LifeTextMesh();
    SetCollectGoal(record.collectType, record.count);

    const Cell topLeft{parentGrid->hIndex, parentGrid->wIndex};
    collector.placeHolders.clear();
    for (int row = 0; row < record.height; ++row) {
        for (int column = 0; column < record.width; ++column) {
            // Rows go down as `h` falls. A block 2 high and 3 wide at {5, 1} takes {5, 1} to {5,
            // 3} and {4, 1} to {4, 3}.
            const Ref<EliminateGrid> grid = At(grids, topLeft + Cell{-row, column});
            // Holes are left out, so an index in `placeHolders` does not tell the cell.
            if (const auto holder = ClaimCell(ItemType::CollectorPlaceHoder, grid))
                collector.placeHolders.push_back(holder);
        }
    }
    // For the same block this is {5 + 1 - 2, 1 + 3 - 1} = {4, 3}.
    const Cell bottomRight = topLeft + Cell{1 - record.height, record.width - 1};
    OwnNode().SetPosition(Midpoint(*parentGrid->GetParentPage(), topLeft, bottomRight));
}

void EliminateItem::SetCollectRocket(const EliminateItemData& itemData, const GridTable& grids) {
    // An earlier setup may have left the rocket of another colour showing.
    if (collector.rocket) collector.rocket->SetActive(false);
    collector.rocket = ShowChild(NameOf(itemData.itemType));
    collector.rocket->SetActive(true);
    const Ref<Node> count = collector.rocket->Find("rotate/anima/count");
    lifeText = count->GetComponent<engine::TextMesh>();
    collector.rocketSparks = count->GetComponentsInChildren<engine::ParticleSystem>(true);

    SetCollectGoal(itemData.collectData.collectType, itemData.collectData.count);
    // From here on the item has the exact colour and side, which `IsUpright` needs below.
    itemType = itemData.itemType;

    const Cell first{parentGrid->hIndex, parentGrid->wIndex};
    // The first cell is the upper or the left one, whichever way the rocket points.
    const Cell second = first + StepOf(IsUpright(itemType) ? EliminateDirection::Down : EliminateDirection::Right);
    OwnNode().SetPosition(Midpoint(*parentGrid->GetParentPage(), first, second));
    ItemList listeners;
    for (const Cell cell : {first, second})
        listeners.push_back(ClaimCell(ItemType::CollectRocketListener, At(grids, cell)));
    // `SetItemListeners` would place the node again and could replace the goal with a life count
    // taken from the listeners.
    JustSetItemListeners(std::move(listeners));

    EliminateAnimator::Play(collector.rocket->GetComponent<engine::Animator>(), "shake", 0, 1);
}

// The test on `dying` keeps a further item from ending the piece twice, also while the curtain is
// still folding. The result is true as soon as the piece has begun to end.
bool EliminateItem::CollectDestroy(bool isTarget) {
    if (dying) return false;
    if (itemType == ItemType::Collector) {
        DestroyCollector(isTarget);
    } else if (IsBetween(itemType, ItemType::CollectRocket, ItemType::CollectRocketPuppleRight)) {
        DestroyCollectRocket(isTarget);
    }
    return dying;
}

void EliminateItem::DestroyCollector(bool isTarget) {
    const Ref<EliminateCollectorFold> fold = showGO->GetComponent<EliminateCollectorFold>();
    // With a goal of 3 the index runs 2, 1, 0: the first two items shake the curtain and the third
    // folds it.
    if (lifeIndex > 0) {
        StartItemDestroy(isTarget, false, kDelayDestroyTime);
        PlaySound(EliminateSoundType::CollectorCollectItem);
        return fold->Shake();
    }

    // Busy place holders keep the board from resting while the curtain folds.
    dying = animating = true;
    for (const Ref<EliminateItem>& holder : collector.placeHolders) {
        // A holder that no longer answers to this collector may belong to something else by now,
        // so its flags are not touched.
        if (holder && holder->itemController == this) holder->dying = holder->animating = true;
    }
    fold->StartFold(Bind([this, isTarget] { FinishCollector(isTarget); }));
}

void EliminateItem::FinishCollector(bool isTarget) {
    // The list is emptied before the loop, so nothing that the destruction sets off can find or
    // change it halfway.
    for (const Ref<EliminateItem>& holder : std::exchange(collector.placeHolders, {})) {
        if (!holder || holder->itemController != this) continue;
        holder->dying = holder->animating = false;
        holder->ForceDestroy(-1, -1);
    }
    // The flags were raised just for the fold. They are lowered on holders and collector alike
    // before each is destroyed in the ordinary way.
    dying = animating = false;
    StartItemDestroy(isTarget, false, kDelayDestroyTime);
}

void EliminateItem::DestroyCollectRocket(bool isTarget) {
    if (lifeIndex > 0) {
        EliminateAnimator::Play(collector.rocket->GetComponent<engine::Animator>(), "shake");
        PlaySound(EliminateSoundType::CollectRocketCollect);
        for (const auto& sparks : collector.rocketSparks) sparks->Play();
    } else {
        // Marked before the launch, so a call that comes in during it is turned away by
        // `CollectDestroy`.
        dying = true;
        manager->CollectRocketLaunch(this);
        PlaySound(EliminateSoundType::CollectRocketLaunch);
    }
    StartItemDestroy(isTarget, false, kDelayDestroyTime);
}

}  // namespace core
