#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/routine.h"
#include "engine/scene/signal.h"

namespace engine {

class Node;
struct ComponentType;

/// Behaviour or data on a node. A component may declare, publicly,
///
///     void Fields(auto& field)    { field("speed", speed); }           // what a template sets (fields.h)
///     void Methods(auto& method)  { method("OnDone", &Lamp::OnDone); }  // what clips and buttons may call
///
/// A method takes nothing, or one argument of a plain field type. `ENGINE_COMPONENT(Lamp);` in the source file lets
/// templates name the type.
class Component : public Object {
public:
    ~Component() override;

    Ref<Node> GetNode() const;
    const ComponentType& Type() const { return *type; }

    /// A disabled component gets no updates, but its routines go on.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const { return awake; }

    /// Runs the routine to its first wait, and from the next frame on resumes it. It ends when the node is deactivated
    /// or this component is destroyed; on an inactive node it never starts.
    RoutineHandle Start(Routine routine);
    void StopAllRoutines();

    /// Removes this component from its node at the end of the frame.
    void DestroyComponent();

protected:
    /// Once, the first time that the node is active in the scene, inside the call that makes it so.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    /// Once, before the first update.
    virtual void OnFirstFrame() {}
    virtual void Update();
    /// After routines and clips.
    virtual void LateUpdate();
    virtual void OnDisable() {}
    /// Only after `OnCreate`. Every object that is destroyed with this one is still there.
    virtual void OnDestroy() {}

    /// The node went inactive, whether or not this component is enabled.
    virtual void OnDeactivate() {}
    /// The node, or one above it, has a new parent.
    virtual void OnParentChanged() {}
    /// Runs once a template's fields are all loaded. A `ContentError` thrown here refuses the template.
    virtual void Validate(const Value& /*definition*/) {}

    /// The clip phase, between routines and late updates, reaches only components that ask for it.
    virtual void Animate() {}
    void SetAnimating(bool value);

    /// This component's own node, which outlives it.
    Node& OwnNode() const { return *node; }

private:
    friend class Node;
    friend class Scene;
    friend class TemplateBuilder;

    Node* node = nullptr;
    const ComponentType* type = nullptr;
    std::vector<RoutineHandle> routines;
    int tickIndex[3] = {-1, -1, -1};  ///< Its place in the scene's list for each phase.
    bool enabled = true;
    bool created = false;
    bool awake = false;
    bool hadFirstFrame = false;
    bool animating = false;
};

struct Method {
    std::string_view name;
    std::function<void(Component&, const Value& argument)> call;
};

struct ComponentType {
    static const ComponentType* Find(std::string_view name);
    const Field* FindField(std::string_view fieldName) const;
    const Method* FindMethod(std::string_view methodName) const;

    std::string name;
    std::unique_ptr<Component> (*create)();
    FieldTable fields;  ///< Offsets count from the `Component` base.
    std::vector<Method> methods;
    std::size_t size = 0;  ///< Of the whole object, for finding the component that a noted change fell in.
    /// Whether every field that its drawing reads is `Watched`, and every other change to what it draws is noted:
    /// `using ChangesNoted = ThisType;` in the class says so, which a type derived from it does not inherit, since its
    /// own fields may be plain. What does not note its changes is drawn afresh each frame.
    bool notesChanges = false;
    /// Cleared when the type turns out not to override the hook, after which its instances cost nothing per frame.
    mutable bool updates = true;
    mutable bool lateUpdates = true;
};

/// A method named in a template: "Name" or "Name argument" on the component's own node, "path:Name" on another.
class MethodCall {
public:
    void Read(const Value& value, const Loader& loader);
    /// Calls the method, looking for its node from `origin`. Does nothing when none was named.
    void operator()(Node& origin) const;
    const std::string& Name() const { return name; }
    /// Refuses the template's `definition` when nothing there would receive the call.
    void Validate(Node& origin, const Value& definition) const;

private:
    Component* Receiver(Node& origin) const;

    std::string path;
    std::string name;
    std::string argument;
};

namespace detail {

std::string ShortTypeName(const std::type_info& type);
bool RegisterComponent(const std::type_info& id, const ComponentType& (*describe)());

template <class T>
struct MethodLister {
    template <class R, class C>
    void operator()(std::string_view name, R (C::*method)()) {
        methods.push_back({name, [method](Component& self, const Value&) { (static_cast<T&>(self).*method)(); }});
    }

    template <class R, class C, class Arg>
    void operator()(std::string_view name, R (C::*method)(Arg)) {
        methods.push_back({name, [method](Component& self, const Value& argument) {
                               std::remove_cvref_t<Arg> loaded{};
                               LoadValue(loaded, argument);
                               (static_cast<T&>(self).*method)(loaded);
                           }});
    }

    std::vector<Method> methods;
};

template <class T>
ComponentType Describe() {
    const auto sample = std::make_unique<T>();
    MethodLister<T> lister;
    if constexpr (requires { sample->Methods(lister); }) sample->Methods(lister);
    bool notesChanges = false;
    if constexpr (requires { typename T::ChangesNoted; }) notesChanges = std::is_same_v<typename T::ChangesNoted, T>;
    return {ShortTypeName(typeid(T)),
            []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
            ListFields(*sample, static_cast<Component*>(sample.get())),
            std::move(lister.methods),
            sizeof(T),
            notesChanges};
}

/// The description of a registered type; throws for any other.
const ComponentType& RegisteredType(const std::type_info& id);

/// Whether a component is a `T`, as `dynamic_cast` says. A component's type is the one it was made as, so the answer
/// is remembered for each type, in a few slots for each thread: layout asks this of the same few types all the time.
template <class T>
bool IsA(const Component& component) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return true;
    } else {
        constexpr int kSlotBits = 3;
        struct Slot {
            const ComponentType* type;
            bool isA;
        };
        static thread_local Slot slots[1 << kSlotBits];
        const ComponentType* const type = &component.Type();
        Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) * 0x9e3779b97f4a7c15ull) >> (64 - kSlotBits)];
        if (slot.type != type) slot = {type, dynamic_cast<const T*>(&component) != nullptr};
        return slot.isA;
    }
}

/// A component that `IsA<T>`, as a `T`.
template <class T>
T* As(Component* component) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(component);
    } else {
        return dynamic_cast<T*>(component);
    }
}

template <class T>
const ComponentType& TypeOf() {
    // Never destroyed, because templates outlive other statics.
    static const ComponentType* const type = new ComponentType(Describe<T>());
    return *type;
}

}  // namespace detail

}  // namespace engine

/// Registers a component type, for templates and for `Node::AddComponent`. Write it once, in the type's source file.
#define ENGINE_COMPONENT(Type)                             \
    [[maybe_unused]] static const bool kRegistered##Type = \
        ::engine::detail::RegisterComponent(typeid(Type), &::engine::detail::TypeOf<Type>)
