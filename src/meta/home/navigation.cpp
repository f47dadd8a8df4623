/*
 * Drives the controls around the main screen's pager. A tab tap or a page message asks the pager
 * for a one-based page; after a message, the pager's finish callback lets waiting popups go on
 * once the home page is reached. Drag and EndDragItem move the highlight and resize the tabs. The
 * nested list controller picks one of two scroll rects early in a gesture and keeps that choice in
 * their enabled flags until the gesture ends. The slider and the side columns work on their own,
 * adjusting themselves in Update.
 */
#include "meta/home/navigation.h"

#include <algorithm>
#include <cmath>

#include "app/core/sound_mgr.h"
#include "app/ui/screen_utils.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "meta/home/home_messages.h"
#include "meta/home/home_services.h"
#include "meta/home/pop_up_services.h"
#include "meta/home/scroll_rect_base.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::home {

ENGINE_COMPONENT(NavigationBtn);
ENGINE_COMPONENT(Navigation);
ENGINE_COMPONENT(MainUIScrollRectInsideCtrl);
ENGINE_COMPONENT(SliderControl);
ENGINE_COMPONENT(ColumnScale);

namespace {

using engine::Ref;

Ref<engine::RectTransform> RectOfNode(const Ref<engine::Node>& node) {
    return node ? node->GetComponent<engine::RectTransform>() : nullptr;
}

void SetWidth(const Ref<engine::Node>& node, float width) {
    if (const auto rect = RectOfNode(node)) rect->SetSizeDelta({width, rect->SizeDelta().y});
}

// The size is filled in on demand: a width of zero or less makes GetPlexiScreen run before the
// value is read. Without a screen the width counts as 0.
float DesignScreenWidth() {
    const Ref<app::PlexiScreen> screen = app::PlexiScreen::GetInstance();
    if (screen && screen->PlexiScreenSize.x <= 0) screen->GetPlexiScreen();
    return screen ? screen->PlexiScreenSize.x : 0;
}

/// The smoothing of a value towards a target that eases in and out, without a speed limit.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float delta) {
    // The floor keeps omega finite when the smooth time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * delta;
    // A polynomial stands in for exp(-x). With smoothTime 0.2 and delta 0.02, omega is 10, x is
    // 0.2 and decay about 0.819; starting at rest from 0 towards 1, the output is about 0.017 and
    // the velocity about 1.64, so the motion starts gently.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * delta;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = (output - target) / delta;
    }
    return output;
}

/// The stops of the slider, by button.
constexpr float kStops[] = {0, 0.25f, 0.5f, 0.75f, 1};

}  // namespace

// ---- tabs ----

void NavigationBtn::Selected(float MaxWidth, float) {
    SetWidth(GetNode(), MaxWidth);
    if (_Image) {
        const Ref<engine::Node> icon = _Image->GetNode();
        icon->SetLocalScale({1, 1, 1});
        icon->SetLocalPosition({icon->LocalPosition().x, kSelectedIconY, 0});
    }
    if (_Text) _Text->GetNode()->SetActive(true);
}

void NavigationBtn::Unselected(float, float MinWidth) {
    SetWidth(GetNode(), MinWidth);
    if (_Image) {
        const Ref<engine::Node> icon = _Image->GetNode();
        icon->SetLocalScale({kUnselectedIconScale, kUnselectedIconScale, 0});
        icon->SetLocalPosition({icon->LocalPosition().x, 0, 0});
    }
    if (_Text) _Text->GetNode()->SetActive(false);
}

void Navigation::OnFirstFrame() {
    ReceiveMessage(kNavigationSetPageMessage, app::Listen(this, &Navigation::SetPageRequested));
    for (std::size_t i = 0; i < btnIconList.size(); ++i) {
        if (!btnIconList[i]) continue;
        // Pages count from 1 and the list from 0. An empty slot is skipped but still uses up its
        // number, so the tabs after it keep their pages.
        const int page = static_cast<int>(i) + 1;
        const Ref<Navigation> self(this);
        RigisterButtonObjectEvent(btnIconList[i]->GetNode(),
                                  app::HandleAs(this, "tab", [self, page](Ref<engine::Node>) {
                                      if (!self) return;
                                      if (const auto sound = app::SoundMgr::GetInstance())
                                          sound->PlayAudioEffect("UI_Btn", 0, 1, 0.1f);
                                      if (self->scrollRectBase) self->scrollRectBase->SetPage(page, true);
                                  }));
    }
    SetWidth(dragBar, MaxWidth);
}

void Navigation::SetPageRequested(const app::Payload& payload) {
    const int* page = std::any_cast<int>(&payload);
    if (!page || !scrollRectBase) return;
    const levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    if (hooks.setClubActivitySkip) hooks.setClubActivitySkip(true);
    const Ref<Navigation> self(this);
    // The callback is set before SetPage so that it is in place when the move ends. It stays set
    // until the home page is reached, and the club activity skip stays on just as long.
    scrollRectBase->SetPageAniFinish([self](int reached) {
        if (self) self->Arrived(reached);
    });
    scrollRectBase->SetPage(*page, true);
}

void Navigation::Arrived(int page) {
    // Only the home page releases the waiting queue; elsewhere the step stays armed.
    if (page != kHomePage) return;
    PopUpServices* popUps = OptionalService<PopUpServices>();
    if (popUps && popUps->GetPrepareList() > 0) popUps->NextPopUp();
    const levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    if (hooks.setClubActivitySkip) hooks.setClubActivitySkip(false);
    if (scrollRectBase) scrollRectBase->SetPageAniFinish(nullptr);
}

void Navigation::Drag(const engine::PointerEvent& event) {
    // The remainder of earlier events is kept and damped again. Two events of 10 give 2 and then
    // 2.4, and a steady 10 settles at 2.5. The highlight moves against the pointer because the
    // value is subtracted.
    moverdelta = (moverdelta + event.delta.x) / kDragDamping;
    if (!dragBar) return;
    const engine::Vec3 at = dragBar->LocalPosition();
    dragBar->SetLocalPosition({at.x - moverdelta, at.y, 0});
}

void Navigation::EndDragItem(int page) {
    const int selected = page - 1;
    // Finds the centre of the selected tab from the bar's left edge, then shifts it by half the
    // screen because the highlight is placed around the middle. With widths 100 and 200 and page
    // 3, x is 100 + 100 + 100 = 300; on a screen 800 wide the highlight goes to -100.
    float x = 0;
    for (int k = 0; k < static_cast<int>(btnIconList.size()); ++k) {
        if (k < selected) x += MinWidth;
        if (k == selected) x += MaxWidth * 0.5f;
    }
    if (dragBar) {
        const engine::Vec3 at = dragBar->LocalPosition();
        dragBar->SetLocalPosition({x - DesignScreenWidth() * 0.5f, at.y, at.z});
    }
    for (int k = 0; k < static_cast<int>(btnIconList.size()); ++k) {
        if (!btnIconList[k]) continue;
        if (k == selected) {
            SendMessage(kEndDragSelectedMessage, selected);
            btnIconList[k]->Selected(MaxWidth, MinWidth);
        } else {
            btnIconList[k]->Unselected(MaxWidth, MinWidth);
        }
    }
    // Sent after the loop, so listeners find the tabs already resized. The index counts from 0,
    // unlike the page passed in.
    SendMessage(kEndDragItemMessage, selected);
}

// ---- a list inside a page ----

bool MainUIScrollRectInsideCtrl::Active() const {
    return anotherScrollRect && anotherScrollRect->UseDrag();
}

bool MainUIScrollRectInsideCtrl::TakesDrag(engine::Vec2) const {
    return Active();
}

void MainUIScrollRectInsideCtrl::OnBeginDrag(const engine::PointerEvent&) {
    if (!Active()) return;
    // The outer rect is held back until the first drag event shows a direction; the begin event is
    // not forwarded here but made up for in OnDrag.
    anotherScrollRect->SetEnabled(false);
}

void MainUIScrollRectInsideCtrl::OnDrag(const engine::PointerEvent& event) {
    if (!Active()) return;
    const bool first = bFirstDrag;
    if (first) {
        float angle = 0;
        const float length = std::hypot(event.delta.x, event.delta.y);
        // The angle is measured from straight up: 0 is up, 90 sideways, 180 down. A delta of (3,
        // 1) gives about 72 degrees and counts as across, (1, 3) gives about 18 and does not. A
        // zero delta keeps angle 0, and the clamp keeps rounding from pushing acos out of its
        // domain.
        if (length >= 1e-15f) angle = std::acos(std::clamp(event.delta.y / length, -1.0f, 1.0f)) * 180 / 3.14159265f;
        const bool across = angle > kAcrossFrom && angle < kAcrossTo;
        if (across) {
            if (thisScrollRect) thisScrollRect->SetEnabled(!thisIsUpAndDown);
            anotherScrollRect->SetEnabled(thisIsUpAndDown);
        } else {
            anotherScrollRect->SetEnabled(!thisIsUpAndDown);
            if (thisScrollRect) thisScrollRect->SetEnabled(thisIsUpAndDown);
        }
    }
    // The enabled flags carry the decision to later events, with the inner rect preferred. If
    // neither rect is enabled, bFirstDrag stays true and the next event decides again.
    ScrollRectBase* target = thisScrollRect && thisScrollRect->Enabled() ? thisScrollRect.Get()
                             : anotherScrollRect->Enabled()             ? anotherScrollRect.Get()
                                                                        : nullptr;
    if (!target) return;
    if (first) {
        // The chosen rect gets its begin call here, before its first drag call, since OnBeginDrag
        // could not yet know which one it would be.
        target->OnBeginDragInternal(event);
        bFirstDrag = false;
    }
    target->OnDragInternal(event);
}

void MainUIScrollRectInsideCtrl::OnEndDrag(const engine::PointerEvent& event) {
    if (!Active()) return;
    if (thisScrollRect && thisScrollRect->Enabled())
        thisScrollRect->OnEndDragInternal(event);
    else
        anotherScrollRect->OnEndDragInternal(event);
    // Both rects are enabled again and the flag is raised only after the end event went out,
    // because the choice of receiver above still reads the enabled flags.
    if (thisScrollRect) thisScrollRect->SetEnabled(true);
    anotherScrollRect->SetEnabled(true);
    bFirstDrag = true;
}

void MainUIScrollRectInsideCtrl::OnPointerClick(const engine::PointerEvent&) {
    if (Event_OnClick) Event_OnClick();
}

// ---- the five-stop slider ----

void SliderControl::OnPointerDown() {
    // Stops a running glide so that Update does not pull the handle away from the pointer.
    mNeedMove = false;
}

void SliderControl::OnPointerUp() {
    const float v = m_Scrollbar ? m_Scrollbar->NormalizedValue() : 0;
    // The limits lie halfway between neighbouring stops, and a tie goes to the lower one: 0.375
    // settles at 0.25, while 0.4 settles at 0.5.
    if (v <= 0.125f)
        mTargetValue = 0;
    else if (v <= 0.375f)
        mTargetValue = 0.25f;
    else if (v <= 0.625f)
        mTargetValue = 0.5f;
    else if (v <= 0.875f)
        mTargetValue = 0.75f;
    else
        mTargetValue = 1;
    mMoveSpeed = 0;
    mNeedMove = true;
}

void SliderControl::OnButtonClick(int value) {
    // The index picks the stop directly, so button 3 gives 0.75. The speed of a glide already
    // under way carries over to the new target.
    if (value >= 0 && value < static_cast<int>(std::size(kStops)))
        mTargetValue = kStops[value];
    else
        engine::Log::Error("!!!!!");
    mNeedMove = true;
}

void SliderControl::Update() {
    if (!mNeedMove || !m_Scrollbar) return;
    const float v = m_Scrollbar->NormalizedValue();
    // SmoothDamp closes in ever more slowly, so the last hundredth is jumped to land exactly on
    // the stop and end the movement.
    if (std::abs(v - mTargetValue) < kCloseEnough) {
        m_Scrollbar->SetNormalizedValue(mTargetValue);
        mNeedMove = false;
        return;
    }
    m_Scrollbar->SetNormalizedValue(SmoothDamp(v, mTargetValue, mMoveSpeed, SMOOTH_TIME, engine::Time::Delta()));
}

// ---- the side columns ----

void ColumnScale::Update() {
    if (!_LeftObj || !_RightObj || !_Obj) return;
    const float dL = app::CoordinateTransformation::DistanceBottom(*_LeftObj, *_Obj);
    const float dR = app::CoordinateTransformation::DistanceBottom(*_RightObj, *_Obj);
    if (dL - _Higth < 0 || dR - _Higth < 0) {
        const auto left = RectOfNode(_LeftObj);
        const auto right = RectOfNode(_RightObj);
        const float yL = left ? left->LocalRect().min.y : 0;
        const float yR = right ? right->LocalRect().min.y : 0;
        // The missing distance is taken off the part of the column below its pivot. With a bottom
        // edge at -400, _Higth 50 and a distance of 10, the scale is (-400 + 40) / -400 = 0.9.
        const float sL = (yL + _Higth - dL) / yL;
        const float sR = (yR + _Higth - dR) / yR;
        if (sL <= 1 || sR <= 1) {
            // The tighter side decides for both, so the columns stay the same size: 0.9 and 1.05
            // give 0.9.
            const float scale = std::min(sL, sR);
            _LeftObj->SetLocalScale({scale, scale, scale});
            _RightObj->SetLocalScale({scale, scale, scale});
            return;
        }
    }
    _LeftObj->SetLocalScale({1, 1, 1});
    _RightObj->SetLocalScale({1, 1, 1});
}

}  // namespace meta::home
