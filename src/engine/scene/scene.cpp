/*
 * Drives the life of components: it calls their hooks, ticks them by phase, resumes their routines
 * and destroys them. Sync and SyncEnabled turn the state of nodes and components into hooks and
 * entries in the tick lists. The walks over ticking components and routines go by index, and a
 * removal meanwhile leaves a null or is put off, because a hook may enable, disable or start
 * others.
 */
#include "engine/scene/scene.h"

#include "engine/host/log.h"
#include "engine/host/out_of_memory.h"

namespace engine {

void ReportFailure(std::string_view where, const std::exception& error) {
    EndIfOutOfMemory(error);
    if (!dynamic_cast<const Cancelled*>(&error)) Log::Error("{}: {}", where, error.what());
}

void Scene::Call(Component& component, void (Component::*hook)()) {
    try {
        (component.*hook)();
    } catch (const std::exception& error) {
        ReportFailure(fmt::format("{} of {}", component.type->name, component.node->Path()), error);
    }
}

void Scene::Sync(std::span<Component* const> components) {
    // Two passes, so that the batch has been through OnCreate before the first of it gets OnEnable
    // here. Activity is read anew each time, as an earlier hook may have changed it.
    for (Component* component : components) {
        if (!component->node->activeInHierarchy) {
            component->StopAllRoutines();
        } else if (!std::exchange(component->created, true)) {
            Call(*component, &Component::OnCreate);
        }
    }
    for (Component* component : components) {
        SyncEnabled(*component);
        if (component->created && !component->node->activeInHierarchy) Call(*component, &Component::OnDeactivate);
    }
}

void Scene::SyncEnabled(Component& component) {
    const bool awake = component.created && component.enabled && component.node->activeInHierarchy;
    if (awake == component.awake) return;
    // Stored before the hook runs, so a hook that switches the component off again finds a settled
    // state and is handled as a further change.
    component.awake = awake;
    SetTicking(component, kUpdate, awake && component.type->updates);
    SetTicking(component, kAnimate, awake && component.animating);
    SetTicking(component, kLateUpdate, awake && component.type->lateUpdates);
    if (awake && !component.hadFirstFrame) awaitingFirstFrame.push_back(&component);
    Call(component, awake ? &Component::OnEnable : &Component::OnDisable);
}

void Scene::SetTicking(Component& component, Phase phase, bool ticking) {
    int& index = component.tickIndex[phase];
    if (ticking == (index >= 0)) return;
    TickList& list = tickLists[phase];
    if (ticking) {
        index = static_cast<int>(list.components.size());
        list.components.push_back(&component);
    } else {
        // Leaves a null in place, so positions stay valid for a walk in progress and for the other
        // components' indexes.
        list.components[std::exchange(index, -1)] = nullptr;
        list.hasGaps = true;
    }
}

void Scene::CloseGaps(Phase phase) {
    TickList& list = tickLists[phase];
    if (!std::exchange(list.hasGaps, false)) return;
    // [A, null, C] becomes [A, C], and C's index goes from 2 to 1.
    std::erase(list.components, nullptr);
    int index = 0;
    for (Component* component : list.components) component->tickIndex[phase] = index++;
}

void Scene::RunFirstFrameHook(Component& component) {
    // A sleeping component keeps its flag unset, so SyncEnabled queues it again when it wakes.
    if (component.awake && !std::exchange(component.hadFirstFrame, true)) Call(component, &Component::OnFirstFrame);
}

void Scene::RunFirstFrameHooks() {
    // By index, because a hook may enable more components.
    for (std::size_t i = 0; i < awaitingFirstFrame.size(); ++i)
        if (Component* component = awaitingFirstFrame[i].Get()) RunFirstFrameHook(*component);
    awaitingFirstFrame.clear();
}

void Scene::Tick(Phase phase) {
    constexpr void (Component::*kHooks[])() = {&Component::Update, &Component::Animate, &Component::LateUpdate};
    CloseGaps(phase);
    // Whatever joins during the walk has its first turn in the next frame.
    const std::vector<Component*>& components = tickLists[phase].components;
    for (std::size_t i = 0, count = components.size(); i < count; ++i) {
        if (components[i] && phase != kAnimate) RunFirstFrameHook(*components[i]);
        // Tested again, as the first-frame hook may have disabled the component and emptied its
        // place.
        if (components[i]) Call(*components[i], kHooks[phase]);
    }
}

RoutineHandle Scene::Start(Component& owner, Routine routine) {
    const auto running = std::make_shared<detail::RunningRoutine>(std::move(routine), owner);
    const RoutineHandle handle(running);
    std::erase_if(owner.routines, [](const RoutineHandle& other) { return !other.IsRunning(); });
    owner.routines.push_back(handle);
    routines.push_back(running);
    // Runs up to the first wait before Start returns. The routine is in both lists by then, so it
    // can be stopped from within.
    running->Resume();
    return handle;
}

void Scene::ResumeRoutines() {
    for (std::size_t i = 0, count = routines.size(); i < count; ++i)
        if (routines[i]->IsDue()) routines[i]->Resume();
}

void Scene::ResumeEndOfFrameWaits() {
    for (std::size_t i = 0, count = routines.size(); i < count; ++i)
        if (!routines[i]->over && routines[i]->wait.kind == Wait::Kind::EndOfFrame) routines[i]->Resume();
    // Stopped and finished routines stay listed until here, so the indexes of both walks hold.
    std::erase_if(routines, [](const auto& routine) { return routine->over; });
}

void Scene::Retire(Component& component) {
    if (std::exchange(component.created, false)) Call(component, &Component::OnDestroy);
}

void Scene::DestroyNow(Node& node) {
    // Switching off comes first, so an active branch gets OnDisable and OnDeactivate before
    // OnDestroy. The OnDestroy hooks then run while the whole branch still exists.
    node.SetActive(false);
    for (const Ref<Component>& component : node.GetComponentsInChildren<Component>(true)) Retire(*component);
    node.Detach().reset();
}

void Scene::DestroyNow(Component& component) {
    component.SetEnabled(false);
    Retire(component);
    std::erase_if(component.node->components, [&](const auto& owned) { return owned.get() == &component; });
}

void Scene::DestroyDoomed() {
    // The hooks of what is destroyed may doom more.
    while (!doomedNodes.empty() || !doomedComponents.empty()) {
        // Taking the list out leaves an empty one for hooks to add to. An entry reads as null if
        // an earlier destruction took its target along.
        for (const Ref<Component>& component : std::exchange(doomedComponents, {}))
            if (component) DestroyNow(*component);
        for (const Ref<Node>& node : std::exchange(doomedNodes, {}))
            if (node) DestroyNow(*node);
    }
}

void Scene::DestroyAll() {
    while (!roots.empty()) DestroyNow(*roots.back());
    routines.clear();
}

}  // namespace engine
