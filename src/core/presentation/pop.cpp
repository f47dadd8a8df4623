#include "core/presentation/pop.h"

namespace core {

ENGINE_COMPONENT(EliminatePop);

}  // namespace core
