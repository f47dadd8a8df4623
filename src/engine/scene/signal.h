#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/ref.h"

namespace engine {

/// Thrown to abandon the running hook, routine or listener when what it was working on is gone. It is no failure, and
/// is never logged.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

/// Logs an exception that escaped from game code.
void ReportFailure(std::string_view where, const std::exception& error);

/// A callback, made by `owner->Bind(function)`. Calling it does nothing when it is empty or its owner is gone.
/// A handler may clear or replace the action that is running it.
template <class... Args>
class Action {
public:
    Action() = default;
    Action(std::nullptr_t) {}

    template <std::invocable<Args...> F>
    Action(Bound<F> bound) : target(std::make_shared<Target<F>>(bound.owner, true, std::move(bound.function))) {}

    /// For a function that holds nothing which could die before it, as in a test.
    template <std::invocable<Args...> F>
    static Action Unowned(F function) {
        Action action;
        action.target = std::make_shared<Target<F>>(nullptr, false, std::move(function));
        return action;
    }

    explicit operator bool() const { return target && (!target->owned || target->owner); }
    bool IsOwnedBy(const Object* owner) const { return target && target->owned && target->owner == owner; }

    void operator()(Args... args) const {
        if (!*this) return;
        const std::shared_ptr<Callable> running = target;
        running->Call(std::forward<Args>(args)...);
    }

private:
    struct Callable {
        Callable(Ref<Object> owner, bool owned) : owner(owner), owned(owned) {}
        virtual ~Callable() = default;
        virtual void Call(Args... args) = 0;

        Ref<Object> owner;
        bool owned;
    };

    template <class F>
    struct Target final : Callable {
        Target(Ref<Object> owner, bool owned, F function) : Callable(owner, owned), function(std::move(function)) {}
        void Call(Args... args) override { function(std::forward<Args>(args)...); }

        F function;
    };

    std::shared_ptr<Callable> target;
};

using Callback = Action<>;

/// Names one listener of one signal.
enum class Subscription : int { None };

/// Any number of listeners, called in the order in which they were added.
template <class... Args>
class Signal {
public:
    Subscription Add(Action<Args...> action) {
        std::erase_if(listeners, [](const auto& listener) { return !listener->action; });
        listeners.push_back(std::make_shared<Listener>(Listener{Subscription{++lastId}, std::move(action)}));
        return listeners.back()->id;
    }

    void Remove(Subscription id) {
        RemoveIf([id](const Listener& listener) { return listener.id == id; });
    }
    void RemoveOwnedBy(const Object* owner) {
        RemoveIf([owner](const Listener& listener) { return listener.action.IsOwnedBy(owner); });
    }
    void Clear() {
        RemoveIf([](const Listener&) { return true; });
    }

    bool empty() const { return listeners.empty(); }

    /// Delivers over a snapshot: a listener added meanwhile waits for the next time, one removed meanwhile is skipped.
    /// A listener that throws is logged, and the rest still hear.
    void Emit(Args... args) const {
        const auto snapshot = listeners;
        for (const auto& listener : snapshot) {
            try {
                listener->action(args...);
            } catch (const std::exception& error) {
                ReportFailure("a listener", error);
            }
        }
    }

private:
    struct Listener {
        Subscription id;
        Action<Args...> action;
    };

    void RemoveIf(const auto& matches) {
        for (const auto& listener : listeners)
            if (matches(*listener)) listener->action = nullptr;
        std::erase_if(listeners, [](const auto& listener) { return !listener->action; });
    }

    std::vector<std::shared_ptr<Listener>> listeners;
    int lastId = 0;
};

}  // namespace engine
