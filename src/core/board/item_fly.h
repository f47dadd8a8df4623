#pragma once

#include "core/prelude.h"

namespace core {

/// Sits on the flying copy of a piece, and moves all its sprites in the draw order together.
class EliminateItemFly : public Component {
public:
    void SetSortingOrder(int sortingOrder);

    void Fields(auto& field) {
        field("baseShowSprite", baseShowSprite);
        field("baseShowSpine", baseShowSpine);
        field("baseShowSpinePlay", baseShowSpinePlay);
        field("otherShowSprites", otherShowSprites);
    }

private:
    void SetSkeletonOrder(int sortingOrder);

    Ref<engine::SpriteRenderer> baseShowSprite;
    Ref<engine::Skeleton> baseShowSpine;
    bool baseShowSpinePlay = true;  ///< The skeleton's clip starts again with each flight.
    List<Ref<engine::SpriteRenderer>> otherShowSprites;
    List<int> otherSpriteLayerOffset;  ///< From the main sprite, as authored.
};

}  // namespace core
