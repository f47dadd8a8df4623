/*
 * Collects actions in two locked lists and runs them from `Update`. `Queue` puts an action without
 * a delay in one list and stamps any other with a due time counted from `gameNow`, which
 * `OnCreate`, `Update` and `QueueOnMainThread` refresh. A slot shared through the world holds the
 * current `Loom`, which `Initialize` makes when first asked.
 */
#include "app/core/loom.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace app {

ENGINE_COMPONENT(Loom);

namespace {

struct LoomInstance {
    engine::Ref<Loom> ins;
    bool isInitialized = false;
};

LoomInstance& TheLoom() {
    return engine::World::Shared<LoomInstance>();
}

}  // namespace

void Loom::Lists::Queue(Action action, Payload param, float delaySeconds) {
    if (delaySeconds == 0) {
        const std::lock_guard lock(noDelayLock);
        listNoDelayActions.push_back({std::move(action), std::move(param)});
    } else {
        // Counted from the last stored game time: with 12.0 stored and a delay of 0.5, the action
        // is due at 12.5 and runs in the first `Update` at or past that.
        const double due = gameNow.load() + delaySeconds;
        const std::lock_guard lock(delayedLock);
        listDelayedActions.push_back({std::move(action), std::move(param), due});
    }
}

engine::Ref<Loom> Loom::Ins() {
    Initialize();
    return TheLoom().ins;
}

void Loom::Initialize() {
    LoomInstance& instance = TheLoom();
    if (instance.isInitialized) return;
    instance.isInitialized = true;
    instance.ins = engine::Node::Create("Loom")->AddComponent<Loom>();
}

bool Loom::IsInitialized() {
    return TheLoom().isInitialized;
}

void Loom::QueueOnMainThread(Action action, Payload param, float delaySeconds) {
    const engine::Ref<Loom> loom = Ins();
    loom->lists->gameNow = engine::Time::Now();
    loom->lists->Queue(std::move(action), std::move(param), delaySeconds);
}

void Loom::OnCreate() {
    lists->gameNow = engine::Time::Now();
    TheLoom().ins = this;
    TheLoom().isInitialized = true;
}

void Loom::OnDisable() {
    // A later `Loom` takes the slot in its own `OnCreate`; the comparison keeps this one from
    // emptying it.
    if (TheLoom().ins == engine::Ref<Loom>(this)) TheLoom().ins = nullptr;
}

void Loom::Update() {
    const double now = engine::Time::Now();
    lists->gameNow = now;

    // Emptiness is read under the lock too: a worker may be appending at this very moment.
    {
        const std::lock_guard lock(lists->noDelayLock);
        currentActions.clear();
        // Swapping keeps the lock short, and an action that queues more appends to the other
        // vector, not to the one being walked.
        currentActions.swap(lists->listNoDelayActions);
    }
    for (const auto& item : currentActions) item.action(item.param);

    {
        const std::lock_guard lock(lists->delayedLock);
        currentDelayed.clear();
        // Due actions run in the order they were queued, not by due time: at 10.0, one due at 9.8
        // runs before one due at 9.5 that was queued after it.
        std::erase_if(lists->listDelayedActions, [&](Lists::DelayedQueueItem& item) {
            if (item.time > now) return false;
            currentDelayed.push_back(std::move(item));
            return true;
        });
    }
    for (const auto& item : currentDelayed) item.action(item.param);
}

}  // namespace app
