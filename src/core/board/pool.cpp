/*
 * Hands out copies of templates and takes them back for reuse, sorted by node name, so a copy is
 * found again only under its template's name. A tracked copy moves between an idle and a busy list
 * on request and release. Whatever has to go takes one delayed path, which notes it as doomed and
 * destroys it in the next frame. `InitialManager` has to come first, since it sets the root for
 * new copies and the component that runs that delay.
 */
#include "core/board/pool.h"

#include "engine/host/device.h"

namespace core {
namespace {

Routine DestroyNextFrame(List<Ref<Node>> objects) {
    co_await NextFrame();
    for (const Ref<Node>& object : objects) {
        if (object) object->Destroy();
    }
}

/// An instance goes without the pool's knowledge when a node that it was hung under is destroyed.
void ForgetDestroyed(List<Ref<Node>>& objects) {
    std::erase_if(objects, [](const Ref<Node>& object) { return !object; });
}

}  // namespace

void EliminatePool::InitialManager(Ref<Node> root, Ref<Component> routineOwner) {
    pools.clear();
    poolRoot = root;
    manager = routineOwner;
    engine::Device::LowMemory().Add(Bind([this] { OnLowMemory(); }));
}

Ref<Node> EliminatePool::GetInstance(Ref<Node> objPrefab) {
    OnePool& pool = pools[objPrefab->Name()];
    ForgetDestroyed(pool.available);
    Ref<Node> instance;
    if (pool.available.empty()) {
        ForgetDestroyed(pool.busy);
        instance = Instantiate(objPrefab, poolRoot);
        // With 200 busy the new copy is still tracked; with 201 it comes back inactive and
        // unlisted, so releasing it later does nothing.
        if (pool.busy.Count() > MAX_SIZE) {
            instance->SetActive(false);
            return instance;
        }
    } else {
        instance = pool.available.front();
        pool.available.RemoveAt(0);
    }
    pool.busy.push_back(instance);
    return instance;
}

void EliminatePool::ReleaseInstance(Ref<Node> objInstance) {
    if (!objInstance) return;
    const auto found = pools.find(objInstance->Name());
    if (found == pools.end() || !found->second.busy.Remove(objInstance)) return;

    auto& [available, busy] = found->second;
    available.push_back(objInstance);
    // With a limit of 20, 15 busy and 6 idle, there is room for 5, so the oldest idle one goes.
    // From 20 busy on, even the copy just released goes.
    const int surplus = available.Count() - std::max(cacheMaxCount - busy.Count(), 0);
    if (surplus <= 0) return;
    DelayDestroy({available.begin(), available.begin() + surplus});
    available.erase(available.begin(), available.begin() + surplus);
}

void EliminatePool::Clear() {
    // Emptied by the exchange first, because `DelayDestroy` appends the same nodes to this list
    // again.
    DelayDestroy(std::exchange(doomed, {}));
    for (auto& [name, pool] : pools) Empty(pool);
    pools.clear();
}

void EliminatePool::Clear(std::string_view objName) {
    Empty(pools.at(std::string(objName)));
}

void EliminatePool::OnLowMemory() {
    cacheMaxCount = LowMemoryCacheMaxCount;
    for (auto& [name, pool] : pools) DelayDestroy(std::exchange(pool.available, {}));
}

void EliminatePool::Empty(OnePool& pool) {
    DelayDestroy(std::exchange(pool.available, {}));
    DelayDestroy(std::exchange(pool.busy, {}));
}

void EliminatePool::DelayDestroy(List<Ref<Node>> objects) {
    if (objects.empty()) return;
    ForgetDestroyed(doomed);
    doomed.Append(objects);
    manager->Start(DestroyNextFrame(std::move(objects)));
}

}  // namespace core
