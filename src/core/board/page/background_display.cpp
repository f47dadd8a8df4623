/*
 * Lays the still backdrop of a page: a tile with its outline under each cell, corner pieces in
 * holes, markers on dye cells, and one hidden quad for the whole board. The outline depends only
 * on which neighbouring cells exist, so the page's grid table must be filled before anything is
 * laid. Each convex or straight corner is drawn by the cell itself and each concave one by the
 * hole it cuts into. Tiles are collected as they are made, so that they can later be hidden and
 * shown together with the dye markers.
 */
#include "core/board/grid.h"
#include "core/board/grid_background.h"
#include "core/board/item.h"
#include "core/board/page/displays.h"
#include "core/controller/manager.h"
#include "engine/render/sprite_renderer.h"

namespace core {

using namespace EliminateConstant;

namespace {

using Tile = EliminateGridBackground;

/// The parts that can outline one corner of a tile.
struct CornerParts {
    // Row step, then column step. Rows grow upwards, so {1, -1} is the top left.
    Cell towards;
    Ref<Node> Tile::*convex;      ///< The cell has no neighbour at this corner.
    Ref<Node> Tile::*horizontal;  ///< Only the one beside it.
    Ref<Node> Tile::*vertical;    ///< Only the one above or below it.
    Ref<Node> Tile::*concave;     ///< A hole has both of those.
};

constexpr CornerParts kCorners[] = {
    {{1, -1}, &Tile::outTopLeft, &Tile::topLeft, &Tile::leftUp, &Tile::inTopLeft},
    {{1, 1}, &Tile::outTopRight, &Tile::topRight, &Tile::rightUp, &Tile::inTopRight},
    {{-1, -1}, &Tile::outBottomLeft, &Tile::bottomLeft, &Tile::leftDown, &Tile::inBottomLeft},
    {{-1, 1}, &Tile::outBottomRight, &Tile::bottomRight, &Tile::rightDown, &Tile::inBottomRight},
};

/// The picture of a piece of this type at full life, or null when there is no such piece.
engine::Sprite PictureOf(const EliminatePage& page, ItemType type) {
    // The picture is read from a throwaway instance, so each call creates and destroys a piece.
    const Ref<Node> sample = page.GetManager()->GetInstance(EliminateConstant::GetItemAssetName(type, false), false);
    if (!sample) return nullptr;
    const Ref<EliminateItem> item = sample->GetComponent<EliminateItem>();
    sample->SetActive(false);
    sample->Destroy();
    return item ? item->GetMaxSprite() : nullptr;
}

}  // namespace

// The initialiser of `dyeRoot` reads the member `backgroundShow`, so the class must declare
// `backgroundShow` first: members are initialised in the order of declaration, not of this list.
BackgroundDisplay::BackgroundDisplay(const PageNodes& nodes)
    : page(nodes.page),
      backgroundShow(nodes.backgroundShow),
      gridsRoot(nodes.gridsRoot),
      dyeRoot(Node::Create("gridDyeRoot", backgroundShow)) {}

void BackgroundDisplay::LayDyeMarkers() {
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(page.GetGrids(), cell);
        if (!grid || !grid->EnableDye()) continue;
        const Ref<Node> marker = PlaceInstance(page, GRID_DYE, dyeRoot, grid->Position());
        marker->SetLocalScale({1, 1, 1});
        marker->SetLocalEulerAngles({});
        // One row up lowers the order by kColumns, more than any difference between columns, so no
        // two markers tie: {0, 2} gets 2 and {1, 2} gets 2 - kColumns.
        marker->Find("show")->GetComponent<engine::SpriteRenderer>()->sortingOrder = cell.w - kColumns * cell.h;
        // The marker shows the piece that the cell eats, so that a player can tell one dye cell from another.
        if (const Ref<Node> eats = marker->Find("show/eats")) {
            const engine::Sprite picture = PictureOf(page, grid->varyType);
            for (const Ref<engine::SpriteRenderer>& pip : eats->GetComponentsInChildren<engine::SpriteRenderer>()) {
                pip->sprite = picture;
            }
        }
    }
}

void BackgroundDisplay::LayTiles() {
    const Ref<Node> root = CreateNodeAt("background", backgroundShow, *gridsRoot);
    for (const Cell cell : kAllCells) Exists(cell) ? LayCell(cell, root) : LayHole(cell, root);

    // Until this runs there is no quad to texture or show.
    quad = PlaceInstance(page, BACKGROUND_PAGE_GRIDS, backgroundShow, backgroundShow->Position());
    quad->SetLocalEulerAngles({});
    quad->SetActive(false);
}

void BackgroundDisplay::LayCell(Cell cell, Ref<Node> root) {
    // The fill makes a chequerboard: {0, 0} has an even sum and is bright, {0, 1} is dark.
    Tile& tile = *CreateTile(cell, root);
    At(page.GetGrids(), cell)->SetGridBackground(&tile);
    ((cell.h + cell.w) % 2 == 1 ? tile.fillDark : tile.fillBright)->SetActive(true);
    tile.background->SetActive(true);
    for (const CornerParts& corner : kCorners) {
        const bool beside = Exists(cell + Cell{0, corner.towards.w});
        const bool beyond = Exists(cell + Cell{corner.towards.h, 0});
        // These corners need nothing from this cell. If the diagonal cell exists, any gap next to
        // it is a hole that draws its own concave corner; if only the diagonal is missing, that
        // hole draws it.
        if (Exists(cell + corner.towards) || (beside && beyond)) continue;
        (tile.*(beside ? corner.horizontal : beyond ? corner.vertical : corner.convex))->SetActive(true);
    }
}

void BackgroundDisplay::LayHole(Cell cell, Ref<Node> root) {
    Ref<Tile> tile;
    for (const CornerParts& corner : kCorners) {
        if (!Exists(cell + Cell{0, corner.towards.w}) || !Exists(cell + Cell{corner.towards.h, 0})) continue;
        // Made on first need, so a hole without a concave corner gets no tile, and one with
        // several shares a single tile.
        if (!tile) tile = CreateTile(cell, root);
        ((*tile).*corner.concave)->SetActive(true);
    }
}

Ref<Tile> BackgroundDisplay::CreateTile(Cell cell, Ref<Node> root) {
    const Ref<Node> node = PlaceInstance(page, GRID_BACKGROUND, root, {});
    node->SetName(fmt::format("grid_{}_{}", cell.h, cell.w));
    node->SetLocalPosition(Vec3(cell.w, cell.h, 0) * GRID_SIDE_SIZE);
    tiles.push_back(node->GetComponent<Tile>());
    tiles.back()->InitialGridBackground();
    return tiles.back();
}

// Neighbours beyond the edge are asked about too and must count as missing, or the rim would get
// no outline.
bool BackgroundDisplay::Exists(Cell cell) const {
    return static_cast<bool>(At(page.GetGrids(), cell));
}

// The quad is left alone; it has its own switch.
void BackgroundDisplay::SetStaticPiecesShown(bool shown) {
    for (const Ref<Tile>& tile : tiles) shown ? tile->ShowGridStaticPieces() : tile->HideGridStaticPieces();
    dyeRoot->SetActive(shown);
}

}  // namespace core
