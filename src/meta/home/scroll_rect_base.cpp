/*
 * Turns a scroll view into a pager. SetPageGrid measures the page width and lays the children out;
 * afterwards a finished drag or SetPage chooses currentPage, and UpdateScrollEndPos turns it into
 * the normalized target scrollendpos. Update then glides towards that target each frame, unless
 * _dragging or _sendfinish holds it back, and reports the arrival once through mPageAniFinish. The
 * drag handlers run the base ScrollView first and the paging half second.
 */
#include "meta/home/scroll_rect_base.h"

#include <algorithm>
#include <cmath>

#include "app/ui/screen_utils.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"

namespace meta::home {

ENGINE_COMPONENT(ScrollRectBase);

void ScrollRectBase::SetPageGrid(engine::Ref<engine::Node> grid, int count, int clampMin, int clampMax) {
    m_ClampMin = clampMin;
    m_ClampMax = clampMax;
    UsePage = true;
    if (horizontal) {
        const engine::Ref<app::PlexiScreen> screen = app::PlexiScreen::GetInstance();
        // A width of 0 or less means the screen has not been measured yet, and pages laid out from
        // it would nearly coincide.
        if (screen && screen->PlexiScreenSize.x <= 0) screen->GetPlexiScreen();
        Page_PerOne = (screen ? screen->PlexiScreenSize.x : 0) + kPageGap;
    }
    Page_Count = count;
    AllWidth = Page_PerOne * static_cast<float>(count - 1);
    if (content) content->SetSizeDelta({AllWidth, 0});
    if (!grid) return;
    int index = 0;
    for (const auto& child : grid->Children()) {
        if (const engine::Ref<engine::RectTransform> rect = child->GetComponent<engine::RectTransform>()) {
            // Slots are centred on the content: with 5 slots of 1090, AllWidth is 4360 and the
            // children stand at -2180, -1090, 0, 1090 and 2180.
            rect->SetAnchoredPosition({Page_PerOne * static_cast<float>(index) - AllWidth * 0.5f, 0});
            rect->SetSizeDelta({-AllWidth, 0});
        }
        // Counts a child without a RectTransform too, so the children after it keep their own
        // slots.
        ++index;
    }
}

float ScrollRectBase::PagePosition(int page) const {
    // With one slot there is nowhere to move: it rests at the start rather than dividing by nothing.
    if (Page_Count <= 1) return 0;
    // Of 5 slots, page 2 rests at 2 / 4 = 0.5 and page 4 at 1.
    return static_cast<float>(page) / static_cast<float>(Page_Count - 1);
}

void ScrollRectBase::SetHorizontalPosition(float value) {
    SetNormalizedPosition({value, NormalizedPosition().y});
}

void ScrollRectBase::SetPage(int page, bool animate, std::function<void()>) {
    if (page == currentPage) return;
    // Told before anything moves: the arrival step of a requested move looks at the page it was asked for.
    if (mPageAniFinish) mPageAniFinish(page);
    // Set before DragPage runs, so that callback already reads the new page from CurrentPage(),
    // while mPageAniFinish above still read the old one.
    currentPage = page;
    if (DragPage) DragPage(page);
    if (animate) {
        // Both flags are left true by the last arrival; clearing them sets Update gliding again.
        _sendfinish = false;
        bUpdateEnd = false;
    } else if (horizontal) {
        scrollendpos = PagePosition(page);
        SetHorizontalPosition(scrollendpos);
    }
    UpdateScrollEndPos();
    if (EndDragItem) EndDragItem(currentPage, false);
}

void ScrollRectBase::UpdateScrollEndPos() {
    scrollendpos = PagePosition(currentPage);
}

void ScrollRectBase::SetDragPageEvent(std::function<void(int)> callback) { DragPage = std::move(callback); }
void ScrollRectBase::SetDragEvent(std::function<void(const engine::PointerEvent&)> callback) { Drag = std::move(callback); }
void ScrollRectBase::SetEndDragItem(std::function<void(int, bool)> callback) { EndDragItem = std::move(callback); }
void ScrollRectBase::SetPageAniFinish(std::function<void(int)> callback) { mPageAniFinish = std::move(callback); }
void ScrollRectBase::SetUpdataPage(std::function<void()> callback) { _UpdataPage = std::move(callback); }

void ScrollRectBase::SetUseDrag(bool value) {
    _usegrag = value;
    // With the gate shut OnEndDrag no longer gets through, and a _dragging left true would keep
    // Update from ever settling the view.
    if (!value) _dragging = false;
}

void ScrollRectBase::SetDragging(bool value) {
    _dragging = value;
    if (value) _sendfinish = false;
}

void ScrollRectBase::OnBeginDrag(const engine::PointerEvent& event) {
    if (_usegrag) OnBeginDragInternal(event);
}

void ScrollRectBase::OnDrag(const engine::PointerEvent& event) {
    if (_usegrag) OnDragInternal(event);
}

void ScrollRectBase::OnEndDrag(const engine::PointerEvent& event) {
    if (_usegrag) OnEndDragInternal(event);
}

void ScrollRectBase::OnBeginDragInternal(const engine::PointerEvent& event) {
    ScrollView::OnBeginDrag(event);
    OnBeginDragPage(event);
}

void ScrollRectBase::OnDragInternal(const engine::PointerEvent& event) {
    ScrollView::OnDrag(event);
    OnDragPage(event);
}

void ScrollRectBase::OnEndDragInternal(const engine::PointerEvent& event) {
    ScrollView::OnEndDrag(event);
    OnEndDragPage(event);
}

void ScrollRectBase::OnBeginDragPage(const engine::PointerEvent& event) {
    if (!UsePage) return;
    SetDragging(true);
    BeginDragPos = event.position.x;
}

void ScrollRectBase::OnDragPage(const engine::PointerEvent& event) {
    // Overwritten by each move, so at release it holds the last delta alone, not an average.
    if (UsePage) speed = event.delta.x;
    if (Drag) Drag(event);
}

void ScrollRectBase::OnEndDragPage(const engine::PointerEvent& event) {
    if (!UsePage) return;
    EndDragPos = event.position.x;
    const float travel = BeginDragPos - EndDragPos;
    // With the defaults, a slow drag from x 700 to 250 travels 450 and turns to the next page; one
    // of 100 turns only if the last delta exceeded 20. A drag turns one page at most.
    if (std::abs(speed) > SpeedCritical || std::abs(travel) > kPageDragDistance) {
        // The finger moved right: the page before comes in.
        currentPage += travel < 0 ? -1 : 1;
        if (currentPage > m_ClampMax) currentPage = m_ClampMax;
        if (currentPage < m_ClampMin) currentPage = m_ClampMin;
    }
    // Still true from the previous arrival; left so, Update would report the new page as reached
    // on its first frame.
    bUpdateEnd = false;
    _dragging = false;
    // Otherwise a next drag that ends without a move would inherit this speed and turn a page.
    speed = 0;
    BeginDragPos = EndDragPos = 0;
    UpdateScrollEndPos();
    if (EndDragItem) EndDragItem(currentPage, false);
}

void ScrollRectBase::Update() {
    if (!UsePage || _dragging || _sendfinish) return;
    if (horizontal && content) {
        float position = NormalizedPosition().x;
        // At 60 frames a second the factor is 15 / 60, a quarter of the remaining way per frame.
        // The clamp to 1 keeps a frame longer than 1/15 s from overshooting.
        position += (scrollendpos - position) * std::clamp(engine::Time::Delta() * kSettleRate, 0.0f, 1.0f);
        // The normalized gap times the content's extra width gives content units. A single slot
        // has width 0, so it snaps at once.
        if (std::abs(position - scrollendpos) * content->SizeDelta().x < kSnapDistance) {
            position = scrollendpos;
            bUpdateEnd = true;
        }
        SetHorizontalPosition(position);
    }
    if (_UpdataPage) _UpdataPage();
    if (bUpdateEnd) {
        if (mPageAniFinish) mPageAniFinish(currentPage);
        _sendfinish = true;
    }
}

}  // namespace meta::home
