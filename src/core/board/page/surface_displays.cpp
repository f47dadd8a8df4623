// The displays of what spreads over the board: virus, plasticine, grass and honey.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page/displays.h"
#include "core/mechanisms/grass/grass_show.h"
#include "core/mechanisms/regions/liquid_animation.h"
#include "core/mechanisms/regions/train_path.h"
#include "core/mechanisms/regions/virus_show.h"
#include "engine/render/renderer.h"

namespace core {

using namespace EliminateConstant;

namespace {

constexpr int kGrassSortingOrder = -50;
// All cells are false here. The displays compare with it to learn that nothing is left to draw.
constexpr Board<bool> kNowhere{};

// `std::invoke` lets the test be a member pointer, as for grass, or a lambda, as for honey. A cell
// without a grid counts as false, so the test is never called without one.
Board<bool> CellsWhere(const EliminatePage& page, auto test) {
    Board<bool> cells{};
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(page.GetGrids(), cell);
        cells[cell.h][cell.w] = grid && std::invoke(test, *grid);
    }
    return cells;
}

}  // namespace

LiquidDisplay::LiquidDisplay(const PageNodes& nodes, const Kind& kind, Ref<Node> quadParent)
    : page(nodes.page),
      kind(kind),
      root(Node::Create(fmt::format("{}Root", kind.name), quadParent)),
      tiles(page, kind.tile, nodes.RootOnBoard(fmt::format("{}PieceRoot", kind.name)), kind.name),
      quad(page, kind.quad, root) {}

// A merge renders tiles into textures, so it is done only when the covered cells differ from those
// last shown. An emptied board hides the quad and leaves `shown` all false, so the next cover of
// any shape counts as a change.
void LiquidDisplay::Refresh() {
    const Board<bool> before = std::exchange(shown, CellsWhere(page, kind.covers));
    if (shown == kNowhere) {
        quad.Hide();
    } else if (shown != before) {
        Merge();
    }
}

void LiquidDisplay::Merge() {
    for (const Cell corner : kAllCorners) {
        const int mask = LiquidMask(shown, corner);
        // Dry corners can be skipped rather than switched off, because each merge ends with the
        // tiles inactive.
        if (mask == 0) continue;
        const Ref<Node> tile = tiles.At(corner);
        tile->GetComponent<EliminateVirusShow>()->SetVirus(mask);
        tile->SetActive(true);
    }
    RenderTiles(page, mainTexture);
    // Without a spread animation no bubbles are drawn apart, and one texture serves as both
    // picture and mask.
    if (kind.spreadAnimation.empty()) {
        tiles.SetActive(false);
        return quad.Show({{"_MainTex", mainTexture}, {"_MaskTex", mainTexture}});
    }

    // The same tiles are rendered a second time with their bubbles alone, so the cover texture
    // lines up with the main one.
    for (const Ref<Node>& tile : tiles.All()) {
        const auto show = tile->GetComponent<EliminateVirusShow>();
        show->HideAll();
        show->ShowBubble();
    }
    RenderTiles(page, bubbleTexture);
    tiles.SetActive(false);
    quad.Show({{"_MainTex", mainTexture}, {"_CoverTex", bubbleTexture}, {"_MaskTex", mainTexture}});
    // Made by the first such merge and then kept. Until it exists, `PlaySpread` has nothing to
    // play and only refreshes.
    if (!spreadAnimation) {
        const Ref<Node> node = PlaceInstance(page, kind.spreadAnimation, root, root->Position());
        spreadAnimation = node->GetComponent<EliminateLiquidAnimation>();
    }
}

// The merged picture keeps its old shape while the animation plays, and the `Refresh` at the end
// brings `shown` up to date. That is why the cover is read afresh from the page here and not taken
// from `shown`.
void LiquidDisplay::PlaySpread(const EliminateGrid& grid) {
    if (!spreadAnimation) return Refresh();

    const Cell cell = CellOf(grid);
    const Board<bool> covered = CellsWhere(page, kind.covers);
    const int mask = SpreadMask(cell, [&](Cell other) { return At(covered, other); });
    EliminateLiquidAnimation::BubbleIndexes bubbles{};
    for (int upper = 0; upper < 2; ++upper) {
        for (int right = 0; right < 2; ++right) {
            // Tiles stand on corners, so a cell has four of them: cell {3, 4} reads those at {3,
            // 4}, {3, 5}, {4, 4} and {4, 5}.
            const Ref<Node> tile = tiles.At(cell + Cell{upper, right});
            bubbles[upper][right] = tile->GetComponent<EliminateVirusShow>()->RandomBubbleIndex();
        }
    }
    spreadAnimation->PlayAnimation(grid.Position(), mask, bubbles, page.Bind([this] { Refresh(); }));
}

GrassDisplay::GrassDisplay(const PageNodes& nodes)
    : page(nodes.page),
      root(CreateNodeAt("grassRoot", nodes.backgroundShow, *nodes.gridsRoot)),
      tileRoot(nodes.RootOnBoard("grassPieceRoot")),
      quad(page, GRASS_MERGE, root) {}

void GrassDisplay::Refresh() {
    const Board<bool> grassed = CellsWhere(page, &EliminateGrid::ExistGrass);
    if (grassed == kNowhere) return;

    for (const Cell cell : kAllCells) {
        if (!At(grassed, cell)) continue;
        Ref<Node>& tile = tiles[cell.h][cell.w];
        // A cell's tile is made the first time grass is found there and reused by later refreshes.
        if (!tile) {
            tile = PlaceInstance(page, GRASS_SHOW, tileRoot, page.GetGridPosition(cell.h, cell.w));
            tile->SetName(fmt::format("grass_{}_{}", cell.h, cell.w));
        }
        // A tile's shape depends on its neighbours, so a change in one cell alters the tiles
        // around it, and each grassed cell is set again.
        const int mask = NeighbourMask(cell, [&](Cell other) { return At(grassed, other); });
        tile->GetComponent<EliminateGrassShow>()->SetGrass(mask);
    }
    quad.ShowTiles();
    quad.GetNode()->GetComponent<engine::Renderer>()->sortingOrder = kGrassSortingOrder;
    for (const auto& tile : tileRoot->Children()) tile->SetActive(false);
}

// `quad` takes its parent from `layer`, so `layer` has to be declared before it in the class.
HoneyDisplay::HoneyDisplay(const PageNodes& nodes)
    : page(nodes.page),
      layer(page.LayerOf(ItemType::CoverGrass)),
      tiles(page, ITEM_COVERGRASS_PART, nodes.RootOnBoard("honeyPartRoot")),
      quad(page, ITEM_COVERGRASS_MERGE, nodes.LayerRoot(layer)) {}

void HoneyDisplay::Refresh() {
    const Board<bool> honeyed = CellsWhere(page, [this](const EliminateGrid& grid) {
        const Ref<EliminateItem> item = grid.GetItemInLayer(layer);
        // A dying item counts as none, so its honey drops out of the picture even while the item
        // is still in the grid.
        const ItemType type = item && !item->IsDying() ? item->GetItemType() : ItemType::None;
        return type == ItemType::CoverGrass || type == ItemType::CoverGrass2;
    });
    if (honeyed == kNowhere) return quad.Hide();
    tiles.ShowPath<EliminateTrainPath>(honeyed, false);
    quad.ShowTiles();
    tiles.SetActive(false);
}

}  // namespace core
