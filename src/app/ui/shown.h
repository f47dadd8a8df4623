#pragma once

#include <concepts>

#include "engine/scene/component.h"
#include "engine/scene/node.h"

// The forms' templates leave many looks out: showing or hiding one that is absent does nothing.

namespace app {

inline void SetShown(const engine::Ref<engine::Node>& node, bool shown) {
    if (node) node->SetActive(shown);
}

/// Shows or hides the node that holds a component.
template <std::derived_from<engine::Component> T>
void SetShown(const engine::Ref<T>& component, bool shown) {
    if (component) component->GetNode()->SetActive(shown);
}

}  // namespace app
