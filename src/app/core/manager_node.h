#pragma once

#include <string_view>

#include "app/core/boot/start_game.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace app {

/// The one `T` of the world: a component on a scene object of its own, named `objectName`, made on first use and
/// placed under the boot object when there is one. A new world makes a new one.
template <class T>
T& ManagerSingleton(std::string_view objectName) {
    engine::Ref<T>& instance = engine::World::Shared<engine::Ref<T>>();
    if (!instance) {
        engine::Ref<engine::Node> node = engine::Node::Create(std::string(objectName));
        instance = node->AddComponent<T>();
        if (engine::Node* boot = StartGame::SingletonParent()) node->SetParent(boot);
    }
    return *instance;
}

}  // namespace app
