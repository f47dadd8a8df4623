#include "core/mechanisms/regions/corner_pieces.h"

#include "core/mechanisms/display.h"

namespace core {
namespace {

// One bit for each piece, in the order of `CornerPieces::Names`.
constexpr int kFill = 1 << 0;
constexpr int kOutLeftTop = 1 << 1;
constexpr int kOutLeftBottom = 1 << 2;
constexpr int kOutRightTop = 1 << 3;
constexpr int kOutRightBottom = 1 << 4;
constexpr int kInLeftTop = 1 << 5;
constexpr int kInLeftBottom = 1 << 6;
constexpr int kInRightTop = 1 << 7;
constexpr int kInRightBottom = 1 << 8;
constexpr int kTop = 1 << 9;
constexpr int kBottom = 1 << 10;
constexpr int kLeft = 1 << 11;
constexpr int kRight = 1 << 12;

constexpr Array<int, 16> kPiecesOfRegionState = {
    0,                              // no cell
    kOutRightTop,                   // lower left
    kOutLeftTop,                    // lower right
    kTop,                           // both lower
    kOutLeftBottom,                 // upper right
    kOutLeftBottom | kOutRightTop,  // the rising diagonal
    kLeft,                          // both right
    kInLeftTop,                     // all but upper left
    kOutRightBottom,                // upper left
    kRight,                         // both left
    kOutRightBottom | kOutLeftTop,  // the falling diagonal
    kInRightTop,                    // all but upper right
    kBottom,                        // both upper
    kInRightBottom,                 // all but lower right
    kInLeftBottom,                  // all but lower left
    kFill,
};

constexpr bool IsState(int state) {
    return state >= 0 && state < kPiecesOfRegionState.Count();
}

constexpr int RegionStateOf(int pathState) {
    const bool upperRight = pathState & 1, upperLeft = pathState & 2;
    const bool lowerRight = pathState & 4, lowerLeft = pathState & 8;
    return lowerLeft + 2 * lowerRight + 4 * upperRight + 8 * upperLeft;
}

}  // namespace

void CornerPieces::ShowRegion(int state) const {
    HideAll();
    if (!IsState(state)) return;
    for (int i = 0; i < kCount; ++i) {
        if (kPiecesOfRegionState[state] & (1 << i)) SetShown(pieces[i], true);
    }
}

void CornerPieces::ShowPath(int state) const {
    ShowRegion(IsState(state) ? RegionStateOf(state) : 0);
}

void CornerPieces::HideAll() const {
    HideEach(pieces);
}

}  // namespace core
