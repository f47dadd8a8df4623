/*
 * Compares the use count saved at construction with the current one, so a reused object yields
 * null even while alive.
 */
#include "core/rules/piece_handle.h"

#include "core/board/item.h"

namespace core {

PieceHandle::PieceHandle(Ref<EliminateItem> piece) : item(piece), useCount(piece ? piece->UseCount() : 0) {}

Ref<EliminateItem> PieceHandle::Alive() const {
    return item && item->UseCount() == useCount && item->IsAlive() ? item : nullptr;
}

}  // namespace core
