/*
 * Registers the component; its one field lives in the header.
 */
#include "core/mechanisms/settings/user_setting.h"

namespace core {

ENGINE_COMPONENT(EliminateUserSetting);

}  // namespace core
