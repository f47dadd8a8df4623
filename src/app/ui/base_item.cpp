/*
 * Keeps, for each owner, a record of the bus handlers it subscribed, and gives items and forms
 * shared button helpers. A subscription goes through the owner's `MessageHandlers`, which notes
 * the handler's key and then hands the handler to `MessageCenter`; the same record later drives
 * removal, singly or all at once. `BaseItem` forwards to that record, to `buttons` and to `UIMgr`,
 * so a handler added straight on `MessageCenter` is not taken off with the item.
 */
#include "app/ui/base_item.h"

#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/text.h"

namespace app {

void MessageHandlers::Receive(std::string_view name, Listener handler) {
    auto entry = std::ranges::find(byName, name, &std::pair<std::string, std::vector<ListenerKey>>::first);
    if (entry == byName.end()) entry = byName.insert(byName.end(), {std::string(name), {}});
    // The key is copied before the next line moves the handler away. Subscribing the same handler
    // twice stores its key twice, so it takes two `Remove` calls to forget it.
    entry->second.push_back(handler.key);
    MessageCenter::AddMsgListener(name, std::move(handler));
}

void MessageHandlers::Remove(std::string_view name, const ListenerKey& handler) {
    const auto entry = std::ranges::find(byName, name, &std::pair<std::string, std::vector<ListenerKey>>::first);
    if (entry == byName.end()) return;
    const auto found = std::ranges::find(entry->second, handler);
    // A key that this owner did not record stops here, without reaching the bus.
    if (found == entry->second.end()) return;
    MessageCenter::RemoveMsgListener(name, handler);
    entry->second.erase(found);
}

void MessageHandlers::Clear() {
    // The record is emptied before the bus is called, so the loop runs over a list that nothing
    // else can change, and a second call, as from the destructor after `OnDestroy`, finds nothing
    // to do.
    for (const auto& [name, handlers] : std::exchange(byName, {}))
        for (const ListenerKey& handler : handlers) MessageCenter::RemoveMsgListener(name, handler);
}

int MessageHandlers::Count(std::string_view name) const {
    const auto entry = std::ranges::find(byName, name, &std::pair<std::string, std::vector<ListenerKey>>::first);
    return entry == byName.end() ? 0 : static_cast<int>(entry->second.size());
}

namespace buttons {

void SetClick(engine::Ref<engine::Node> goButton, ObjectHandler handler) {
    if (goButton) EventTriggerListener::Get(goButton)->onClick = std::move(handler);
}

void AddClick(engine::Ref<engine::Node> goButton, ObjectHandler handler) {
    if (goButton) EventTriggerListener::Get(goButton)->onClick += std::move(handler);
}

void SetDown(engine::Ref<engine::Node> goButton, ObjectHandler handler) {
    if (goButton) EventTriggerListener::Get(goButton)->onDown = std::move(handler);
}

void ClearClick(engine::Ref<engine::Node> goButton) {
    if (goButton) EventTriggerListener::Get(goButton)->onClick = nullptr;
}

void RemoveClick(engine::Ref<engine::Node> goButton, const ListenerKey& handler) {
    if (goButton) EventTriggerListener::Get(goButton)->onClick -= handler;
}

}  // namespace buttons

std::string FormNameOf(std::string_view name) {
    // Just the first dot counts: "app.ShopUIForm" gives "ShopUIForm", while "a.b.C" gives "b.C".
    const std::size_t dot = name.find('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

void BaseItem::RigisterButtonObjectEvent(engine::Ref<engine::Node> goButton, ObjectHandler delHandle) {
    buttons::SetClick(goButton, std::move(delHandle));
}

void BaseItem::RigisterButtonObjectEvent2(engine::Ref<engine::Node> goButton, ObjectHandler delHandle) {
    buttons::AddClick(goButton, std::move(delHandle));
}

void BaseItem::RemoveButtonObjectEvent(engine::Ref<engine::Node> goButton) {
    buttons::ClearClick(goButton);
}

void BaseItem::RemoveButtonObjectEvent(engine::Ref<engine::Node> goButton, const ListenerKey& delHandle) {
    buttons::RemoveClick(goButton, delHandle);
}

void BaseItem::CloseUIForm() {
    // Unlike `BaseUIForm::CloseUIForm`, this neither pushes nor pops a way back.
    UIMgr::GetInstance()->CloseUIForms(FormNameOf(Type().name));
}

void BaseItem::CloseUIForm(std::string_view name) {
    UIMgr::GetInstance()->CloseUIForms(FormNameOf(name));
}

void BaseItem::SendMessage(std::string_view msgType, const Payload& msgContent) {
    MessageCenter::SendMessage(msgType, msgContent);
}

void BaseItem::ReceiveMessage(std::string_view messagType, Listener handler) {
    messages.Receive(messagType, std::move(handler));
}

void BaseItem::RemoveMessage(std::string_view messagType, const ListenerKey& handler) {
    messages.Remove(messagType, handler);
}

void BaseItem::Show(int id, engine::Ref<engine::Text> text) {
    ui_links::ShowText(id, text);
}

}  // namespace app
