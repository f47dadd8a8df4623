/*
 * Gives callers the world's shared set of each kind of hook, to fill or ask.
 */
#include "app/core/host_hooks.h"

#include "engine/scene/world.h"

namespace app {

LevelFlowHooks& LevelFlow() {
    return engine::World::Shared<LevelFlowHooks>();
}

DeviceTimeHooks& DeviceTime() {
    return engine::World::Shared<DeviceTimeHooks>();
}

}  // namespace app
