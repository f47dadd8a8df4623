/*
 * Records the poses and drawing orders of the bowl's parts on the first Initialize and restores
 * them on each call, so that every use starts from the same look.
 */
#include "core/mechanisms/fish/fish_bowl.h"

#include "engine/render/renderer.h"

namespace core {

ENGINE_COMPONENT(EliminateFishBowl);

void EliminateFishBowl::Initialize(int h, int w) {
    if (!isInitialzed) {
        isInitialzed = true;
        for (const Ref<Node>& part : animateFollowers) {
            followerOrigins.push_back({part->LocalPosition(), part->LocalScale(), part->LocalEulerAngles()});
        }
        for (const auto& renderer : renderers) rendererOriginSortingOrders.push_back(renderer->sortingOrder);
    }

    for (int i = 0; i < animateFollowers.Count(); ++i) {
        animateFollowers[i]->SetLocalPosition(followerOrigins[i].position);
        animateFollowers[i]->SetLocalScale(followerOrigins[i].scale);
        animateFollowers[i]->SetLocalEulerAngles(followerOrigins[i].angles);
    }
    // Added to the recorded order, so repeated calls do not pile up: cell (2, 3) gets 1 and its
    // neighbour (2, 4) gets 0.
    for (int i = 0; i < renderers.Count(); ++i)
        renderers[i]->sortingOrder = rendererOriginSortingOrders[i] + (h + w) % 2;
}

}  // namespace core
