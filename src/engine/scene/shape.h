#pragma once

#include <cstdint>

namespace engine {

/// Counts the changes to the shape of the scenes: a node placed, moved among its siblings, taken out, switched on or
/// off or destroyed, and a component added, enabled, disabled or destroyed. What is worked out from that shape alone,
/// and not from the fields of nodes and components, may be kept while the count stays the same.
std::uint64_t SceneShapeChanges();

/// Counts the renamings of nodes, for what is worked out from the shape together with the nodes' names.
std::uint64_t SceneNameChanges();

namespace detail {

void NoteShapeChange();

}  // namespace detail

}  // namespace engine
