#include "core/mechanisms/grass/grass_show.h"

#include "core/mechanisms/display.h"

namespace core {

ENGINE_COMPONENT(EliminateGrassShow);

namespace {

constexpr int kUpLeft = 256, kUp = 128, kUpRight = 64;
constexpr int kLeft = 32, kSelf = 16, kRight = 8;
constexpr int kDownLeft = 4, kDown = 2, kDownRight = 1;
constexpr int kEdges = kUp | kLeft | kRight | kDown;

/// A piece shows on a grassed cell when, of the neighbours that it looks at, exactly the given ones have grass.
struct Piece {
    std::string_view name;
    int lookedAt;
    int grassed;
};

constexpr Array<Piece, EliminateGrassShow::kPieceCount> kPieces = {{
    {"single", kEdges, 0},
    {"endTop", kEdges, kDown},
    {"endBottom", kEdges, kUp},
    {"endLeft", kEdges, kRight},
    {"endRight", kEdges, kLeft},
    {"lineHorizon", kEdges, kLeft | kRight},
    {"lineVertical", kEdges, kUp | kDown},
    {"cornerLeftTop", kEdges, kRight | kDown},
    {"cornerRightTop", kEdges, kLeft | kDown},
    {"cornerLeftBottom", kEdges, kUp | kRight},
    {"cornerRightBottom", kEdges, kUp | kLeft},
    {"edgeTop", kEdges, kEdges & ~kUp},
    {"edgeBottom", kEdges, kEdges & ~kDown},
    {"edgeLeft", kEdges, kEdges & ~kLeft},
    {"edgeRight", kEdges, kEdges & ~kRight},
    {"fill", kEdges, kEdges},

    // Overlays on the corners. Of two cells that touch diagonally, the lower one draws the bridge.
    {"inFillLeftTop", kUp | kLeft | kUpLeft, kUp | kLeft},
    {"inFillRightTop", kUp | kRight | kUpRight, kUp | kRight},
    {"inFillLeftBottom", kDown | kLeft | kDownLeft, kDown | kLeft},
    {"inFillRightBottom", kDown | kRight | kDownRight, kDown | kRight},
    {"connectLeftTop", kUp | kLeft | kUpLeft, kUpLeft},
    {"connectRightTop", kUp | kRight | kUpRight, kUpRight},
}};

}  // namespace

std::string_view EliminateGrassShow::PieceName(int index) {
    return kPieces[index].name;
}

void EliminateGrassShow::SetGrass(int state) {
    HideAll();
    for (int i = 0; i < kPieceCount; ++i) {
        if ((state & kSelf) && (state & kPieces[i].lookedAt) == kPieces[i].grassed) SetShown(pieces[i], true);
    }
    OwnNode().SetActive(true);
}

void EliminateGrassShow::HideAll() {
    HideEach(pieces);
}

}  // namespace core
