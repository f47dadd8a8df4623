/*
 * Renders single scene layers through the mask camera into textures that the caller keeps, so that
 * repeated calls reuse them.
 */
#include "core/board/constant.h"
#include "core/board/utility.h"
#include "core/presentation/mask.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"

namespace core::EliminateUtility {

using engine::Camera;
using engine::RenderTexture;
using engine::RenderTexturePtr;

namespace {

void RenderLayer(const Camera& camera, std::string_view layer, RenderTexturePtr& texture) {
    // Made only when there is none; an existing texture keeps its size and is drawn into again.
    if (!texture) texture = RenderTexture::ScreenSized();
    camera.RenderTo(*texture, engine::LayerBit(layer));
}

}  // namespace

void CreateGridsMaskTexture(Ref<Camera>, Ref<Camera> maskCamera, RenderTexturePtr& maskTexture) {
    RenderLayer(*maskCamera, EliminateConstant::LAYER_GRID, maskTexture);
}

void CreateItemMergeTexture(Ref<Camera>, Ref<Camera> maskCamera, RenderTexturePtr& mergeTexture) {
    RenderLayer(*maskCamera, EliminateConstant::LAYER_HOLE, mergeTexture);
}

void CreateTutoralMask(Ref<Camera> maskCamera, RenderTexturePtr& tutoralMask) {
    // The holes go to a texture of their own, because the copy through the material needs a source
    // other than its target.
    RenderTexturePtr holes;
    RenderLayer(*maskCamera, EliminateConstant::LAYER_HOLE, holes);
    if (!tutoralMask) tutoralMask = RenderTexture::ScreenSized();
    // The mask camera's node must carry an `EliminateMask`.
    tutoralMask->CopyFrom(holes, maskCamera->GetNode()->GetComponent<EliminateMask>()->maskMaterial);
}

RenderTexturePtr CreateRenderTexture(int width, int height) {
    return std::make_shared<RenderTexture>(width, height);
}

int CountTextPixelLength(Ref<engine::Text> text) {
    // Rounds to the nearest pixel: 12.4 gives 12, and 12.5 gives 13.
    return static_cast<int>(std::lround(text->PreferredWidth()));
}

}  // namespace core::EliminateUtility
