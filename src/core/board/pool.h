#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/prelude.h"

namespace core {

/// Keeps the copies of each template for reuse. An instance belongs to the pool that has its name. The pool neither
/// activates nor deactivates what it hands out, and destroys only a frame after it decides to.
class EliminatePool : public engine::Object {
public:
    /// New instances go under `poolRoot`; `manager` runs the delayed destruction.
    void InitialManager(Ref<Node> poolRoot, Ref<Component> manager);

    Ref<Node> GetInstance(Ref<Node> objPrefab);
    /// Does nothing for an object that is not handed out.
    void ReleaseInstance(Ref<Node> objInstance);

    /// Destroys every instance, those still in use too.
    void Clear();
    void Clear(std::string_view objName);
    /// Drops the idle instances, and keeps fewer from now on.
    void OnLowMemory();

private:
    struct OnePool {
        List<Ref<Node>> available;  ///< Oldest first.
        List<Ref<Node>> busy;
    };

    /// Beyond this many instances of one template, requests get copies that the pool does not track.
    static constexpr int MAX_SIZE = 200;
    static constexpr int CacheMaxCount = 20;
    static constexpr int LowMemoryCacheMaxCount = 3;

    void Empty(OnePool& pool);
    void DelayDestroy(List<Ref<Node>> objects);

    Ref<Node> poolRoot;
    Ref<Component> manager;
    std::map<std::string, OnePool, std::less<>> pools;
    /// Idle instances are kept only while idle and busy ones together stay within this.
    int cacheMaxCount = CacheMaxCount;
    /// Awaiting destruction. Closing a level stops the manager's routines, so `Clear` has to see to these again.
    List<Ref<Node>> doomed;
};

}  // namespace core
