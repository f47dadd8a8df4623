#pragma once

#include <functional>

#include "app/ui/base_item.h"
#include "engine/base/containers.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"

namespace meta::home {

class ScrollRectBase;

/// One tab of the main screen's tab bar: wide with its label when selected, narrow and icon-only otherwise.
class NavigationBtn : public app::BaseItem {
public:
    static constexpr float kSelectedIconY = 30;
    static constexpr float kUnselectedIconScale = 0.8f;

    void Selected(float MaxWidth, float MinWidth);
    void Unselected(float MaxWidth, float MinWidth);

    void Fields(auto& field) {
        field("_Image", _Image);
        field("_Text", _Text);
    }

    engine::Ref<engine::Image> _Image;
    engine::Ref<engine::Text> _Text;
};

/// The tab bar under the main screen: a tab per page and a highlight that follows the pager.
class Navigation : public app::BaseItem {
public:
    /// A drag moves the highlight by a fifth of its running delta.
    static constexpr float kDragDamping = 5;

    void Drag(const engine::PointerEvent& event);
    /// Puts the highlight under the tab of page and selects that tab.
    void EndDragItem(int page);

    void Fields(auto& field) {
        field("scrollRectBase", scrollRectBase);
        field("dragBar", dragBar);
        field("btnIconList", btnIconList);
        field("MaxWidth", MaxWidth);
        field("MinWidth", MinWidth);
    }

    engine::Ref<ScrollRectBase> scrollRectBase;
    engine::Ref<engine::Node> dragBar;
    engine::List<engine::Ref<NavigationBtn>> btnIconList;
    float moverdelta = 0;
    float MaxWidth = 0;
    float MinWidth = 0;

protected:
    void OnFirstFrame() override;

private:
    void SetPageRequested(const app::Payload& payload);
    void Arrived(int page);
};

/// On a list inside a page of the pager: decides once per gesture whether the list scrolls or the pager turns, and
/// hands the drag to that one.
class MainUIScrollRectInsideCtrl : public engine::PointerHandler {
public:
    static constexpr float kAcrossFrom = 45;
    static constexpr float kAcrossTo = 135;

    bool TakesDrag(engine::Vec2 travel) const override;
    void OnBeginDrag(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnEndDrag(const engine::PointerEvent& event) override;
    void OnPointerClick(const engine::PointerEvent& event) override;

    void Fields(auto& field) {
        field("anotherScrollRect", anotherScrollRect);
        field("thisIsUpAndDown", thisIsUpAndDown);
        field("thisScrollRect", thisScrollRect);
    }

    engine::Ref<ScrollRectBase> anotherScrollRect;
    bool thisIsUpAndDown = true;
    std::function<void()> Event_OnClick;
    engine::Ref<ScrollRectBase> thisScrollRect;
    bool bFirstDrag = true;

private:
    bool Active() const;
};

/// A scrollbar of five stops that settles smoothly on the nearest one when let go.
class SliderControl : public engine::Component {
public:
    static constexpr float MOVE_SPEED = 1.0f;
    static constexpr float SMOOTH_TIME = 0.2f;
    static constexpr float kCloseEnough = 0.01f;

    void OnPointerDown();
    void OnPointerUp();
    void OnButtonClick(int value);
    bool Moving() const { return mNeedMove; }
    float Target() const { return mTargetValue; }

    void Fields(auto& field) { field("m_Scrollbar", m_Scrollbar); }
    void Methods(auto& method) {
        method("OnPointerDown", &SliderControl::OnPointerDown);
        method("OnPointerUp", &SliderControl::OnPointerUp);
        method("OnButtonClick", &SliderControl::OnButtonClick);
    }

    engine::Ref<engine::Slider> m_Scrollbar;

protected:
    void Update() override;

private:
    float mTargetValue = 0;
    bool mNeedMove = false;
    float mMoveSpeed = 0;
};

/// Shrinks the two side columns together when either would come closer than `_Higth` to `_Obj`.
class ColumnScale : public engine::Component {
public:
    void Fields(auto& field) {
        field("_Higth", _Higth);
        field("_LeftObj", _LeftObj);
        field("_RightObj", _RightObj);
        field("_Obj", _Obj);
    }

    float _Higth = 0;
    engine::Ref<engine::Node> _LeftObj, _RightObj, _Obj;

protected:
    void Update() override;
};

}  // namespace meta::home
