#pragma once

#include "core/prelude.h"
#include "engine/animation/curve.h"

namespace core {

/// The tile behind a cell: a checkerboard fill, a share of the board's outline, and a flash for hits. Whoever lays the
/// tile switches on the parts that its neighbourhood calls for. The tutorial and booster masks are laid with it too.
class EliminateGridBackground : public Component {
public:
    void InitialGridBackground();
    void HideGridStaticPieces() { SetStaticPiecesShown(false); }
    void ShowGridStaticPieces() { SetStaticPiecesShown(true); }
    /// Leaves the quarter pieces as they are.
    void HideAllPieces();
    static void HideOnePieces(Ref<Node> piece);
    /// Starts the flash, or starts it again.
    void ShowGridEffect();

    void Fields(auto& field) {
        field("background", background);
        field("backgroundLeftTop", backgroundLeftTop);
        field("backgroundRightTop", backgroundRightTop);
        field("backgroundLeftBottom", backgroundLeftBottom);
        field("backgroundRightBottom", backgroundRightBottom);
        field("backgroundLeftTopSmall", backgroundLeftTopSmall);
        field("backgroundRightTopSmall", backgroundRightTopSmall);
        field("backgroundLeftBottomSmall", backgroundLeftBottomSmall);
        field("backgroundRightBottomSmall", backgroundRightBottomSmall);
        field("fillDark", fillDark);
        field("fillBright", fillBright);
        field("effect", effect);
        field("edgeRoot", edgeRoot);
        field("leftUp", leftUp);
        field("leftDown", leftDown);
        field("rightUp", rightUp);
        field("rightDown", rightDown);
        field("topLeft", topLeft);
        field("topRight", topRight);
        field("bottomLeft", bottomLeft);
        field("bottomRight", bottomRight);
        field("inTopLeft", inTopLeft);
        field("inTopRight", inTopRight);
        field("inBottomLeft", inBottomLeft);
        field("inBottomRight", inBottomRight);
        field("outTopLeft", outTopLeft);
        field("outTopRight", outTopRight);
        field("outBottomLeft", outBottomLeft);
        field("outBottomRight", outBottomRight);
        field("effectSpeed", effectSpeed);
        field("effectColors", effectColors);
    }

    Ref<Node> background, fillDark, fillBright, effect;
    // The quarters of the tutorial mask, in full and reduced.
    Ref<Node> backgroundLeftTop, backgroundRightTop, backgroundLeftBottom, backgroundRightBottom;
    Ref<Node> backgroundLeftTopSmall, backgroundRightTopSmall, backgroundLeftBottomSmall, backgroundRightBottomSmall;
    // The outline: half edges, concave corners (shown on holes) and convex corners, all under `edgeRoot`.
    Ref<Node> edgeRoot;
    Ref<Node> leftUp, leftDown, rightUp, rightDown, topLeft, topRight, bottomLeft, bottomRight;
    Ref<Node> inTopLeft, inTopRight, inBottomLeft, inBottomRight;
    Ref<Node> outTopLeft, outTopRight, outBottomLeft, outBottomRight;

private:
    void SetStaticPiecesShown(bool shown);
    Routine Flash();

    float effectSpeed = 1;  ///< At 1 the flash lasts a second.
    engine::Gradient effectColors;
    Ref<engine::SpriteRenderer> effectRenderer;
    RoutineHandle bgEffectCoroutine;
};

}  // namespace core
