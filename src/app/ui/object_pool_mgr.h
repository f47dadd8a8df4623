#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/ui/ui_types.h"
#include "engine/scene/node.h"

namespace app {

/// One pool: its template and the objects that wait in it, the one returned longest ago first.
struct PrefabData {
    std::string Path;
    std::vector<engine::Ref<engine::Node>> PrefabList;
};

/// Named pools of small objects that come and go often: list rows, reward icons, flying coins. Each pool is
/// registered once with its template; its objects are made on demand, named after the pool, and wait inactive under
/// the manager's node.
class ObjectPoolMgr : public engine::Component {
public:
    static engine::Ref<ObjectPoolMgr> GetInstance();

    /// A name already registered keeps its first path.
    void Registered(std::string_view str, std::string_view path);
    /// An active object of the pool under `parent` at `vector3`, with no turn and scale 1. Null, with a logged error,
    /// for a pool that was never registered or a template that cannot be made.
    engine::Ref<engine::Node> TakePrefab(std::string_view str, engine::Ref<engine::Node> parent, engine::Vec3 vector3);
    /// Puts the object back, inactive. One that waits in the pool already stays as it is; one returned to a pool that
    /// was never registered is destroyed.
    void SavePrefab(std::string_view str, engine::Ref<engine::Node> obj);
    /// Fills the pool up to `num` objects and gives its first one, which stays in the pool, as a sample.
    engine::Ref<engine::Node> PreloadingPrefab(std::string_view str, int num);
    /// Destroys every waiting object and forgets every pool.
    void ClearPool();

    int WaitingCount(std::string_view str);

private:
    PrefabData* Pool(std::string_view str);
    engine::Ref<engine::Node> Make(PrefabData& pool, std::string_view str);
    void Park(engine::Node& obj);

    FormMap<PrefabData> _dictionary;
    /// An inactive node that new objects are made under, so that none wakes before it is in its place.
    engine::Ref<engine::Node> making;
};

}  // namespace app
