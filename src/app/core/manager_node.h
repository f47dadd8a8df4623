#pragma once

#include <string_view>

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace app {

/// The scene object that the manager singletons hang under, when the boot has made it.
inline constexpr std::string_view kBootObjectName = "_StartGame";

/// The one `T` of the world: a component on a scene object of its own, named `objectName`, made on first use and
/// placed under the boot object. A new world makes a new one.
template <class T>
T& ManagerSingleton(std::string_view objectName) {
    engine::Ref<T>& instance = engine::World::Shared<engine::Ref<T>>();
    if (!instance) {
        engine::Ref<engine::Node> node = engine::Node::Create(std::string(objectName));
        instance = node->AddComponent<T>();
        if (engine::Ref<engine::Node> boot = engine::Node::FindInScene(kBootObjectName)) node->SetParent(boot);
    }
    return *instance;
}

}  // namespace app
