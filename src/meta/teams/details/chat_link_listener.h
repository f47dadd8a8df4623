#pragma once

#include "engine/ui/pointer.h"
#include "engine/ui/scroll_view.h"
#include "meta/home/navigation.h"

namespace meta::teams {

/// Carried by list rows so that a drag that starts on a row still scrolls its list and, on the home screen, still
/// turns the pages. The row's owner sets `Scroll`.
class ChatLinkListener : public engine::PointerHandler {
public:
    /// Levels from a list row up to its scroll view: row, list content, viewport, scroll view.
    static constexpr int kLevelsToScroll = 3;

    /// The scroll view that holds a row's list: the nearest one up to three levels above the row, or null.
    static engine::Ref<engine::ScrollView> ScrollAbove(const engine::Node& row);
    /// Sets the relay of `row` (added when it has none) to the scroll view above it.
    static void LinkToList(engine::Node& row);

    void OnPointerClick(const engine::PointerEvent& event) override;
    bool TakesDrag(engine::Vec2 travel) const override;
    void OnBeginDrag(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnEndDrag(const engine::PointerEvent& event) override;

    void Fields(auto& field) {
        field("Scroll", Scroll);
        field("mainUIScrollRectInsideCtrl", mainUIScrollRectInsideCtrl);
    }

    engine::Ref<engine::ScrollView> Scroll;
    /// The home screen's inner-list controller on the object of `Scroll`, when there is one.
    engine::Ref<home::MainUIScrollRectInsideCtrl> mainUIScrollRectInsideCtrl;

protected:
    void OnFirstFrame() override;

private:
    bool lookedUp = false;
};

}  // namespace meta::teams
