/*
 * Puts a new cover picture on the shared blanket material, or does nothing without one.
 */
#include "core/presentation/material_hook.h"

namespace core {

ENGINE_COMPONENT(EliminateMaterialHook);

void EliminateMaterialHook::SetCollectBlanketMaterialCover(engine::Texture texture) {
    if (collectorBlanketMaterial) collectorBlanketMaterial->SetTexture("_CoverTex", std::move(texture));
}

}  // namespace core
