#pragma once

#include <functional>

#include "engine/ui/scroll_view.h"

namespace meta::home {

/// A scroll view that moves by whole pages: a slow drag snaps back, a long or quick one turns a page. The main
/// screen and the continue offer page with it.
///
/// Pages are numbered by slot from 0; page p rests at the horizontal position p / (slots - 1). Set `inertia: false`
/// in the template: the pager glides by itself.
class ScrollRectBase : public engine::ScrollView {
public:
    /// How far, in screen pixels, a slow drag must go to turn a page.
    static constexpr float kPageDragDistance = 400;
    /// How quickly the settling view closes on its page, per second.
    static constexpr float kSettleRate = 15;
    /// Content units within which the settling view snaps onto its page.
    static constexpr float kSnapDistance = 2;
    /// The gap between two pages, in canvas units.
    static constexpr float kPageGap = 10;

    /// The pages are the children of grid, count slots in all; a drag may reach pages clampMin to clampMax.
    void SetPageGrid(engine::Ref<engine::Node> grid, int count, int clampMin, int clampMax);
    /// Moves to page (animated or at once); onFinish is not called. The page already current does nothing at all.
    void SetPage(int page, bool animate, std::function<void()> onFinish = nullptr);
    static int GetNextPage(int current, bool left) { return left ? current - 1 : current + 1; }
    void UpdateScrollEndPos();
    int CurrentPage() const { return currentPage; }

    void SetDragPageEvent(std::function<void(int)> callback);
    void SetDragEvent(std::function<void(const engine::PointerEvent&)> callback);
    void SetEndDragItem(std::function<void(int, bool)> callback);
    void SetPageAniFinish(std::function<void(int)> callback);
    void SetUpdataPage(std::function<void()> callback);

    bool UseDrag() const { return _usegrag; }
    void SetUseDrag(bool value);
    bool bDragging() const { return _dragging; }
    void SetDragging(bool value);
    bool bSendFinish() const { return _sendfinish; }
    /// The horizontal position that the view settles on.
    float ScrollEndPos() const { return scrollendpos; }
    int PageCount() const { return Page_Count; }
    float PageWidth() const { return Page_PerOne; }

    // The drag handlers, gated by `UseDrag`.
    void OnBeginDrag(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnEndDrag(const engine::PointerEvent& event) override;
    // The same without the gate, for a list inside a page that hands on the drags it does not take.
    void OnBeginDragInternal(const engine::PointerEvent& event);
    void OnDragInternal(const engine::PointerEvent& event);
    void OnEndDragInternal(const engine::PointerEvent& event);
    // The paging halves.
    void OnBeginDragPage(const engine::PointerEvent& event);
    void OnDragPage(const engine::PointerEvent& event);
    void OnEndDragPage(const engine::PointerEvent& event);

    void Fields(auto& field) {
        ScrollView::Fields(field);
        field("SpeedCritical", SpeedCritical);
        field("Page_PerOne", Page_PerOne);
    }

    std::function<void(int)> DragPage;
    std::function<void(const engine::PointerEvent&)> Drag;
    std::function<void(int, bool)> EndDragItem;
    std::function<void(int)> mPageAniFinish;
    std::function<void()> _UpdataPage;

    bool UsePage = false;
    /// A last drag delta beyond this turns a page, however short the drag.
    float SpeedCritical = 20;
    float Page_PerOne = 0;

protected:
    void Update() override;

    /// Where page sits, from 0 to 1; a single slot is always at 0.
    float PagePosition(int page) const;
    void SetHorizontalPosition(float value);

    int currentPage = 0;
    bool _usegrag = true;
    int Page_Count = 0;
    float AllWidth = 0;
    bool _dragging = false;
    bool _sendfinish = false;
    bool bUpdateEnd = false;
    float speed = 0;
    float scrollendpos = 0;
    float BeginDragPos = 0;
    float EndDragPos = 0;
    int m_ClampMax = 0;
    int m_ClampMin = 0;
};

}  // namespace meta::home
