#include "core/presentation/mask.h"

namespace core {

ENGINE_COMPONENT(EliminateMask);

}  // namespace core
