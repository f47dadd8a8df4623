/*
 * Switches the parts of a cell's tile on and off and runs its hit flash, which needs the renderer
 * that `InitialGridBackground` finds first.
 */
#include "core/board/grid_background.h"

#include "engine/render/sprite_renderer.h"

namespace core {

ENGINE_COMPONENT(EliminateGridBackground);

void EliminateGridBackground::InitialGridBackground() {
    effectRenderer = effect->GetComponent<engine::SpriteRenderer>();
    effectRenderer->SetEnabled(false);
}

void EliminateGridBackground::SetStaticPiecesShown(bool shown) {
    edgeRoot->SetActive(shown);
    // Only the renderers are switched here, so which fill is active, dark or bright, survives
    // hiding and showing.
    for (const Ref<Node>& part : {fillDark, fillBright, background}) {
        if (const auto renderer = part->GetComponent<engine::Renderer>()) renderer->SetEnabled(shown);
    }
}

void EliminateGridBackground::HideAllPieces() {
    for (const Ref<Node>& part :
         {background, fillDark,     fillBright,    effect,     edgeRoot,    leftUp,        leftDown,
          rightUp,    rightDown,    topLeft,       topRight,   bottomLeft,  bottomRight,   inTopLeft,
          inTopRight, inBottomLeft, inBottomRight, outTopLeft, outTopRight, outBottomLeft, outBottomRight})
        HideOnePieces(part);
}

void EliminateGridBackground::HideOnePieces(Ref<Node> piece) {
    if (piece) piece->SetActive(false);
}

void EliminateGridBackground::ShowGridEffect() {
    // An older flash left running would switch the renderer off in the middle of the new one.
    bgEffectCoroutine.Stop();
    bgEffectCoroutine = Start(Flash());
}

Routine EliminateGridBackground::Flash() {
    effectRenderer->SetEnabled(true);
    // At speed 2 a frame of 0.125 s adds 0.25, so the flash takes four frames, half a second.
    for (float progress = 0; progress < 1; progress += Time::Delta() * effectSpeed) {
        effectRenderer->color = effectColors.Evaluate(progress);
        co_await NextFrame();
    }
    effectRenderer->color = effectColors.Evaluate(1);
    effectRenderer->SetEnabled(false);
}

}  // namespace core
