/*
 * Keeps the services in a list in order of registration and finds them by the simple name of their
 * class. A lookup tries the per-type cache first, then the list, and remembers what it finds.
 */
#include "app/core/service_mgr.h"

#include <typeindex>
#include <unordered_map>

#include "engine/host/log.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace app {

ServiceMgr& ServiceMgr::Instance() {
    return engine::World::Shared<ServiceMgr>();
}

Service* ServiceMgr::Add(const std::type_info& type, std::unique_ptr<Service> service) {
    std::string name = engine::detail::ShortTypeName(type);
    for (auto& [existing, held] : services) {
        if (existing == name) {
            engine::Log::Error("service重复注册：{}", name);
            // The refused object is destroyed on return, as this function owns it.
            return held.get();
        }
    }
    // The list may move its entries as it grows, but the services stay where they are on the heap,
    // so pointers handed out remain valid.
    return services.emplace_back(std::move(name), std::move(service)).second.get();
}

Service* ServiceMgr::Find(const std::type_info& type, bool logMissing) {
    // Services are asked for in every frame, and the name of a type takes demangling to find.
    if (const auto found = foundByType.find(type); found != foundByType.end()) return found->second;
    thread_local std::unordered_map<std::type_index, std::string> names;
    auto [known, isNew] = names.try_emplace(type);
    if (isNew) known->second = engine::detail::ShortTypeName(type);
    const std::string& name = known->second;
    // Only a hit is cached, so a service registered after a failed lookup is still found.
    for (auto& [existing, held] : services)
        if (existing == name) return foundByType[type] = held.get();
    if (logMissing) engine::Log::Error("尝试获取的service不存在：{}", name);
    return nullptr;
}

std::vector<std::string> ServiceMgr::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, service] : services) names.push_back(name);
    return names;
}

}  // namespace app
