// Pieces and effects, out of the pool and back into it.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/board/pool.h"
#include "core/board/resource.h"
#include "core/controller/manager.h"
#include "core/presentation/particle.h"
#include "core/rules/react.h"

namespace core {

// Turns resource names into live nodes and takes them back. Everything fetched here passes through
// GetInstance, which either draws on the pool or makes a fresh copy, and hands the node over
// active. Pieces add a layer: getting and releasing one also moves the current page's count for
// its type, so the two calls must be paired with the same type. Effects hang under effectRoot,
// which exists only while a level is built, and go back to the pool without leaving it.
Ref<Node> EliminateManager::GetInstance(std::string_view name, bool shouldCache) {
    const Ref<Node> source = resources->GetResource(name);
    if (!source) return nullptr;
    const Ref<Node> instance = shouldCache ? pool->GetInstance(source) : Instantiate(source);
    instance->SetActive(true);
    return instance;
}

void EliminateManager::ReleaseInstance(Ref<Node> go, bool hangOnPollRoot) {
    if (!go) return;
    if (hangOnPollRoot) go->SetParent(poolRoot);
    go->SetActive(false);
    pool->ReleaseInstance(go);
}

Ref<Node> EliminateManager::GetItemInstance(std::string_view itemName, ItemType itemType) {
    AddItemCount(itemType);
    const Ref<Node> instance = GetInstance(itemName, true);
    if (const Ref<EliminateItem> item = instance ? instance->GetComponent<EliminateItem>() : nullptr) {
        // A pooled piece may have served before, so its values are put back to those of its
        // template.
        item->RestoreTemplateValues();
    }
    return instance;
}

// Three types are at work: the argument lowers the page's count, the piece's present type picks
// the particle, and its original type is what the destroy counter records. The particle is for
// ordinary pieces that have not popped yet, and it needs parentGrid to be set.
void EliminateManager::ReleaseItemInstance(Ref<Node> itemGO, Ref<EliminateItem> item, ItemType itemType) {
    MinusItemCount(itemType);
    itemGO->SetActive(false);
    if (item) {
        const ItemType type = item->GetItemType();
        if (!IsSpecialPiece(type) && !item->IsPoped() && EnableSyntheticPop(type)) {
            reactions->ShowBaseParticle(EliminateConstant::PARTICLE_MATCH_PROP_POP, item->parentGrid->Position(),
                                        {.syntheticCount = 1, .syntheticType = type});
        }
        item->OnRelease();
        syntheticCounter.AddItemDestroyCount(item->GetOriginItemType(), 1);
    }
    pool->ReleaseInstance(itemGO);
}

void EliminateManager::AddItemCount(ItemType itemType) {
    if (currentPage) currentPage->AddItemCount(itemType);
}

void EliminateManager::MinusItemCount(ItemType itemType) {
    if (currentPage) currentPage->MinusItemCount(itemType);
}

int EliminateManager::GetItemCount(ItemType itemType) const {
    return currentPage ? currentPage->GetItemCount(itemType) : 0;
}

// Gives null when there is no level, because effectRoot is then null.
Ref<Node> EliminateManager::GetEffect(std::string_view effectName, bool shouldActive) {
    const Ref<Node> effect = effectRoot ? GetInstance(effectName, true) : nullptr;
    if (!effect) return nullptr;
    // ReleaseEffect leaves effects under effectRoot, so one that is used again can often skip
    // this.
    if (effect->Parent() != effectRoot) effect->SetParent(effectRoot);
    if (const Ref<EliminateParticle> particle = effect->GetComponent<EliminateParticle>()) {
        effect->SetActive(false);  // Reseeding stops the particles, and only being enabled starts them again.
        particle->ResetRandomSeed();
    }
    // GetInstance has already switched the node on, so this is also what turns it off for a caller
    // who wants to start it later.
    effect->SetActive(shouldActive);
    return effect;
}

void EliminateManager::ReleaseEffect(Ref<Node> effect) {
    ReleaseInstance(effect, false);
}

Ref<EliminateParticle> EliminateManager::ShowBaseParticle(std::string_view effectResName, Vec3 pos, Ref<Node> hook,
                                                          float distance, float oppositeDistance, int syntheticCount,
                                                          ItemType syntheticType, bool rightNowPlay,
                                                          bool showAdditional, int lifeIndex) {
    if (!reactions) return nullptr;
    // The braces fill the options by position, so these values must stay in the order of the
    // fields they set.
    return reactions->ShowBaseParticle(
        effectResName, pos,
        {hook, distance, oppositeDistance, syntheticCount, syntheticType, rightNowPlay, showAdditional, lifeIndex});
}

void EliminateManager::ReleaseAssetBundleAsset(const List<std::string>& names) {
    host.ReleaseAssetBundleAssetFunction(names);
}

}  // namespace core
