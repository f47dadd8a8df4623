#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/core/message_center.h"
#include "app/ui/event_trigger_listener.h"
#include "engine/scene/node.h"

namespace engine {
class Text;
}

namespace app {

/// The bus handlers that a form or an item subscribed, by message name in subscription order, so that they can be
/// taken off one by one and all together when their owner is destroyed. Hiding keeps them.
class MessageHandlers {
public:
    MessageHandlers() = default;
    MessageHandlers(const MessageHandlers&) = delete;
    MessageHandlers& operator=(const MessageHandlers&) = delete;
    ~MessageHandlers() { Clear(); }

    void Receive(std::string_view name, Listener handler);
    /// Takes off the first remembered handler with that identity under the name; nothing else.
    void Remove(std::string_view name, const ListenerKey& handler);
    void Clear();
    int Count(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::vector<ListenerKey>>> byName;
};

/// The button helpers that forms and items share. Each does nothing for a null object.
namespace buttons {
void SetClick(engine::Ref<engine::Node> goButton, ObjectHandler handler);
void AddClick(engine::Ref<engine::Node> goButton, ObjectHandler handler);
void SetDown(engine::Ref<engine::Node> goButton, ObjectHandler handler);
void ClearClick(engine::Ref<engine::Node> goButton);
void RemoveClick(engine::Ref<engine::Node> goButton, const ListenerKey& handler);
}  // namespace buttons

/// A form's name from a class name or a dotted name: everything after the first ".", or the whole name.
std::string FormNameOf(std::string_view name);

/// The base of widgets, panels and list rows.
class BaseItem : public engine::Component {
public:
    virtual void Init() {}

    /// Replaces the click handlers of a button.
    static void RigisterButtonObjectEvent(engine::Ref<engine::Node> goButton, ObjectHandler delHandle);
    /// Adds a click handler to those that a button has.
    static void RigisterButtonObjectEvent2(engine::Ref<engine::Node> goButton, ObjectHandler delHandle);
    static void RemoveButtonObjectEvent(engine::Ref<engine::Node> goButton);
    /// Takes off the last click handler with that identity.
    static void RemoveButtonObjectEvent(engine::Ref<engine::Node> goButton, const ListenerKey& delHandle);

    /// Closes the form named after this item's class.
    void CloseUIForm();
    void CloseUIForm(std::string_view name);

    void SendMessage(std::string_view msgType, const Payload& msgContent = {});
    void ReceiveMessage(std::string_view messagType, Listener handler);
    void RemoveMessage(std::string_view messagType, const ListenerKey& handler);

    /// Writes a text of the current language into `text`; an id of 0 leaves it alone.
    static void Show(int id, engine::Ref<engine::Text> text);

protected:
    void OnDestroy() override { messages.Clear(); }

private:
    MessageHandlers messages;
};

/// A row of a slide list, told which entry of the data it shows.
class BaseSliderItem : public BaseItem {
public:
    using BaseItem::Init;
    virtual void Init(int id, int mMaxIndex, int mMaxShowCount) { (void)id, (void)mMaxIndex, (void)mMaxShowCount; }
};

}  // namespace app
