#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>

namespace engine {

class Object;

namespace detail {

/// Outlives its object. The generation moves on when the object goes, which turns every handle to it null.
struct Slot {
    Object* object;
    std::uint32_t generation;
};

inline constexpr Slot kNoSlot{nullptr, 0};

[[noreturn]] void ThrowNullRef(const std::type_info& pointerType);

}  // namespace detail

/// A weak handle that reads as null once its target is destroyed. Using a null handle throws.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}

    template <std::derived_from<T> U>
    Ref(U* object) {
        if (object) *this = Ref(object->slot, object->slot->generation);
    }

    template <class U>
    requires(!std::same_as<T, U> && std::derived_from<U, T>) Ref(const Ref<U>& other)
        : slot(other.slot), generation(other.generation) {}

    explicit operator bool() const { return Target() != nullptr; }
    /// Null when the target is gone. The pointer lasts for one call.
    T* Get() const { return static_cast<T*>(Target()); }
    T& operator*() const { return *operator->(); }
    T* operator->() const {
        Object* object = Target();
        if (!object) detail::ThrowNullRef(typeid(T*));
        return static_cast<T*>(object);
    }

    /// The same target as another type; null when it is not one.
    template <class U>
    Ref<U> As() const {
        return dynamic_cast<U*>(Get());
    }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Target() == other.Target();
    }
    bool operator==(const Object* other) const { return Target() == other; }

private:
    template <class>
    friend class Ref;

    Ref(const detail::Slot* slot, std::uint32_t generation) : slot(slot), generation(generation) {}
    Object* Target() const { return slot->generation == generation ? slot->object : nullptr; }

    const detail::Slot* slot = &detail::kNoSlot;
    std::uint32_t generation = 0;
};

/// A function together with the object that it needs. Converts to any fitting `Action`.
template <class F>
struct Bound {
    Ref<Object> owner;
    F function;
};

/// Anything that a `Ref` can point at and a callback can be bound to. Objects belong to the main thread.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Makes a callback that is skipped once this object is gone, so the function may capture `this`.
    template <class F>
    Bound<F> Bind(F function) {
        return {this, std::move(function)};
    }

private:
    template <class>
    friend class Ref;

    detail::Slot* slot;
};

}  // namespace engine
