#pragma once

#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace app {

/// What a message carries: nothing, a number, a bool, a date, a string or a record. Each listener reads it as the
/// type that the message's contract gives, and ignores a payload of any other type.
using Payload = std::any;

/// Who a listener is: its object and its method. Removing takes out the last listener of that identity.
struct ListenerKey {
    const void* target = nullptr;
    const std::type_info* method = nullptr;
    std::string methodBytes;

    bool operator==(const ListenerKey& other) const {
        return target == other.target && *method == *other.method && methodBytes == other.methodBytes;
    }
};

/// A listener, made by `Listen(this, &Class::Method)`. A method takes the payload (`const Payload&`) or nothing.
struct Listener {
    ListenerKey key;
    std::function<void(const Payload&)> call;
};

template <class C, class R>
Listener Listen(C* target, R (C::*method)(const Payload&)) {
    ListenerKey key{target, &typeid(method), std::string(reinterpret_cast<const char*>(&method), sizeof method)};
    return {std::move(key), [target, method](const Payload& payload) { (target->*method)(payload); }};
}

template <class C, class R>
Listener Listen(C* target, R (C::*method)()) {
    ListenerKey key{target, &typeid(method), std::string(reinterpret_cast<const char*>(&method), sizeof method)};
    return {std::move(key), [target, method](const Payload&) { (target->*method)(); }};
}

/// A listener that is a free function or a lambda, named by `name` within `target`.
Listener ListenAs(const void* target, std::string_view name, std::function<void(const Payload&)> call);

/// The game's message bus: string names, one payload, synchronous delivery in subscription order. Its state belongs
/// to the world, so a new world starts with an empty bus.
class MessageCenter {
public:
    /// Adding the same listener twice makes it run twice per message.
    static void AddMsgListener(std::string_view name, Listener listener);
    /// Removes the last listener with that identity; nothing when there is none.
    static void RemoveMsgListener(std::string_view name, const ListenerKey& key);
    /// Delivers to every listener of the name, over a snapshot taken when the delivery starts: a listener added
    /// meanwhile is first called by the next message, and one removed meanwhile is skipped. An exception thrown by a
    /// listener ends the delivery and reaches the sender. A name without listeners is dropped.
    static void SendMessage(std::string_view name, const Payload& payload = {});
    static void ClearALLMsgListener();
    /// How many listeners a name has; for tests and checks.
    static int ListenerCount(std::string_view name);
    /// Whether the listener of that identity is the last of the name's, which is where adding it again would put it.
    static bool IsLastListener(std::string_view name, const ListenerKey& key);
    /// Counts the listeners added and removed, on every bus: while it stays the same, so does every name's list.
    static std::uint64_t Changes();
};

/// Subscriptions that end with their owner: a form, an item or a service keeps one and drops all at once.
class Subscriptions {
public:
    Subscriptions() = default;
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;
    ~Subscriptions() { Clear(); }

    void Add(std::string_view name, Listener listener);
    /// Removes every subscription made through this object.
    void Clear();
    bool Empty() const { return entries.empty(); }

private:
    std::vector<std::pair<std::string, ListenerKey>> entries;
};

}  // namespace app
