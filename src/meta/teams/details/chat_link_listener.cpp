/*
 * Relays pointer events from a list row to the scroll view above it and to the home screen's
 * controller beside that view. LinkToList sets the scroll view, and the first frame then looks up
 * the controller on its node. Each target is optional and skipped when null.
 */
#include "meta/teams/details/chat_link_listener.h"

namespace meta::teams {

ENGINE_COMPONENT(ChatLinkListener);

engine::Ref<engine::ScrollView> ChatLinkListener::ScrollAbove(const engine::Node& row) {
    // A list without a clipping viewport holds its content one level nearer.
    engine::Ref<engine::Node> at = row.Parent();
    for (int level = 1; at && level <= kLevelsToScroll; ++level, at = at->Parent())
        if (const auto view = at->GetComponent<engine::ScrollView>()) return view;
    return nullptr;
}

void ChatLinkListener::LinkToList(engine::Node& row) {
    // An existing relay is reused, so linking a row twice does not add a second one that would
    // forward each drag again.
    engine::Ref<ChatLinkListener> relay = row.GetComponent<ChatLinkListener>();
    if (!relay) relay = row.AddComponent<ChatLinkListener>();
    relay->Scroll = ScrollAbove(row);
}

void ChatLinkListener::OnFirstFrame() {
    // Once: a scroll view given later is scrolled but its controller is not looked for again.
    if (lookedUp || !Scroll) return;
    lookedUp = true;
    mainUIScrollRectInsideCtrl = Scroll->GetNode()->GetComponent<home::MainUIScrollRectInsideCtrl>();
}

void ChatLinkListener::OnPointerClick(const engine::PointerEvent& event) {
    if (mainUIScrollRectInsideCtrl) mainUIScrollRectInsideCtrl->OnPointerClick(event);
}

// One willing target is enough to take the drag; its events then go to both.
bool ChatLinkListener::TakesDrag(engine::Vec2 travel) const {
    return (Scroll && Scroll->TakesDrag(travel)) ||
           (mainUIScrollRectInsideCtrl && mainUIScrollRectInsideCtrl->TakesDrag(travel));
}

void ChatLinkListener::OnBeginDrag(const engine::PointerEvent& event) {
    if (Scroll) Scroll->OnBeginDrag(event);
    if (mainUIScrollRectInsideCtrl) mainUIScrollRectInsideCtrl->OnBeginDrag(event);
}

void ChatLinkListener::OnDrag(const engine::PointerEvent& event) {
    if (Scroll) Scroll->OnDrag(event);
    if (mainUIScrollRectInsideCtrl) mainUIScrollRectInsideCtrl->OnDrag(event);
}

void ChatLinkListener::OnEndDrag(const engine::PointerEvent& event) {
    if (Scroll) Scroll->OnEndDrag(event);
    if (mainUIScrollRectInsideCtrl) mainUIScrollRectInsideCtrl->OnEndDrag(event);
}

}  // namespace meta::teams
