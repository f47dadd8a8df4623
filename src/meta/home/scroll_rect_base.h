#pragma once

#include <functional>

#include "engine/ui/scroll_view.h"

namespace meta::home {

/// A scroll view that moves by whole pages: a slow drag snaps back, a long or quick one turns a page. The main
/// screen and the continue offer page with it.
class ScrollRectBase : public engine::ScrollView {
public:
    /// The pages are the children of grid, count slots in all; a drag may reach pages clampMin to clampMax.
    void SetPageGrid(engine::Ref<engine::Node> grid, int count, int clampMin, int clampMax);
    /// Moves to page (animated or at once); onFinish is not called.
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

protected:
    int currentPage = 0;
    bool _usegrag = true;
};

}  // namespace meta::home
