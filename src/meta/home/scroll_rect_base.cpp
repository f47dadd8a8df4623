// Being written.
#include "meta/home/scroll_rect_base.h"

namespace meta::home {

void ScrollRectBase::SetPageGrid(engine::Ref<engine::Node>, int, int, int) {}
void ScrollRectBase::SetPage(int page, bool, std::function<void()>) { currentPage = page; }
void ScrollRectBase::UpdateScrollEndPos() {}
void ScrollRectBase::SetDragPageEvent(std::function<void(int)>) {}
void ScrollRectBase::SetDragEvent(std::function<void(const engine::PointerEvent&)>) {}
void ScrollRectBase::SetEndDragItem(std::function<void(int, bool)>) {}
void ScrollRectBase::SetPageAniFinish(std::function<void(int)>) {}
void ScrollRectBase::SetUpdataPage(std::function<void()>) {}
void ScrollRectBase::SetUseDrag(bool value) { _usegrag = value; }

}  // namespace meta::home
