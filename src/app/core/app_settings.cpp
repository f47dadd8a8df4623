/*
 * Hands out the one AppSettings that the running world shares.
 */
#include "app/core/app_settings.h"

#include "engine/scene/world.h"

namespace app {

AppSettings& Settings() {
    return engine::World::Shared<AppSettings>();
}

}  // namespace app
