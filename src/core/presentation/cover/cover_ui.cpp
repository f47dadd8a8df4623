/*
 * Sets up the hint bubble for a page, shows the win banner and the tap-to-continue text, and flies
 * pieces from the basket to the board. ShowBasket stores the destination cells and sets the
 * animator going; OnBasketShowDone then starts MovePropToGrid, which reads those cells, moves the
 * pieces and hands the cells to the manager. Banner, text and flight all go through `manager`, so
 * InitialCoverUI or ShowBasket has to set it first.
 */
#include "core/presentation/cover_ui.h"

#include "core/board/grid.h"
#include "core/controller/manager.h"
#include "core/presentation/sound_type.h"
#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace core {

ENGINE_COMPONENT(EliminateCoverUI);

void EliminateCoverUI::InitialCoverUI(Ref<EliminateManager> owner) {
    manager = owner;
    // Only once: on a later page the bubble has already grown around a text.
    if (!hint.panel) {
        hint.panel = hint.root->Find("panel")->GetComponent<engine::RectTransform>();
        hint.originPanelSize = hint.panel->SizeDelta();
        // KeepHintOnScreen pairs these positions with the root's children by index, so the order
        // must match.
        for (const auto& part : hint.root->Children()) hint.partPositions.push_back(part->LocalPosition());
    }
    SetPropHintTexts();
}

void EliminateCoverUI::PlayLevelCompleteAnimation(LevelDifficulty) {
    levelCompleteGO->SetActive(true);
    manager->PlaySound(SoundType::PromptBannerDownShow, Vec3(0), false, 0);
    const float bottom = manager->GetScreenCornerPosition(EliminateSceneCorner::BottomLeft).y;
    manager->ShowBaseParticle(EliminateConstant::PARTICLE_UI_FIREWORKS, {0, bottom, 0});
}

void EliminateCoverUI::OnLevelCompleteAnimaDone() {
    levelCompleteGO->SetActive(false);
}

void EliminateCoverUI::PlayTapToContinue() {
    if (!manager->tapToContinueEnable || !manager->tapToContinueShow) return;
    tapToContinueGO->Find("Text")->GetComponent<engine::Text>()->text =
        manager->GetLocalizationTextByID(tapToContinueLanguageID);
    tapToContinueGO->SetActive(true);
}

void EliminateCoverUI::HideTapToContinue() {
    tapToContinueGO->SetActive(false);
}

void EliminateCoverUI::ShowBasket(Ref<EliminateManager> owner, bool shouldDelay, Ref<EliminateGrid> missleGrid,
                                  Ref<EliminateGrid> bombGrid, Ref<EliminateGrid> exchangeGrid) {
    manager = owner;
    basket.grids = {missleGrid, bombGrid, exchangeGrid};
    int count = 0;
    for (int i = 0; i < basket.pieces.Count(); ++i) {
        basket.pieces[i]->SetActive(static_cast<bool>(basket.grids[i]));
        // The last filled slot plus one, not the number of cells: with only `exchangeGrid` given,
        // `count` is 3.
        if (basket.grids[i]) count = i + 1;
    }
    basket.root->SetActive(true);
    const auto animator = basket.root->GetComponent<engine::Animator>();
    animator->SetInteger("count", count);
    animator->SetBool("delay", shouldDelay);
}

void EliminateCoverUI::OnBasketShowDone() {
    Start(MovePropToGrid());
}

Routine EliminateCoverUI::MovePropToGrid() {
    struct Flight {
        Ref<Node> piece;
        Vec3 from;
        Vec3 to;
    };
    constexpr float kAcceleration = 0.2f;

    List<Flight> flights;
    for (int i = 0; i < basket.pieces.Count(); ++i) {
        if (!basket.grids[i]) continue;
        const Ref<Node> piece = basket.pieces[i];
        // Start and end are fixed here in cover space, so the flight ignores later movement of the
        // cells.
        flights.push_back({piece, piece->Position(), MainToCoverPosition(basket.grids[i]->Position())});
    }
    // The speed gains 0.2 each frame, so the pieces accelerate: with steady frames of 0.02 s,
    // `rate` passes 1 after 22 frames.
    for (float rate = 0, speed = 0; rate < 1;) {
        for (const Flight& flight : flights) flight.piece->SetPosition(engine::Lerp(flight.from, flight.to, rate));
        speed += kAcceleration;
        rate += Time::Delta() * speed;
        co_await NextFrame();
    }
    // The loop ends without drawing a `rate` of 1 or more, so the pieces are put exactly on their
    // cells here.
    for (const Flight& flight : flights) flight.piece->SetPosition(flight.to);
    basket.root->SetActive(false);
    manager->BasketPropToGrid(basket.grids[0], basket.grids[1], basket.grids[2]);
    manager->enableInteraction = true;
}

// The two cameras share only the screen, so the point goes through screen coordinates.
Vec3 EliminateCoverUI::MainToCoverPosition(Vec3 position) const {
    return coverCamera->ScreenToWorldPoint(manager->baseCamera->WorldToScreenPoint(position));
}

}  // namespace core
