/*
 * Runs a guide as a list of steps inside one window. The window arms the step at _next; the step
 * looks up its controls by node name in the guided form, marks them with a cut-out, arrows or
 * copies, and waits for a press or a message, while the popup step leaves the waiting to another
 * form. When a step is done it calls back into the window, which hides it, pauses and arms the
 * next one. After the last step the window runs the guide's action and closes itself. A step hides
 * while a higher form covers the guided one.
 */
#include "meta/home/guide_window.h"

#include <cmath>

#include "app/ui/dialogs/holds.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "meta/levelflow/screens/level_arrow_ui_form.h"

namespace meta::home {

ENGINE_COMPONENT(GuideWindow);
ENGINE_COMPONENT(GuideItem);
ENGINE_COMPONENT(GuideItemCircle);
ENGINE_COMPONENT(GuideItemRectangle);
ENGINE_COMPONENT(GuideItemPopup);
ENGINE_COMPONENT(Arrows);

namespace {

// The cut-out materials' properties.
constexpr const char* kCenter = "_Center";
constexpr const char* kCircleDiameter = "_CircleDiameter";
constexpr const char* kSliderBorder = "_SliderBorder";
constexpr const char* kRectWidth = "_RectWidth";
constexpr const char* kRectHeight = "_RectHeight";
/// The overlay's own size, by which the shaders turn a point of the picture into the step's coordinates.
constexpr const char* kOverlaySize = "_Size";

engine::Vec2 SizeOf(const engine::Node& node) {
    const auto rect = node.GetComponent<engine::RectTransform>();
    return rect ? rect->LocalRect().Size() : engine::Vec2{};
}

/// Gives the overlay its own copy of `material`, sized to the overlay.
engine::Material* DressOverlay(const engine::Ref<engine::Image>& overlay, const engine::MaterialPtr& material) {
    if (!overlay) return nullptr;
    if (material) overlay->SetMaterial(material);
    // An overlay without any material yields null, so callers test the result before they set a
    // property.
    engine::Material* own = overlay->SharedMaterial() ? overlay->OwnMaterial().get() : nullptr;
    if (own) {
        const engine::Vec2 size = SizeOf(*overlay->GetNode());
        own->SetVector(kOverlaySize, {size.x, size.y, 0, 0});
    }
    return own;
}

/// The scale that makes `copy` look as large as `target`, axis by axis.
engine::Vec3 MatchingScale(const engine::Node& target, const engine::Node& copy) {
    const engine::Vec3 world = target.WorldScale(), local = copy.LocalScale(), own = copy.WorldScale();
    // The local scale is multiplied by the ratio of the world scales: target 2, copy 1 locally and
    // 0.5 in the world gives 2 * 1 / 0.5 = 4. An axis with world scale 0 keeps its local scale,
    // which avoids a division by zero.
    auto axis = [](float t, float l, float o) { return o == 0 ? l : t * l / o; };
    return {axis(world.x, local.x, own.x), axis(world.y, local.y, own.y), axis(world.z, local.z, own.z)};
}

}  // namespace

// -- a step --

engine::Ref<app::BaseUIForm> GuideItem::GuideWindow() const {
    return app::UIMgr::GetInstance()->GetCurrentShowUIForm(_GuideWindowName);
}

engine::Vec3 GuideItem::PositionOf(const engine::Node& control) const {
    const engine::Vec2 at = app::CoordinateTransformation::CalPositionAt(control, *GetNode());
    return {at.x, at.y, 0};
}

void GuideItem::FindTargets(const std::vector<std::string>& names, const std::string& mask, const std::string& reverse) {
    const engine::Ref<app::BaseUIForm> form = GuideWindow();
    if (!form) return;
    std::function<void(engine::Node&)> visit = [&](engine::Node& node) {
        const std::string& name = node.Name();
        // The walk goes depth first and the first node of a listed name wins, since a name already
        // in the map is left alone. The mask and reverse names below have no such test, so for
        // them the last match wins.
        if (std::ranges::find(names, name) != names.end() && !_Tagrget.Contains(name)) _Tagrget[name] = &node;
        if (!mask.empty() && name == mask) _MaskTagrget = &node;
        if (!reverse.empty() && name == reverse) _ReverseCutoutTagrget = &node;
        for (const auto& child : node.Children()) visit(*child);
    };
    for (const auto& child : form->GetNode()->Children()) visit(*child);
}

// The action is ignored here. The circle step stores its own in _Action beforehand and passes
// null.
void GuideItem::EnableGuideStep(Action, const GuideRow& sheet) {
    _GuideSheet = sheet;
    Arm();
}

void GuideItem::Arm() {
    armed = true;
    // Such a step goes on by message alone, so no button is bound. The listener is removed before
    // it is added, which keeps a step armed twice from hearing the message twice.
    if (_CancelNextStep) {
        RemoveMessage(kNextMessage, app::Listen(this, &GuideItem::MessageNext).key);
        ReceiveMessage(kNextMessage, app::Listen(this, &GuideItem::MessageNext));
        return;
    }
    // A step armed again (its window shown again at the same step) binds once, not twice.
    const app::ObjectHandler event = app::Handle(this, &GuideItem::Event);
    // With copies in use the originals stay unbound, because CopyTargets has put the handler on
    // the copies.
    if (!_Copy)
        for (const auto& [name, target] : _Tagrget) {
            if (!target) continue;
            RemoveButtonObjectEvent(target, event.key);
            RigisterButtonObjectEvent2(target, event);
        }
    if (_clickNext) {
        RemoveButtonObjectEvent(GetNode(), event.key);
        RigisterButtonObjectEvent2(GetNode(), event);
    }
}

void GuideItem::Next() {
    // Several controls and the step's own node may all lead here. The flag lets only the first of
    // them through, so one step cannot advance the window twice.
    if (!armed) return;
    armed = false;
    const app::ListenerKey key = app::Handle(this, &GuideItem::Event).key;
    for (const auto& [name, target] : _Tagrget)
        if (target) RemoveButtonObjectEvent(target, key);
    if (_clickNext) RemoveButtonObjectEvent(GetNode(), key);
    // Taken first: the callback may arm this step again.
    const Action action = _Action;
    if (action) action();
}

void GuideItem::Event(engine::Ref<engine::Node>) { Next(); }

void GuideItem::MessageNext() {
    RemoveMessage(kNextMessage, app::Listen(this, &GuideItem::MessageNext).key);
    Next();
}

bool GuideItem::Covered() const {
    const engine::Ref<app::BaseUIForm> form = GuideWindow();
    if (!form) return false;
    const engine::Ref<app::UIMgr> manager = app::UIMgr::GetInstance();
    for (const std::string& name : manager->CurrentShowUIFormNames()) {
        const engine::Ref<app::BaseUIForm> other = manager->GetCurrentShowUIForm(name);
        // Fixed forms never count as cover. Of the others, only an active one with a strictly
        // higher order does: over a guided form of order 10, an order of 11 covers and another 10
        // does not.
        if (!other || other == form || other->CurrentUIType().UIForms_Type == app::UIFormType::Fixed) continue;
        if (other->SortingOrder() > form->SortingOrder() && other->GetNode()->ActiveInHierarchy()) return true;
    }
    return false;
}

// Hides through the canvas group and leaves the node active. GuideWindow::OnClose depends on that,
// as it looks for a step that is both active and standing aside.
void GuideItem::StandAside(bool aside) {
    standingAside = aside;
    engine::Ref<engine::CanvasGroup> group = GetNode()->GetComponent<engine::CanvasGroup>();
    if (!group) group = GetNode()->AddComponent<engine::CanvasGroup>();
    group->alpha = aside ? 0.0f : 1.0f;
    group->blocksRaycasts = !aside;
}

// Checks at once, so that a step enabled beneath a covering form does not show until the next
// LateUpdate.
void GuideItem::OnEnable() { LateUpdate(); }

void GuideItem::LateUpdate() {
    // Acts only when the answer changes, so the group is not looked up and written on every call.
    if (Covered() != standingAside) StandAside(!standingAside);
}

// False lets a touch fall through the overlay to the real control beneath it; anywhere else the
// overlay takes the touch. With copies the answer is true everywhere, since the copies lie on the
// overlay and the originals must not be reached.
bool GuideItem::IsRaycastLocationValid(engine::Vec2 sp) const {
    if (_Copy) return true;
    for (const auto& [name, target] : _Tagrget)
        if (target && engine::Pointer::ScreenRect(*target).Contains(sp)) return false;
    return true;
}

// -- the round cut-out --

void GuideItemCircle::PlaceHint(engine::Node& hint, engine::Vec3 hole) const {
    // Under the hole, with the hand reaching up into it; a hole too low for that, such as a play button at the
    // foot of a short screen, has its hint above it and the hand reaching down.
    const float height = SizeOf(hint).y;
    // The hint is centred one height below the hole and needs half a height more. With a hint 200
    // high in a step 1000 high, a hole at -200 just fits (-200 - 300 = -500) and puts the hint at
    // -400; a hole at -201 sends it above, to -1.
    const bool fitsBelow = hole.y - height * 1.5f >= -SizeOf(OwnNode()).y * 0.5f;
    hint.SetLocalPosition({hole.x, fitsBelow ? hole.y - height : hole.y + height, 0});
    // The words slide sideways to stay on the screen when the hole lies near its edge, such as the play button at
    // the left of the pre-level form; the hand stays on the hole.
    if (const engine::Ref<engine::Node> words = hint.Find("words")) {
        const float room = (SizeOf(OwnNode()).x - SizeOf(*words).x) * 0.5f;
        // In a step 1000 wide, words 600 wide have room 200, so a hole at -350 gives centre -200.
        // The words are children of the hint, which sits on the hole, so their local x becomes
        // -200 + 350 = 150. Words wider than the step are centred on it.
        const float centre = room > 0 ? std::clamp(hole.x, -room, room) : 0.0f;
        const engine::Vec3 at = words->LocalPosition();
        words->SetLocalPosition({centre - hole.x, at.y, at.z});
    }
    if (const engine::Ref<engine::Node> hand = hint.Find("hand")) {
        const engine::Vec3 reach = hand->LocalPosition();
        // Working from the absolute value makes the result independent of an earlier placement: a
        // hand already turned down is not flipped back when the hint is placed above again.
        const float up = std::abs(reach.y);
        hand->SetLocalPosition({reach.x, fitsBelow ? up : -up, reach.z});
        const engine::Vec3 scale = hand->LocalScale();
        hand->SetLocalScale({scale.x, fitsBelow ? std::abs(scale.y) : -std::abs(scale.y), scale.z});
    }
}

void GuideItemCircle::EnableGuideStep(Action action, const GuideRow& sheet) {
    _Action = std::move(action);
    engine::Material* material = DressOverlay(_Mask, _CircleMaterial);
    if (material) {
        material->SetFloat(kCircleDiameter, _CircleDiameter);
        material->SetFloat(kSliderBorder, _CircleFadeBorder);
    }
    if (GuideWindow()) {
        FindTargets(_GuideGameObj, _GuideMask, {});
        // Without the mask control the hole's centre and the hint keep their places, but the step
        // is still armed below.
        if (_MaskTagrget) {
            const engine::Vec3 at = PositionOf(*_MaskTagrget);
            if (material) material->SetVector(kCenter, {at.x, at.y, 0, 0});
            if (_Text) PlaceHint(*_Text, at);
        }
    }
    GuideItem::EnableGuideStep(nullptr, sheet);
}

// -- the rectangular cut-out --

void GuideItemRectangle::EnableGuideStep(Action action, const GuideRow& sheet) {
    // The blocker stays up while the overlay fades in. Each way out of the fade must close it:
    // Reveal does, and so does the completion callback when the step is gone.
    app::OccludeUIForm::Show(kBlockerName);
    _Action = std::move(action);
    _GuideSheet = sheet;
    engine::Material* material = DressOverlay(_Mask, _RectMaterial);
    if (GuideWindow()) {
        if (material) {
            // The hole starts with no size, so the overlay fades in whole; PlaceArrowsAndCutOut
            // opens it afterwards.
            material->SetVector(kCenter, {0, 0, 0, 0});
            for (const char* property : {kRectWidth, kRectHeight, kSliderBorder}) material->SetFloat(property, 0);
        }
        FindTargets(_GuideGameObj, _GuideMask, _ReverseCutoutPos);
    }
    // With no overlay there is nothing to fade, and Reveal follows directly, which also closes the
    // blocker.
    if (!_Mask) return Reveal();
    // The overlay's own alpha is kept as the end of the fade before the colour is set to
    // transparent.
    const float alpha = _Mask->color->a;
    _Mask->color = _Mask->color->WithAlpha(0);
    const engine::Ref<engine::Image> overlay = _Mask;
    const engine::Ref<GuideItemRectangle> self = this;
    const auto sequence = app::SequenceAnimation::New();
    sequence->Append(app::ToolsAnimation::DO(
        GetNode(), [overlay](float value) { if (overlay) overlay->color = overlay->color->WithAlpha(value); }, 0, alpha, kFadeSeconds));
    sequence->OnComplete([self] {
        // A window closed while its overlay faded in still lets go of the blocker.
        if (!self) return app::OccludeUIForm::Close(kBlockerName);
        self->Reveal();
    });
    _sequenceAnimation = sequence;
}

void GuideItemRectangle::Reveal() {
    app::OccludeUIForm::Close(kBlockerName);
    if (_Copy) CopyTargets();
    if (GuideWindow()) PlaceArrowsAndCutOut();
    if (_ReverseCutoutTagrget) LayCutOutPictures();
    // Arming comes last. The copies already carry their handler by now, but Next ignores a press
    // until the step is armed.
    Arm();
}

void GuideItemRectangle::CopyTargets() {
    if (!_Mask) return;
    const engine::Ref<engine::Node> overlay = _Mask->GetNode();
    for (const auto& [name, target] : _Tagrget) {
        if (!target) continue;
        const engine::Ref<engine::Node> copy = engine::Instantiate(target, overlay);
        // The scale can only be matched once the copy hangs under the overlay, because its world
        // scale depends on that parent.
        copy->SetLocalScale(MatchingScale(*target, *copy));
        copy->SetLocalPosition(PositionOf(*target));
        // Each copy goes in front of the children already there, so copying A and then B leaves
        // the order B, A, followed by the overlay's other children.
        copy->SetSiblingIndex(0);
        if (!_CancelNextStep) {
            const auto from = target->GetComponentsInChildren<app::EventTriggerListener>(true);
            const auto to = copy->GetComponentsInChildren<app::EventTriggerListener>(true);
            for (std::size_t index = 0; index < to.size(); ++index) {
                // The listeners of copy and original are paired by index. The assignment must
                // precede the addition, or it would wipe out the step's own handler; in this order
                // a press does what the original does and then ends the step.
                if (index < from.size()) to[index]->onClick = from[index]->onClick;
                to[index]->onClick += app::Handle(static_cast<GuideItem*>(this), &GuideItem::Event);
            }
        }
        const auto texts = target->GetComponentsInChildren<engine::Text>(true);
        const auto copied = copy->GetComponentsInChildren<engine::Text>(true);
        for (std::size_t index = 0; index < copied.size() && index < texts.size(); ++index)
            copied[index]->text = texts[index]->text;
        _CopyList.push_back(copy);
    }
}

void GuideItemRectangle::PlaceArrowsAndCutOut() {
    for (const ArrowParent& arrow : _ArrowParent) {
        if (!arrow.arrow) continue;
        const engine::Ref<engine::Node>* target = _Tagrget.Find(arrow.guideGameObj);
        if (!target || !*target) {
            // An arrow whose control was not found is hidden, so that it does not point at an
            // empty place.
            arrow.arrow->SetActive(false);
            continue;
        }
        const engine::Vec3 at = PositionOf(**target);
        // The place is set before the arrow is activated, because Arrows::OnEnable takes the
        // position it finds as the middle of its swing. The offset's z is used as it is, not
        // added.
        arrow.arrow->SetLocalPosition({at.x + arrow.offset.x, at.y + arrow.offset.y, arrow.offset.z});
        arrow.arrow->SetActive(true);
    }
    engine::Material* material = _Mask && _Mask->SharedMaterial() ? _Mask->OwnMaterial().get() : nullptr;
    if (_MaskTagrget && EnableGroupOne && material) {
        const engine::Vec3 at = PositionOf(*_MaskTagrget);
        material->SetVector(kCenter, {at.x, at.y, 0, 0});
        if (_RectAutomatic) {
            const engine::Vec2 size = app::CoordinateTransformation::Distance(*_MaskTagrget, *GetNode());
            // Half the control's size less the fade border: 300 by 120 with a border of 10 gives
            // 140 and 50.
            material->SetFloat(kRectWidth, size.x / 2 - _RectFadeBorder);
            material->SetFloat(kRectHeight, size.y / 2 - _RectFadeBorder);
        } else {
            // The set sizes go in as they are, neither halved nor reduced by the border, unlike
            // the measured ones.
            material->SetFloat(kRectWidth, _RectWidth);
            material->SetFloat(kRectHeight, _RectHeight);
        }
        material->SetFloat(kSliderBorder, _RectFadeBorder);
    }
    if (_Text) _Text->SetActive(true);
}

void GuideItemRectangle::LayCutOutPictures() {
    const engine::Vec3 at = PositionOf(*_ReverseCutoutTagrget);
    // The scale is worked out from the first picture and given to both; without the first, the
    // second gets scale 1. The caller has checked that the control exists.
    const engine::Vec3 scale = _MaskImage ? MatchingScale(*_ReverseCutoutTagrget, *_MaskImage) : engine::Vec3(1);
    for (const auto& picture : {_MaskImage, _MaskImage2}) {
        if (!picture) continue;
        picture->SetActive(true);
        picture->SetLocalPosition(at);
        picture->SetLocalScale(scale);
    }
}

// -- the gift popup --

void GuideItemPopup::EnableGuideStep(Action action, const GuideRow& sheet) {
    _GuideSheet = sheet;
    const auto popup = app::UIMgr::GetInstance()->ShowUIForms<levelflow::LevelArrowUIForm>();
    // The popup normally carries the action and so ends the step. If it cannot be opened, the
    // action runs at once, or the guide would stop here.
    if (!popup) {
        if (action) action();
        return;
    }
    popup->Init(_gameDataEnum, sheet.Gift, std::move(action));
}

// -- arrows --

void Arrows::OnEnable() {
    engine::Vec2 a{}, b{};
    switch (arrowsType) {
        case ArrowsType::Up: a = {0, kReach}, b = {0, -kReach}; break;
        case ArrowsType::Down: a = {0, -kReach}, b = {0, kReach}; break;
        case ArrowsType::Left: a = {-kReach, 0}, b = {kReach, 0}; break;
        case ArrowsType::Right: a = {kReach, 0}, b = {-kReach, 0}; break;
    }
    // Both legs are measured from this one position, so the arrow swings evenly about it: for Up,
    // kReach above it and then kReach below.
    const engine::Vec3 p = GetNode()->LocalPosition();
    const auto sequence = app::SequenceAnimation::New();
    sequence->Append(app::ToolsAnimation::ToolDOLocalMove(GetNode(), p + engine::Vec3(a, 0), kLegSeconds));
    sequence->Append(app::ToolsAnimation::ToolDOLocalMove(GetNode(), p + engine::Vec3(b, 0), kLegSeconds));
    sequence->Loop();
    sequenceAnimation = sequence;
}

void Arrows::OnDisable() {
    // The sequence is held weakly, so one that no longer exists is simply passed over.
    if (const auto sequence = sequenceAnimation.lock()) sequence->Kill();
}

// -- the window --

void GuideWindow::Init(const GuideRow& sheet, Action action) {
    _action = std::move(action);
    // Starts at _next and not at 0, so a window initialised again goes on from the step it had
    // reached.
    Arm(_next, sheet);
}

void GuideWindow::Arm(int num, const GuideRow& sheet) {
    if (num < 0 || num >= static_cast<int>(_guideList.size()) || !_guideList[num]) return;
    const engine::Ref<GuideItem> step = _guideList[num];
    step->GetNode()->SetActive(true);
    const engine::Ref<GuideWindow> self = this;
    step->EnableGuideStep([self, num, sheet] {
        if (self) self->Next(num, sheet);
    }, sheet);
}

void GuideWindow::OnClose() {
    const bool aside = _next >= 0 && _next < static_cast<int>(_guideList.size()) && _guideList[_next] &&
                       _guideList[_next]->GetNode()->ActiveSelf() && _guideList[_next]->StandsAside();
    // While a step stands aside the player sees another form, so the close request is passed on to
    // that one. Otherwise the request is dropped and the guide stays open.
    if (!aside) return;
    // The top form but this one, the later of two on the same order, as the manager finds the top.
    const engine::Ref<app::UIMgr> manager = app::UIMgr::GetInstance();
    engine::Ref<app::BaseUIForm> below;
    for (const std::string& name : manager->CurrentShowUIFormNames()) {
        const engine::Ref<app::BaseUIForm> form = manager->GetCurrentShowUIForm(name);
        if (form && form.Get() != this && (!below || form->SortingOrder() >= below->SortingOrder())) below = form;
    }
    if (below) below->OnClose();
}

void GuideWindow::Next(int num, const GuideRow& sheet) {
    app::UIMgr::GetInstance()->ReviseSortOrder(this);
    if (num >= 0 && num < static_cast<int>(_guideList.size()) && _guideList[num])
        _guideList[num]->GetNode()->SetActive(false);
    // With three steps, 0 and 1 lead on to the next, and 2 falls through to the action and the
    // closing.
    if (num + 1 < static_cast<int>(_guideList.size())) {
        _next = num + 1;
        const engine::Ref<GuideWindow> self = this;
        const auto sequence = app::SequenceAnimation::New();
        sequence->AppendInterval(kStepPause);
        sequence->OnComplete([self, next = num + 1, sheet] {
            if (self) self->Arm(next, sheet);
        });
        return;
    }
    if (_action) _action();
    const std::string& name = GetNode()->Name();
    // The name is cut at the first bracket, so "Guide12(Clone)" closes as "Guide12". Without a
    // bracket, find returns npos and substr keeps the whole name.
    CloseUIForm(name.substr(0, name.find('(')), nullptr);
}

}  // namespace meta::home
