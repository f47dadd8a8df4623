/*
 * Keeps the table of component types and passes changes in a component's state on to the current
 * scene. A type is registered as a function, under its short name and its type id, and is
 * described only when that function is called. A method call is split out of template text once,
 * but looks for its receiver again at each call.
 */
#include "engine/scene/component.h"

#include <cxxabi.h>

#include <map>
#include <typeindex>
#include <unordered_map>

#include "engine/scene/changes.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/shape.h"

namespace engine {
namespace {

using Describer = const ComponentType& (*)();

struct Registry {
    std::map<std::string, Describer, std::less<>> byName;
    std::unordered_map<std::type_index, Describer> byId;
};

Registry& TheRegistry() {
    // Built on first use, so static initialisers in other source files can register types in
    // whatever order they run.
    static Registry registry;
    return registry;
}

template <class Entry>
const Entry* FindNamed(const std::vector<Entry>& entries, std::string_view name) {
    const auto found = std::ranges::find(entries, name, &Entry::name);
    return found == entries.end() ? nullptr : &*found;
}

}  // namespace

Component::~Component() {
    detail::NoteShapeChange();
    // A component made without a type, such as the sample that `Describe` builds, is not known as
    // an owner.
    if (type) detail::ForgetOwner(this);
    StopAllRoutines();
    for (int phase = 0; phase < Scene::kPhaseCount; ++phase)
        if (tickIndex[phase] >= 0) Scene::Current().SetTicking(*this, Scene::Phase(phase), false);
}

void Component::SetEnabled(bool value) {
    if (std::exchange(enabled, value) == value) return;
    detail::NoteShapeChange();
    // On an inactive node only the flag changes, as there is nothing to start or stop yet.
    if (!node->ActiveInHierarchy()) return;
    Component* const self = this;
    Scene::Current().Sync({&self, 1});
}

RoutineHandle Component::Start(Routine routine) {
    if (!node->ActiveInHierarchy()) return {};
    return Scene::Current().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    for (const RoutineHandle& routine : routines) routine.Stop();
    routines.clear();
}

void Component::DestroyComponent() {
    Scene::Current().doomedComponents.push_back(this);
}

void Component::Update() {
    // Reached when the type has no override, so one call is enough to settle it for the whole
    // type. An override must not call this version, which would stop its own updates.
    type->updates = false;
    Scene::Current().SetTicking(*this, Scene::kUpdate, false);
}

void Component::LateUpdate() {
    type->lateUpdates = false;
    Scene::Current().SetTicking(*this, Scene::kLateUpdate, false);
}

void Component::SetAnimating(bool value) {
    animating = value;
    if (awake) Scene::Current().SetTicking(*this, Scene::kAnimate, value);
}

const ComponentType* ComponentType::Find(std::string_view name) {
    const auto found = TheRegistry().byName.find(name);
    return found == TheRegistry().byName.end() ? nullptr : &found->second();
}

const Field* ComponentType::FindField(std::string_view fieldName) const {
    return FindNamed(fields, fieldName);
}

const Method* ComponentType::FindMethod(std::string_view methodName) const {
    return FindNamed(methods, methodName);
}

void MethodCall::Read(const Value& value, const Loader&) {
    *this = {};
    if (value.IsNull()) return;
    name = value.Text();
    // The space is split off before the colon, so an argument may hold both: "a/b:Say x: y" gives
    // the argument "x: y", then the path "a/b" and the name "Say".
    if (const auto space = name.find(' '); space != name.npos) {
        argument = name.substr(space + 1);
        name.resize(space);
    }
    if (const auto colon = name.rfind(':'); colon != name.npos) {
        path = name.substr(0, colon);
        name.erase(0, colon + 1);
    }
}

void MethodCall::Validate(Node& origin, const Value& definition) const {
    if (!name.empty() && !Receiver(origin))
        definition.Fail("no component has the method \"" + name + "\"" + (path.empty() ? "" : " at " + path));
}

Component* MethodCall::Receiver(Node& origin) const {
    // Once a template is in the scene its root is some ancestor, so a path from the root is tried on each in turn.
    const bool fromRoot = path.starts_with('/');
    for (Node* start = &origin; start; start = fromRoot ? start->Parent().Get() : nullptr) {
        // `fromRoot` counts as 1 and drops the slash: "/a/b" is tried as "a/b" on the origin, then
        // on each node above it. A relative path gets one try.
        const Ref<Node> target = start->Find(std::string_view(path).substr(fromRoot));
        if (!target) continue;
        // A node that lacks the method does not end the climb, and the first component that has it
        // wins.
        for (const auto& component : target->Components())
            if (component->Type().FindMethod(name)) return component.get();
    }
    return nullptr;
}

void MethodCall::operator()(Node& origin) const {
    if (name.empty()) return;
    try {
        Component* receiver = Receiver(origin);
        if (!receiver) throw std::logic_error("no component has this method");
        // The argument is wrapped as a template scalar, so that the method's parameter is read by
        // `LoadValue` like a field.
        Value scalar;
        scalar.kind = Value::Kind::Scalar;
        scalar.text = argument;
        receiver->Type().FindMethod(name)->call(*receiver, scalar);
    } catch (const std::exception& error) {
        // A standard exception from the method ends here, so the clip or button that made the call
        // carries on.
        ReportFailure(name + " from " + origin.Path(), error);
    }
}

namespace detail {

std::string ShortTypeName(const std::type_info& type) {
    // The demangled name comes from `malloc`, hence `free`; it is null on failure, and the raw
    // name then serves.
    const std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                      std::free);
    const std::string_view name = full ? full.get() : type.name();
    // Without a colon `rfind` gives `npos`, and adding 1 wraps to 0, which keeps the whole name.
    return std::string(name.substr(name.rfind(':') + 1));
}

bool RegisterComponent(const std::type_info& id, const ComponentType& (*describe)()) {
    // `emplace` keeps an earlier entry, so of two types with the same short name the first
    // registered is the one found by name.
    TheRegistry().byName.emplace(ShortTypeName(id), describe);
    return TheRegistry().byId.emplace(id, describe).second;
}

const ComponentType& RegisteredType(const std::type_info& id) {
    const auto found = TheRegistry().byId.find(id);
    if (found == TheRegistry().byId.end()) throw std::logic_error(ShortTypeName(id) + " lacks ENGINE_COMPONENT");
    return found->second();
}

}  // namespace detail
}  // namespace engine
