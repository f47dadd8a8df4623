#pragma once

// The inner workings of the world. Only the files of this folder include this.

#include <memory>
#include <vector>

#include "engine/scene/node.h"

namespace engine {

namespace detail {

struct RunningRoutine {
    RunningRoutine(Routine routine, const Component& owner);

    void Resume();
    /// Counts this frame off the wait, and says whether it is over.
    bool IsDue();

    Routine root;
    Routine::Frame innermost;
    const ComponentType* ownerType;
    Wait wait{Wait::Kind::Nothing, 0};
    int sleptInFrame = 0;
    bool over = false;
};

}  // namespace detail

/// Owns the nodes, runs the phases of a frame over those components that have something to do in them, and keeps
/// destruction for the end. Nothing is deleted in the middle of a frame, so plain pointers are safe within one.
class Scene {
public:
    enum Phase { kUpdate, kAnimate, kLateUpdate, kPhaseCount };

    static Scene& Current();

    /// Brings the hooks of components into line with their nodes: creation for all of them first, then enabling.
    void Sync(std::span<Component* const> components);
    void SetTicking(Component& component, Phase phase, bool ticking);
    RoutineHandle Start(Component& owner, Routine routine);

    void RunFirstFrameHooks();
    void Tick(Phase phase);
    void ResumeRoutines();
    void ResumeEndOfFrameWaits();
    void DestroyDoomed();
    void DestroyAll();

    std::vector<std::unique_ptr<Node>> roots;
    std::vector<Ref<Node>> doomedNodes;
    std::vector<Ref<Component>> doomedComponents;

private:
    struct TickList {
        std::vector<Component*> components;  ///< In order of joining; null where one has left.
        bool hasGaps = false;
    };

    static void Call(Component& component, void (Component::*hook)());
    static void Retire(Component& component);
    void SyncEnabled(Component& component);
    void RunFirstFrameHook(Component& component);
    void CloseGaps(Phase phase);
    void DestroyNow(Node& node);
    void DestroyNow(Component& component);

    TickList tickLists[kPhaseCount];
    std::vector<Ref<Component>> awaitingFirstFrame;
    std::vector<std::shared_ptr<detail::RunningRoutine>> routines;
};

}  // namespace engine
