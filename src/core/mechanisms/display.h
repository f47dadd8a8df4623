#pragma once

#include "core/prelude.h"

// For the many optional looks of the mechanisms' templates: an absent node is skipped.

namespace core {

inline void SetShown(const Ref<Node>& node, bool shown) {
    if (node) node->SetActive(shown);
}

/// Hides every node of a list or array.
inline void HideEach(const auto& nodes) {
    for (const Ref<Node>& node : nodes) SetShown(node, false);
}

/// A copy of `original` under `parent`, upright and unscaled, at a place in the world. It is shown only if the original
/// is.
inline Ref<Node> CopyTo(Ref<Node> original, Ref<Node> parent, Vec3 position) {
    const Ref<Node> copy = Instantiate(original, parent);
    copy->ResetLocalTransform();
    copy->SetPosition(position);
    return copy;
}

}  // namespace core
