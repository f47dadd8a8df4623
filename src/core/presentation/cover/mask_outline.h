#pragma once

#include "core/board/table.h"

namespace core {

class EliminateGridBackground;

using MaskPart = Ref<Node> EliminateGridBackground::*;

/// The parts of its tile that a cell shows, so that the tiles together cover the `uncovered` cells and a rounded
/// margin.
List<MaskPart> MaskPartsOf(const Board<bool>& uncovered, Cell cell);

}  // namespace core
