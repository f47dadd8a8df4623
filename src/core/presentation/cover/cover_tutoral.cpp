#include <algorithm>
#include <charconv>
#include <optional>

#include "core/board/animator.h"
#include "core/controller/manager.h"
#include "core/presentation/cover_ui.h"
#include "engine/animation/animator.h"
#include "engine/host/device.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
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

/// What the parts of a bubble cover together, in the bubble's own units around the point that it stands at, however
/// far it has popped in; nothing when no part has a size.
std::optional<engine::Rect> OutlineOf(const Node& bubble) {
    std::optional<engine::Rect> outline;
    for (const Ref<engine::RectTransform>& part : bubble.GetComponentsInChildren<engine::RectTransform>()) {
        const engine::Rect own = part->LocalRect();
        const Ref<Node> node = part->GetNode();
        if (node.Get() == &bubble || own.Size().x <= 0 || own.Size().y <= 0) continue;
        for (const Vec2 corner : {own.min, own.max, Vec2(own.min.x, own.max.y), Vec2(own.max.x, own.min.y)}) {
            const Vec2 point(bubble.InverseTransformPoint(node->TransformPoint(Vec3(corner, 0))));
            if (!outline) outline = engine::Rect{point, point};
            outline = engine::Rect{glm::min(outline->min, point), glm::max(outline->max, point)};
        }
    }
    return outline;
}

/// How far a rectangle must move to come `margin` inside `area` at each edge of `area` that it reaches beyond: not at
/// all along an axis on which it lies inside, and to the middle where it is too big to keep the margin.
Vec2 InwardShift(const engine::Rect& outline, const engine::Rect& area, float margin) {
    Vec2 shift{};
    for (int axis = 0; axis < 2; ++axis) {
        const float below = outline.min[axis] - area.min[axis];
        const float above = area.max[axis] - outline.max[axis];
        if (below >= 0 && above >= 0) continue;
        if (outline.Size()[axis] + 2 * margin > area.Size()[axis]) {
            shift[axis] = area.Center()[axis] - outline.Center()[axis];
        } else {
            shift[axis] = below < 0 ? margin - below : above - margin;
        }
    }
    return shift;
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
    KeepHintOnScreen();
    EliminateAnimator::Play(hint.root->GetComponent<engine::Animator>(), "show");
    hint.changeSizeCountDown = kFramesToFitHint;
}

void EliminateCoverUI::KeepHintOnScreen() {
    const auto& parts = hint.root->Children();
    for (size_t i = 0; i < parts.size(); ++i) parts[i]->SetLocalPosition(hint.partPositions[i]);
    const std::optional<engine::Rect> outline = OutlineOf(*hint.root);
    if (!outline) return;

    // The bubble stays at its point; its parts slide over, in the units that its point has before it pops in.
    const Ref<engine::Canvas> canvas = engine::Canvas::RootOf(*hint.root);
    const Node& frame = *hint.root->Parent();
    const Vec3 point = hint.root->LocalPosition();
    const auto onScreen = [&](Vec2 local) {
        return canvas->WorldToScreen(frame.TransformPoint(point + Vec3(local, 0)));
    };
    const Vec2 pixels = onScreen(Vec2(1)) - onScreen(Vec2(0));
    if (pixels.x <= 0 || pixels.y <= 0) return;
    const engine::Rect seen{onScreen(outline->min), onScreen(outline->max)};
    // As near the edge as the same bubble comes in the middle of a screen of the design size, on its tighter side.
    const float margin =
        std::max(0.0f, engine::Canvas::kReferenceWidth / 2 - std::max(-outline->min.x, outline->max.x));
    const Vec2 shift = InwardShift(seen, engine::Screen::SafeArea(), margin * pixels.x) / pixels;
    if (shift == Vec2(0)) return;
    for (size_t i = 0; i < parts.size(); ++i) parts[i]->SetLocalPosition(hint.partPositions[i] + Vec3(shift, 0));
}

void EliminateCoverUI::FixHintInforPanelSize() {
    if (hint.changeSizeCountDown <= 0 || !hint.root->ActiveSelf()) return;
    --hint.changeSizeCountDown;
    const float textHeight = hint.root->Find("contain")->GetComponent<engine::Text>()->PreferredHeight();
    hint.panel->SetSizeDelta(hint.originPanelSize + Vec2(0, textHeight));
    KeepHintOnScreen();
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
