#pragma once

#include "core/mechanisms/regions/corner_pieces.h"

namespace core {

/// One corner tile of the virus or the plasticine.
class EliminateVirusShow : public Component {
public:
    /// The state weighs the cells lower left 1, lower right 2, upper right 4, upper left 8. Hides the bubbles.
    void SetVirus(int state);
    void HideAll();

    /// Which bubble this tile has: drawn on first use and kept for life.
    int RandomBubbleIndex();
    void ShowBubble();
    void HideBubble();

    void Fields(auto& field) {
        pieces.ListAs(field, CornerPieces::kRegionNames);
        field("bubbles", bubbles);
    }

private:
    CornerPieces pieces;
    List<Ref<Node>> bubbles;  ///< At least one.
    int randBubbleIndex = -1;
};

}  // namespace core
