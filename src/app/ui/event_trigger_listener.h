#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "app/core/message_center.h"
#include "engine/ui/pointer.h"

namespace app {

/// A handler of a pointer event: it hears the node that was pressed. Its key names it, so that it can be taken off
/// again; one made from a component's method is skipped once that component is gone.
struct ObjectHandler {
    ListenerKey key;
    std::function<void(engine::Ref<engine::Node>)> call;
};

/// A handler made from a method that takes the pressed node, or nothing.
template <class T, class C, class... Args>
requires std::derived_from<T, C> &&(sizeof...(Args) <= 1) ObjectHandler Handle(T* target, void (C::*method)(Args...)) {
    C* const self = target;
    ListenerKey key{self, &typeid(method), std::string(reinterpret_cast<const char*>(&method), sizeof method)};
    const auto call = [method](C* receiver, engine::Ref<engine::Node> pressed) {
        if constexpr (sizeof...(Args) == 0)
            (receiver->*method)();
        else
            (receiver->*method)(pressed);
    };
    if constexpr (std::is_base_of_v<engine::Object, C>) {
        return {std::move(key), [owner = engine::Ref<C>(self), call](engine::Ref<engine::Node> pressed) {
                    if (C* receiver = owner.Get()) call(receiver, pressed);
                }};
    } else {
        return {std::move(key), [self, call](engine::Ref<engine::Node> pressed) { call(self, pressed); }};
    }
}

/// A handler that is a lambda, named by `name` within `owner`, and skipped once `owner` is gone.
ObjectHandler HandleAs(const engine::Object* owner, std::string_view name,
                       std::function<void(engine::Ref<engine::Node>)> call);

/// Handlers that run together, earlier first. Assigning one replaces them all.
class VoidDelegate {
public:
    VoidDelegate() = default;
    VoidDelegate(std::nullptr_t) {}
    VoidDelegate(ObjectHandler handler) { handlers.push_back(std::move(handler)); }

    VoidDelegate& operator+=(ObjectHandler handler);
    /// Takes off the last handler with that key, as removing from a combination does.
    VoidDelegate& operator-=(const ListenerKey& key);
    explicit operator bool() const { return !handlers.empty(); }
    int Count() const { return static_cast<int>(handlers.size()); }

    /// Runs over a copy, so that a handler may replace the delegate that runs it.
    void operator()(engine::Ref<engine::Node> pressed) const;

private:
    std::vector<ObjectHandler> handlers;
};

/// The pointer relay through which every button handler is attached. The engine hands a gesture to the first pointer
/// handler of a node, so a template lists `EventTriggerListener: {}` before the node's `Button`: the relay then hears
/// every event, hands it on to the controls after it (so that a button still shows itself pressed and runs its own
/// click), and calls its own handler with its node. Added to a node whose button comes first, it can only hear that
/// button's clicks, and says so in the log.
///
/// A touch enters the node as it goes down and leaves as it comes up; dragging off and back leaves and enters again.
class EventTriggerListener : public engine::PointerHandler {
public:
    /// The relay of `go`, added when it has none. `go` must not be null.
    static engine::Ref<EventTriggerListener> Get(engine::Ref<engine::Node> go);

    VoidDelegate onClick;
    VoidDelegate onDown;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onUp;
    /// The engine has no keyboard selection, so these are kept for handlers that set them but never called.
    VoidDelegate onSelect;
    VoidDelegate onUpdateSelect;

    void OnPointerEnter();
    void OnPointerExit();
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerDrag(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
    void OnPointerClick(const engine::PointerEvent& event) override;

private:
    void OnCreate() override { FindControls(); }
    void FindControls();
    void Pass(void (engine::PointerHandler::*event)(const engine::PointerEvent&), const engine::PointerEvent& value);

    std::vector<engine::Ref<engine::PointerHandler>> controls;
    bool scanned = false;
    bool inside = false;
};

}  // namespace app
