#pragma once

#include "core/board/item_type.h"
#include "core/prelude.h"

namespace core {

/// How an effect is shown, beyond its name and place.
struct ParticleOptions {
    Ref<Node> hook{};             ///< A node for the effect to follow.
    float distance = -1;          ///< How far the forward half of a line effect travels.
    float oppositeDistance = -1;  ///< How far its other half does.
    int syntheticCount = -1;      ///< With a type, the number that a collection pop shows.
    ItemType syntheticType = ItemType::None;
    bool rightNowPlay = false;  ///< Skips the effect's own delay.
    bool showAdditional = false;
    int lifeIndex = -1;  ///< The effect's variant; negative leaves it as it is.
};

}  // namespace core
