/*
 * Gives the materials of the effect's renderers a texture as their `_MaskTex`; the tile class is
 * just registered here.
 */
#include "core/mechanisms/regions/under_water.h"

#include "engine/render/renderer.h"

namespace core {

ENGINE_COMPONENT(EliminateUnderWaterShow);
ENGINE_COMPONENT(EliminateUnderWaterEffect);

void EliminateUnderWaterEffect::UpdateScreenTexture(const engine::Texture& texture) {
    // The list is filled once and kept; while it is empty, a call searches again.
    if (particleRenderers.empty()) {
        if (const Ref<Node> effect = OwnNode().Find("effect")) {
            particleRenderers = effect->GetComponentsInChildren<engine::Renderer>(true);
        }
    }
    for (const Ref<engine::Renderer>& renderer : particleRenderers) {
        if (const engine::MaterialPtr& material = renderer->SharedMaterial()) material->SetTexture("_MaskTex", texture);
    }
}

}  // namespace core
