/*
 * Applies the component macro to a class defined entirely inline.
 */
#include "core/mechanisms/belt/conveyer_belt_show.h"

namespace core {

ENGINE_COMPONENT(EliminateConveyerBeltShow);

}  // namespace core
