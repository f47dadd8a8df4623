/*
 * Shows the path piece for a state and remembers that state.
 */
#include "core/mechanisms/regions/train_path.h"

namespace core {

ENGINE_COMPONENT(EliminateTrainPath);

void EliminateTrainPath::SetShow(int newState) {
    state = newState;
    pieces.ShowPath(state);
}

}  // namespace core
