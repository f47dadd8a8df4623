#pragma once

#include "core/board/item_type.h"

namespace core {

/// The goal that a piece counts for: every strength, colour and facing of a family counts for one type.
ItemType MergeNoNecessaryType(ItemType originType);

}  // namespace core
