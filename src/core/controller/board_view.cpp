/*
 * Shows the level's background in two forms, of which one is active at a time: live nodes, and a
 * quad with a picture baked from them. `ShowCamera` comes first, since background nodes hang from
 * the camera; `InitialBackground` then shows the live form, and `ReplaceGridsBackground` bakes the
 * page and switches to the quad. A shake goes back to the live form until its animation reports
 * the end. `CloseAdvance` drops the textures but keeps the nodes, which the next level uses again.
 */
#include "core/controller/board_view.h"

#include <algorithm>

#include "core/board/animator.h"
#include "core/board/background.h"
#include "core/board/page.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "core/presentation/messager.h"
#include "core/presentation/screen_shake.h"
#include "engine/animation/animator.h"
#include "engine/host/device.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite_renderer.h"

namespace core {
namespace {

using engine::Screen;

// The camera stands this far before the manager's node, and the backgrounds under it as far ahead
// of it, back on the node's plane.
constexpr float kCameraDistance = 100;

constexpr std::string_view kColourAdjustments[] = {"_OffsetRed", "_OffsetGreen", "_OffsetBlue",
                                                   "_MultiRed",  "_MultiGreen",  "_MultiBlue"};

float ScreenAspect() {
    return Screen::Size().x / Screen::Size().y;
}

float ScreenTopInset() {
    // A share of the height: on a screen 2400 high whose safe area ends at 2280, it is 0.05.
    return std::max(0.0f, Screen::Size().y - Screen::SafeArea().max.y) / Screen::Size().y;
}

Ref<Node> Place(Ref<Node> node, Ref<Node> parent, float z) {
    node->SetParent(parent, false);
    node->ResetLocalTransform();
    node->SetLocalPosition({0, 0, z});
    return node;
}

engine::SpriteRenderer& PictureOf(Ref<Node> background) {
    return *background->Find("show")->GetComponent<engine::SpriteRenderer>();
}

void SetGridMask(engine::Texture mask) {
    engine::Material::SetGlobalTexture(EliminateConstant::GRID_MASK_TEXTURE_ID, std::move(mask));
}

}  // namespace

ScreenOffset BoardView::TopOffset(float aspect, float topInset) {
    constexpr float kBoardShare = 0.67f;  // Of the screen's height.
    const float shrunk = std::clamp((kBoardShare - topInset) / kBoardShare, 0.1f, 1.0f);
    // A very tall screen has the room to spare.
    const float need = engine::Clamp01((aspect - 0.4764f) / 0.0436f);
    // An inset of 0.05 gives `shrunk` = 0.62 / 0.67, about 0.925. Aspects from 0.52 up take all of
    // that, 0.4764 and below keep 1, and 0.4982 lies halfway, at about 0.963.
    return {.screenScale = topInset, .gridsScale = (shrunk - 1) * need + 1};
}

float BoardView::CameraSize(float aspect, float topInset) {
    // On tablets and ordinary phones the height decides; on tall phones the board's width does.
    constexpr float kTablet = 0.6725f;
    constexpr float kPhone = 0.53f;
    float size = (1 / aspect - 1.8867924f) * 3.56f + 6.66f;
    // Each test overrides the result before it. With no inset, an aspect of 0.5 gives about 7.06,
    // 0.5625 about 6.82, and 0.75 about 6.92.
    if (aspect > kPhone) size = std::clamp((aspect - kPhone) * 0.7017535f + 6.8f, 6.8f, 6.9f);
    if (aspect > kTablet) size = std::clamp((aspect - kTablet) * 0.30534324f + 6.9f, 6.9f, 7.0f);
    return size / TopOffset(aspect, topInset).gridsScale;
}

ScreenOffset BoardView::ScreenTopOffset() {
    return TopOffset(ScreenAspect(), ScreenTopInset());
}

Ref<engine::Camera> BoardView::ShowCamera() {
    if (!camera) {
        const Ref<Node> node = manager->GetInstance(EliminateConstant::BaseCamera, false);
        camera = node->GetComponent<engine::Camera>();
        camera->orthographicSize = CameraSize(ScreenAspect(), ScreenTopInset());

        const Ref<EliminateMessager> messager = node->GetComponent<EliminateMessager>();
        messager->manager = manager;
        messager->AddOnAnimationDoneEvent(manager->Bind([this] { ShakeComplete(); }));
    }
    // Placed for every level, because the last one may have been closed in the middle of a shake.
    Place(camera->GetNode(), manager->GetNode(), -kCameraDistance)->SetActive(true);
    return camera;
}

void BoardView::CreateBackground() {
    const auto make = [this](std::string_view name) { return manager->GetInstance(name, false); };
    backgroundGO = Place(make(EliminateConstant::LEVEL_BACKGROUND), camera->GetNode(), kCameraDistance);
    // The cover hangs from the manager's node, so unlike the other two it does not move with the
    // camera.
    backgroundCover = Place(make(EliminateConstant::LEVEL_BACKGROUND_COVER), manager->GetNode(), kCameraDistance);
    backgroundCover->GetComponent<EliminateMessager>()->manager = manager;
    backgroundStaticGO = Place(make(EliminateConstant::BACKGROUND_GRIDS_STATIC), camera->GetNode(), kCameraDistance);

    const engine::MaterialPtr& tint = PictureOf(backgroundGO).SharedMaterial();
    for (const std::string_view property : kColourAdjustments) {
        if (!tint || !tint->HasProperty(property)) continue;
        // Written to the cover's own material, so that other users of a shared one keep their
        // colours.
        PictureOf(backgroundCover).OwnMaterial()->SetFloat(property, tint->GetFloat(property));
    }
}

void BoardView::InitialBackground() {
    if (!backgroundGO) CreateBackground();

    const engine::Sprite sprite =
        backgroundSprite ? backgroundSprite
                         : backgroundStaticGO->GetComponent<EliminateBackground>()->BackgroundSprite(backgroundName);
    const Vec2 fit = camera->ViewSize() / sprite.WorldSize();
    for (const Ref<Node>& background : {backgroundGO, backgroundCover}) {
        PictureOf(background).sprite = sprite;
        // The larger ratio fills the view without distortion and crops the rest: for a view of 8
        // by 14, a sprite of 10 by 10 is scaled by 1.4.
        background->SetLocalScale(Vec3(std::max(fit.x, fit.y)));
    }

    backgroundCover->SetActive(true);
    EliminateAnimator::Play(backgroundCover->GetComponent<engine::Animator>(), "show");
    ShowBaked(false);
}

void BoardView::ReplaceGridsBackground(Ref<EliminatePage> page) {
    // Both passes below draw the same layer. The background is off for the first, so the mask
    // holds the cells without it, and on for the second, which makes the picture. The old quad
    // stays off through both, or it could be drawn into them.
    backgroundStaticGO->SetActive(false);
    backgroundGO->SetActive(false);
    EliminateUtility::CreateGridsMaskTexture(camera, manager->maskCamera, backgroundGridMaskRenderTexture);
    backgroundGO->SetActive(true);
    EliminateUtility::CreateGridsMaskTexture(camera, manager->maskCamera, backgroundMergeRenderTexture);
    SetGridMask(backgroundGridMaskRenderTexture);

    const Vec2 size = camera->ViewSize();
    page->SetGridBackground(backgroundGridMaskRenderTexture, size.x, size.y);
    backgroundStaticGO->SetLocalScale(Vec3(size, 0));
    const Ref<engine::MeshRenderer> quad = backgroundStaticGO->GetComponentInChildren<engine::MeshRenderer>(true);
    quad->OwnMaterial()->SetMainTexture(backgroundMergeRenderTexture);

    ShowBaked(true);
    // Comes after both passes, because pieces hidden earlier would be missing from the picture.
    page->HideBackgroundStaticPieces();
}

void BoardView::ShowLiveBackground() {
    SetGridMask(engine::Texture::White());
    ShowBaked(false);
}

void BoardView::Shake(ScreenShakeArea area, bool isScreenShake, bool isVibrate) {
    const Ref<Node> node = camera->GetNode();
    const std::string state =
        node->GetComponent<EliminateScreenShake>()->ShakeName(area, manager->enableVibration, isScreenShake, isVibrate);
    const Ref<engine::Animator> animator = node->GetComponent<engine::Animator>();
    if (state.empty() || animator->CurrentState() == state) return;

    // The live pieces are shown before the animation starts; `ShakeComplete` undoes this when the
    // messager reports the end.
    manager->currentPage->ShowPageGridBackground(true);
    ShowBaked(false);
    EliminateAnimator::Play(animator, state);
}

void BoardView::ShakeComplete() {
    if (!manager->currentPage) return;
    manager->currentPage->ShowPageGridBackground(false);
    // While pages move, the live background stays, because the picture shows a single page at
    // rest.
    if (!manager->isPageMove) ShowBaked(true);
}

void BoardView::CloseAdvance() {
    // White replaces the mask first, so that the global slot no longer holds the texture given up
    // below.
    SetGridMask(engine::Texture::White());
    backgroundGridMaskRenderTexture.reset();
    backgroundMergeRenderTexture.reset();
    // The baked quad stays for the next level, which bakes its own picture before it shows it.
    if (backgroundStaticGO) {
        backgroundStaticGO->GetComponentInChildren<engine::MeshRenderer>(true)->OwnMaterial()->SetMainTexture({});
    }
    if (backgroundGO) backgroundGO->SetActive(false);
    if (camera) camera->GetNode()->SetActive(false);
}

void BoardView::HideCover() {
    if (backgroundCover) backgroundCover->SetActive(false);
}

void BoardView::ShowBaked(bool baked) {
    backgroundStaticGO->SetActive(baked);
    backgroundGO->SetActive(!baked);
}

}  // namespace core
