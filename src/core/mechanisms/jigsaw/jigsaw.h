#pragma once

#include <memory>
#include <utility>

#include "core/board/table.h"
#include "engine/animation/curve.h"
#include "engine/render/material.h"

namespace core {

struct EliminateItemData;

/// The jigsaws of one page. Each covers a rectangle of cells and gets one piece for every jigsaw box that dies; when
/// it is full it lights up, goes, and frees its cells.
class EliminateJigsaw : public Component {
public:
    void Initialize(Ref<EliminateManager> manager, Ref<EliminatePage> page);
    void InitializeOneJigsaw(const EliminateItemData& jigsawData, const GridTable& grids);
    /// Fixes the order in which they are filled, heaviest first, and covers their cells. Call it after the last one.
    void SortJigsaws();

    /// Sends a piece from a dying box to the first jigsaw that lacks one.
    void CollectOneJigsawPiece(Ref<EliminateItem> jigsawItem);
    /// The pieces that have not been sent yet.
    int GetJigsawLeftCount() const;
    /// Whether a piece has flown or a jigsaw has been finishing since the last call.
    bool IsSomethingFlying() { return std::exchange(somethingFlying, false); }

    void Fields(auto& field) {
        field("itemLayer", itemLayer);
        field("decal", decal);
        field("pieceWithDecalMat", pieceWithDecalMat);
        field("panel", panel);
        field("pieceLeftTop", pieceLeftTop);
        field("pieceTop", pieceTop);
        field("pieceRightTop", pieceRightTop);
        field("pieceLeft", pieceLeft);
        field("pieceCenter", pieceCenter);
        field("pieceRight", pieceRight);
        field("pieceLeftBottom", pieceLeftBottom);
        field("pieceBottom", pieceBottom);
        field("pieceRightBottom", pieceRightBottom);
        field("panelSizeAdd", panelSizeAdd);
        field("panelSizeStep", panelSizeStep);
        field("panelPositionOffset", panelPositionOffset);
        field("animaTime", animaTime);
        field("animaPanelHideDelay", animaPanelHideDelay);
        field("animaPieceCurve", animaPieceCurve);
        field("animaShadowCurve", animaShadowCurve);
        field("animaLightCurve", animaLightCurve);
        field("animaSizeCurve", animaSizeCurve);
    }

private:
    enum class PieceState { Empty, Lock, Fill };

    struct Piece {
        Ref<EliminateGrid> grid;
        Ref<Node> node;
        Ref<engine::SpriteRenderer> picture;
        Ref<engine::SpriteRenderer> shadow;
        Ref<engine::SpriteRenderer> light;
        PieceState state = PieceState::Empty;
    };

    /// One jigsaw.
    struct Group {
        int weight = 0;
        Ref<Node> root;
        Ref<Node> pieceRoot;
        Ref<Node> panel;
        List<Piece> pieces;
        List<Ref<EliminateItem>> placeHolders;
        int leftCount = 0;  ///< Pieces not yet sent; -1 once all have landed.
    };
    using GroupPtr = std::shared_ptr<Group>;

    void TakeDecalPicture();
    void CreatePanel(Group& group, int width, int height) const;
    void CreatePieces(Group& group, Cell topLeft, Cell bottomRight, const GridTable& grids) const;
    void CreatePlaceHolder(Ref<EliminateGrid> grid, Group& group) const;

    void FlyPiece(const GroupPtr& group, int index, Ref<EliminateGrid> from);
    void LandPiece(const GroupPtr& group, int index);
    /// Runs on the level controller, and so may outlive `jigsaw`.
    static Routine JigsawPanelDestroy(Ref<EliminateJigsaw> jigsaw, GroupPtr group);
    void ShowFinish(const Group& group, float progress) const;
    void HidePanel(const Group& group) const;

    EliminateLayer itemLayer = EliminateLayer::Up1;  ///< Of the place holders.
    Ref<Node> decal;                                 ///< The pattern that the pieces add up to, drawn once.
    engine::MaterialPtr pieceWithDecalMat;
    Ref<Node> panel;
    Ref<Node> pieceLeftTop, pieceTop, pieceRightTop;
    Ref<Node> pieceLeft, pieceCenter, pieceRight;
    Ref<Node> pieceLeftBottom, pieceBottom, pieceRightBottom;
    Vec2 panelSizeAdd{0.08f, 0.08f};
    Vec2 panelSizeStep{0.76f, 0.76f};
    Vec2 panelPositionOffset{0, -0.01f};

    // The finish. The curves run from 0 to 1, and give three opacities and a scale.
    float animaTime = 3;
    float animaPanelHideDelay = 0.8f;
    engine::Curve animaPieceCurve, animaShadowCurve, animaLightCurve, animaSizeCurve;

    Ref<EliminateManager> manager;
    Ref<EliminatePage> page;
    std::shared_ptr<engine::RenderTexture> decalTexture;
    List<GroupPtr> groupList;
    bool somethingFlying = false;
};

}  // namespace core
