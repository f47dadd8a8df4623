/*
 * Hands out the world's shared hooks by reference, so callers can fill them in place.
 */
#include "meta/levelflow/neighbour_hooks.h"

#include "engine/scene/world.h"

namespace meta::levelflow {

NeighbourHooks& Neighbours() {
    return engine::World::Shared<NeighbourHooks>();
}

}  // namespace meta::levelflow
