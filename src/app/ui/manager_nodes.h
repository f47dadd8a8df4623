#pragma once

#include <string>
#include <string_view>

#include "app/core/boot/start_game.h"
#include "engine/scene/node.h"

namespace app::manager_nodes {

/// Puts a manager's node under the boot object, once the boot has made it.
inline void HangUnderBoot(engine::Node& node) {
    if (engine::Node* boot = StartGame::SingletonParent()) node.SetParent(boot, false);
}

/// A manager's own node, named after it with a leading underscore, under the boot object when there is one.
template <class T>
engine::Ref<T> CreateManager(std::string_view nodeName) {
    const engine::Ref<engine::Node> node = engine::Node::Create(std::string(nodeName));
    const engine::Ref<T> manager = node->AddComponent<T>();
    HangUnderBoot(*node);
    return manager;
}

}  // namespace app::manager_nodes
