/*
 * Hands out and takes back reusable nodes, kept in one first-in, first-out list for each
 * registered name. A name must be registered before anything else is done with it. Taking one
 * draws from the front of its list, or instantiates the template when the list is empty; saving
 * parks the node under the manager and appends it. Objects in use are in no list, so the manager
 * loses sight of them until they come back.
 */
#include "app/ui/object_pool_mgr.h"

#include "app/core/manager_node.h"
#include "app/ui/peer_links.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"

namespace app {
namespace {

using engine::Ref;

struct PoolManager {
    Ref<ObjectPoolMgr> instance;
};

constexpr std::string_view kNotRegistered = "没有注册";

void ResetTransform(engine::Node& node, engine::Vec3 position) {
    node.SetLocalPosition(position);
    node.SetLocalEulerAngles(engine::Vec3(0));
    node.SetLocalScale(engine::Vec3(1));
}

}  // namespace

ENGINE_COMPONENT(ObjectPoolMgr);

Ref<ObjectPoolMgr> ObjectPoolMgr::GetInstance() {
    // A reference to the slot itself, so that the assignment below fills it for later calls; an
    // empty slot gets a new manager.
    Ref<ObjectPoolMgr>& instance = engine::World::Shared<PoolManager>().instance;
    if (!instance) instance = MakeManager<ObjectPoolMgr>("_ObjectPoolMgr");
    return instance;
}

void ObjectPoolMgr::Registered(std::string_view str, std::string_view path) {
    _dictionary.Add(str, PrefabData{std::string(path), {}});
}

// The pointer leads into `_dictionary`, so it must not be kept across `ClearPool`. Null means the
// error is already logged, and callers only have to back out.
PrefabData* ObjectPoolMgr::Pool(std::string_view str) {
    PrefabData* pool = _dictionary.Find(str);
    if (!pool) engine::Log::Error("{}: {}", kNotRegistered, str);
    return pool;
}

Ref<engine::Node> ObjectPoolMgr::Make(PrefabData& pool, std::string_view str) {
    if (!making) {
        making = engine::Node::Create("_making", GetNode());
        making->SetActive(false);
    }
    const Ref<engine::Node> made = ui_links::InstantiateTemplate(pool.Path, making);
    if (!made) return nullptr;
    made->SetName(std::string(str));
    // Parking switches the object off before it leaves the inactive `making`; in the other order
    // it would be active for a moment under the manager's node.
    Park(*made);
    return made;
}

void ObjectPoolMgr::Park(engine::Node& obj) {
    obj.SetActive(false);
    obj.SetParent(GetNode(), false);
    ResetTransform(obj, engine::Vec3(0));
}

Ref<engine::Node> ObjectPoolMgr::TakePrefab(std::string_view str, Ref<engine::Node> parent, engine::Vec3 vector3) {
    PrefabData* pool = Pool(str);
    if (!pool) return nullptr;
    // An object can be destroyed while it waits, and its reference then tests false. With such
    // entries swept out, a list of [gone, A] becomes [A], and A is handed out instead of a null.
    std::erase_if(pool->PrefabList, [](const Ref<engine::Node>& waiting) { return !waiting; });
    if (pool->PrefabList.empty()) {
        const Ref<engine::Node> made = Make(*pool, str);
        if (!made) return nullptr;
        pool->PrefabList.push_back(made);
    }
    const Ref<engine::Node> taken = pool->PrefabList.front();
    pool->PrefabList.erase(pool->PrefabList.begin());
    taken->SetActive(true);
    taken->SetParent(parent, false);
    // Comes after the change of parent because the values are local: `vector3` is measured from
    // the new parent, and whatever turn or scale the last user left is wiped.
    ResetTransform(*taken, vector3);
    return taken;
}

// `str` must be the name the object was taken under, since nothing here compares the object with
// the pool's template.
void ObjectPoolMgr::SavePrefab(std::string_view str, Ref<engine::Node> obj) {
    if (!obj) return;
    PrefabData* pool = Pool(str);
    if (!pool) {
        // Also the end of an object taken before `ClearPool` and returned after it, as its pool is
        // no longer known.
        obj->Destroy();
        return;
    }
    // A second return would hand one object to two owners.
    if (std::ranges::find(pool->PrefabList, obj) != pool->PrefabList.end()) return;
    Park(*obj);
    pool->PrefabList.push_back(obj);
}

// Counts only what waits: with one object waiting and `num` 3, two are made. A `num` of 0 or less
// makes none, and gives null if the pool is empty. When the template fails, the result is null but
// objects that already waited stay.
Ref<engine::Node> ObjectPoolMgr::PreloadingPrefab(std::string_view str, int num) {
    PrefabData* pool = Pool(str);
    if (!pool) return nullptr;
    std::erase_if(pool->PrefabList, [](const Ref<engine::Node>& waiting) { return !waiting; });
    while (static_cast<int>(pool->PrefabList.size()) < num) {
        const Ref<engine::Node> made = Make(*pool, str);
        if (!made) return nullptr;
        pool->PrefabList.push_back(made);
    }
    return pool->PrefabList.empty() ? nullptr : pool->PrefabList.front();
}

// Objects in use are left alone. Every name has to be registered again before its next use.
void ObjectPoolMgr::ClearPool() {
    for (auto& [name, pool] : _dictionary.Entries())
        for (auto waiting = pool.PrefabList.rbegin(); waiting != pool.PrefabList.rend(); ++waiting)
            if (*waiting) (*waiting)->Destroy();
    _dictionary.Clear();
}

int ObjectPoolMgr::WaitingCount(std::string_view str) {
    // Looks the name up directly rather than through `Pool`, so asking about an unknown name logs
    // nothing. Objects destroyed while waiting still count until the next take or preload sweeps
    // them out.
    const PrefabData* pool = _dictionary.Find(str);
    return pool ? static_cast<int>(pool->PrefabList.size()) : 0;
}

}  // namespace app
