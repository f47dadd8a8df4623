/*
 * Gives a flying piece a new place in the draw order while keeping the spacing between its
 * sprites, and replays its skeleton's clip.
 */
#include "core/board/item_fly.h"

#include "core/board/spine.h"
#include "engine/animation/skeleton.h"
#include "engine/render/sprite_renderer.h"

namespace core {

ENGINE_COMPONENT(EliminateItemFly);

void EliminateItemFly::SetSortingOrder(int sortingOrder) {
    // Offsets are taken once, before the lines below overwrite the authored orders. Authored at 10
    // and 12, the second sprite stays 2 above: order 100 gives 102.
    if (otherSpriteLayerOffset.empty()) {
        const int authored = baseShowSprite ? baseShowSprite->sortingOrder.Get() : 0;
        for (const auto& sprite : otherShowSprites) otherSpriteLayerOffset.push_back(sprite->sortingOrder - authored);
    }
    if (baseShowSprite) baseShowSprite->sortingOrder = sortingOrder;
    if (baseShowSpine) SetSkeletonOrder(sortingOrder);
    for (int i = 0; i < otherShowSprites.Count(); ++i)
        otherShowSprites[i]->sortingOrder = sortingOrder + otherSpriteLayerOffset[i];
}

void EliminateItemFly::SetSkeletonOrder(int sortingOrder) {
    if (const auto group = baseShowSpine->GetNode()->GetComponent<engine::Sortable>())
        group->sortingOrder = sortingOrder;

    // Read before ClearTracks, so that Play can be given the same clip.
    const int clip = baseShowSpine->CurrentClip(0);
    if (!baseShowSpinePlay || clip < 0) return;
    EliminateSpine::ForceReload(baseShowSpine);
    baseShowSpine->ClearTracks();
    baseShowSpine->Play(0, clip, baseShowSpine->loop);
}

}  // namespace core
