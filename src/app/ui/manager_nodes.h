#pragma once

#include <string_view>

#include "engine/scene/node.h"

namespace app::manager_nodes {

/// The boot object's name: the managers hang under it once it exists.
inline constexpr std::string_view kBootObject = "_StartGame";

/// A manager's own node, named after it with a leading underscore, under the boot object when there is one.
template <class T>
engine::Ref<T> CreateManager(std::string_view nodeName) {
    const engine::Ref<engine::Node> node = engine::Node::Create(std::string(nodeName));
    const engine::Ref<T> manager = node->AddComponent<T>();
    if (const engine::Ref<engine::Node> boot = engine::Node::FindInScene(kBootObject)) node->SetParent(boot, false);
    return manager;
}

}  // namespace app::manager_nodes
