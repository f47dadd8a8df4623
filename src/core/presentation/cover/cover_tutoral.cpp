#include <charconv>

#include "core/board/animator.h"
#include "core/controller/manager.h"
#include "core/presentation/cover_ui.h"
#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace core {
namespace {

constexpr int kFramesToFitHint = 3;
/// By `EliminateDirection`.
constexpr Array<std::string_view, 5> kHandStates = {"up", "down", "left", "right", "click"};

/// The host's text when `contain` is a number; otherwise `contain` itself.
std::string Resolve(const EliminateManager& manager, std::string_view contain) {
    int id = 0;
    const char* end = contain.data() + contain.size();
    const auto [stop, error] = std::from_chars(contain.data(), end, id);
    return error == std::errc() && stop == end ? manager.GetLocalizationTextByID(id) : std::string(contain);
}

/// Moves a node across the screen, at its own depth.
void MoveTo(Ref<Node> node, const engine::Camera& camera, Vec2 screenPosition) {
    node->SetPosition({Vec2(camera.ScreenToWorldPoint(screenPosition)), node->Position().z});
}

}  // namespace

Ref<Node> EliminateCoverUI::ScreenParts::Choose(bool isTarget, bool isInteraction, PropType propType) const {
    if (isTarget) return target;
    if (isInteraction) return interaction;
    return propType == PropType::None ? otherwise : props[static_cast<int>(propType)];
}

void EliminateCoverUI::ShowTutoral(std::string_view contain, Vec2 screenPosition, engine::RenderTexturePtr mask) {
    ShowHint(Resolve(*manager, contain), screenPosition);
    tutoralMask->OwnMaterial()->SetMainTexture(std::move(mask));
    tutoralMask->GetNode()->SetActive(true);
}

void EliminateCoverUI::ShowTutoral(std::string_view contain, Vec2 screenPosition) {
    ShowHint(Resolve(*manager, contain), screenPosition);
    tutoralMask->GetNode()->SetActive(false);
}

void EliminateCoverUI::ShowHint(const std::string& text, Vec2 screenPosition) {
    hint.root->SetActive(!text.empty());
    if (text.empty()) return;
    MoveTo(hint.root, *coverCamera, screenPosition);
    for (const auto& contain : hint.contains) contain->text = text;
    EliminateAnimator::Play(hint.root->GetComponent<engine::Animator>(), "show");
    hint.changeSizeCountDown = kFramesToFitHint;
}

void EliminateCoverUI::FixHintInforPanelSize() {
    if (hint.changeSizeCountDown <= 0 || !hint.root->ActiveSelf()) return;
    --hint.changeSizeCountDown;
    const float textHeight = hint.root->Find("contain")->GetComponent<engine::Text>()->PreferredHeight();
    hint.panel->SetSizeDelta(hint.originPanelSize + Vec2(0, textHeight));
}

void EliminateCoverUI::OnRelease() {
    if (tutoralMask) tutoralMask->OwnMaterial()->SetMainTexture({});
    propMask.texture.reset();
    if (!propMask.root) return;
    if (const Ref<Node> shade = propMask.root->Find("propMaskCanvas/propMask")) {
        shade->GetComponent<engine::Graphic>()->OwnMaterial()->SetMainTexture({});
    }
}

void EliminateCoverUI::HideTutoral() {
    tutoralMask->GetNode()->SetActive(false);
    hint.root->SetActive(false);
}

void EliminateCoverUI::ShowHand(Vec2 handScreenPosition, EliminateDirection moveDir) {
    MoveTo(handHook, *coverCamera, handScreenPosition);
    handHook->SetActive(true);
    EliminateAnimator::Play(handAnimator, kHandStates[static_cast<int>(moveDir)]);
}

void EliminateCoverUI::ShowTutoralArrow(bool isTarget, bool isInteraction, PropType propType) {
    const Ref<Node> marker = arrowPositions.Choose(isTarget, isInteraction, propType);
    tutoralArrow->SetPosition(marker->Position());
    tutoralArrow->SetEulerAngles(marker->EulerAngles());
    tutoralArrow->SetActive(true);
}

void EliminateCoverUI::HideHandAndArrow() {
    handHook->SetActive(false);
    tutoralArrow->SetActive(false);
}

void EliminateCoverUI::ShowTutoralUIHole(bool isTarget, bool isInteraction, PropType propType) {
    HideTutoralUIHole();
    holes.Choose(isTarget, isInteraction, propType)->SetActive(true);
}

void EliminateCoverUI::HideTutoralUIHole() {
    for (const auto& hole : {holes.target, holes.interaction, holes.otherwise}) hole->SetActive(false);
    for (const auto& hole : holes.props) hole->SetActive(false);
}

}  // namespace core
