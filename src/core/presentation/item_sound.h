#pragma once

#include "core/board/item_type.h"
#include "core/presentation/sound_type.h"

namespace core {

/// A sound type and which of its variants.
struct SoundChoice {
    SoundType type = SoundType::None;
    int index = 0;

    bool operator==(const SoundChoice&) const = default;
};

/// What a piece sounds like when hit. `life` is its life index before the hit, or -1. Silence is `None`.
SoundChoice SoundOfItem(ItemType itemType, int life);

}  // namespace core
