#pragma once

#include <string>

#include "core/controller/types.h"
#include "engine/render/texture.h"

namespace core {

/// The board's camera and what lies behind the board.
///
/// During play one baked picture stands in for the background and all the tiles. It is fixed to the camera, so while
/// the camera shakes or the pages slide, the live background and the tiles take over.
class BoardView {
public:
    explicit BoardView(Ref<EliminateManager> manager) : manager(manager) {}

    /// `topInset` is the share of the screen's height that a notch covers.
    static ScreenOffset TopOffset(float aspect, float topInset);
    /// Half the height of the world that the camera must see for the board and the screen around it to fit.
    static float CameraSize(float aspect, float topInset);
    static ScreenOffset ScreenTopOffset();

    /// Switches the camera on. The first call makes it and fits it to the screen.
    Ref<engine::Camera> ShowCamera();
    /// Fits the level's background to the view, and plays the cover that lifts from it.
    void InitialBackground();
    /// Bakes the background together with a page's tiles, and shows that in place of both.
    void ReplaceGridsBackground(Ref<EliminatePage> page);
    /// Goes back to the live background and unmasks the pieces, so that pages can slide.
    void ShowLiveBackground();

    /// Plays the camera's shake for an event, unless that one is playing already.
    void Shake(ScreenShakeArea area, bool isScreenShake, bool isVibrate);
    void ShakeComplete();

    /// Hides all but the cover, and drops the baked pictures.
    void CloseAdvance();
    void HideCover();

    std::string backgroundName = "normal";
    engine::Sprite backgroundSprite;  ///< Wins over the name.

private:
    void CreateBackground();
    void ShowBaked(bool baked);

    Ref<EliminateManager> manager;
    Ref<engine::Camera> camera;
    Ref<Node> backgroundGO;
    Ref<Node> backgroundCover;
    Ref<Node> backgroundStaticGO;
    engine::RenderTexturePtr backgroundGridMaskRenderTexture;  ///< The tiles alone, which also mask the pieces.
    engine::RenderTexturePtr backgroundMergeRenderTexture;
};

}  // namespace core
