#include "core/presentation/cover/mask_outline.h"

#include "core/board/grid_background.h"

namespace core {
namespace {

using Tile = EliminateGridBackground;

struct Corner {
    Cell towards;
    MaskPart inner;    ///< On a covered cell, between two uncovered ones.
    MaskPart outer;    ///< Nothing goes on from here.
    MaskPart level;    ///< The edge goes on sideways.
    MaskPart upright;  ///< The edge goes on up or down.
};

constexpr Corner kCorners[] = {
    {{1, -1}, &Tile::inTopLeft, &Tile::outTopLeft, &Tile::topLeft, &Tile::leftUp},
    {{1, 1}, &Tile::inTopRight, &Tile::outTopRight, &Tile::topRight, &Tile::rightUp},
    {{-1, -1}, &Tile::inBottomLeft, &Tile::outBottomLeft, &Tile::bottomLeft, &Tile::leftDown},
    {{-1, 1}, &Tile::inBottomRight, &Tile::outBottomRight, &Tile::bottomRight, &Tile::rightDown},
};

}  // namespace

List<MaskPart> MaskPartsOf(const Board<bool>& uncovered, Cell cell) {
    const bool isUncovered = At(uncovered, cell);
    List<MaskPart> parts;
    if (isUncovered) parts.push_back(&Tile::background);
    for (const Corner& corner : kCorners) {
        const bool side = At(uncovered, cell + Cell{0, corner.towards.w});
        const bool vertical = At(uncovered, cell + Cell{corner.towards.h, 0});
        if (side && vertical) {
            if (!isUncovered) parts.push_back(corner.inner);
        } else if (isUncovered && !At(uncovered, cell + corner.towards)) {
            parts.push_back(side ? corner.level : vertical ? corner.upright : corner.outer);
        }
    }
    return parts;
}

}  // namespace core
