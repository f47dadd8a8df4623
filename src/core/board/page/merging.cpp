/*
 * Turns sets of cells into small outline tiles, and the tiles into one picture on a quad. A
 * display marks its cells on a board, the masks say which of the four cells round a corner are
 * marked, and CornerTiles makes or reuses a tile there. MergedQuad then renders whatever tiles are
 * on into its texture, so a caller switches its own on just before ShowTiles and off right after.
 */
#include "core/board/page/merging.h"

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "engine/render/renderer.h"

namespace core {
namespace {

/// Whether each of four places round a corner is marked, from the highest bit down.
int CornerMask(const Board<bool>& cells, Cell corner, std::initializer_list<Cell> steps) {
    // The first step ends up in the highest bit: marks of 1, 0, 0, 1 give 9. Corners run one past
    // the last row and column, so some steps leave the board and go through At, not an index.
    int mask = 0;
    for (const Cell step : steps) mask = mask << 1 | At(cells, corner + step);
    return mask;
}

}  // namespace

int PathMask(const Board<bool>& cells, Cell corner) {
    return CornerMask(cells, corner, {{-1, -1}, {-1, 0}, {0, -1}, {0, 0}});
}

// Goes clockwise from the upper left, unlike PathMask: a lone cell gives its own lower left corner
// 4 here but 1 there, so the two masks can't be swapped.
int LiquidMask(const Board<bool>& cells, Cell corner) {
    return CornerMask(cells, corner, {{0, -1}, {0, 0}, {-1, 0}, {-1, -1}});
}

Board<bool> MarkCells(const List<Cell>& cells) {
    Board<bool> marked{};
    for (const Cell cell : cells) marked[cell.h][cell.w] = true;
    return marked;
}

Board<bool> MarkCells(const EliminatePage::Items& pieces) {
    List<Cell> cells;
    for (const Ref<EliminateItem>& piece : pieces) cells.push_back(CellOf(*piece->parentGrid));
    return MarkCells(cells);
}

Ref<Node> CreateNodeAt(std::string name, Ref<Node> parent, const Node& place) {
    const Ref<Node> node = Node::Create(std::move(name), parent);
    node->SetPosition(place.Position());
    return node;
}

void SetSortingGroup(Node& node, int order) {
    node.AddComponent<engine::SortingGroup>()->sortingOrder = order;
}

void Discard(Ref<Node> node) {
    node->SetActive(false);
    node->Destroy();
}

Ref<Node> PlaceInstance(const EliminatePage& page, std::string_view name, Ref<Node> parent, Vec3 position) {
    const Ref<Node> node = page.GetManager()->GetInstance(name, false);
    if (!node) throw std::runtime_error(fmt::format("there is no template \"{}\"", name));
    // The parent is set first, because the position is a world position and must hold under that
    // parent.
    node->SetParent(parent, false);
    node->SetPosition(position);
    return node;
}

void RenderTiles(const EliminatePage& page, engine::RenderTexturePtr& texture) {
    const Ref<EliminateManager> manager = page.GetManager();
    EliminateUtility::CreateItemMergeTexture(manager->baseCamera, manager->maskCamera, texture);
}

void SetTextures(Node& node, NamedTextures textures) {
    const engine::MaterialPtr& material = node.GetComponent<engine::Renderer>()->OwnMaterial();
    for (const auto& [property, texture] : textures) material->SetTexture(property, texture);
}

void MergedQuad::Show(NamedTextures textures) {
    if (!node) {
        node = PlaceInstance(page, name, parent, {0, 0, 1});
        node->SetEulerAngles({});
        node->SetLocalScale({page.GetManager()->ScreenScale(), 1});
    }
    node->SetActive(true);
    SetTextures(*node, textures);
}

void MergedQuad::ShowTiles() {
    RenderTiles(page, picture);
    Show({{"_MainTex", picture}});
}

void MergedQuad::Hide() {
    if (node) node->SetActive(false);
}

Ref<Node> CornerTiles::At(Cell corner) {
    // A reference into the table, so that assigning it below also keeps the tile for the next
    // call.
    Ref<Node>& tile = byCorner[corner.h][corner.w];
    if (tile) return tile;
    constexpr float kHalf = EliminateConstant::GRID_HALF_SIDE_SIZE;
    tile = PlaceInstance(*page, name, parent, page->GetGridPosition(corner.h, corner.w) - Vec3(kHalf, kHalf, 0));
    if (!prefix.empty()) tile->SetName(fmt::format("{}_{}_{}", prefix, corner.h, corner.w));
    tile->SetActive(false);
    made.push_back(tile);
    return tile;
}

void CornerTiles::SetActive(bool active) {
    for (const Ref<Node>& tile : made) tile->SetActive(active);
}

void CornerTiles::Destroy() {
    // The list and the table are both emptied, so that a later At makes a new tile instead of
    // returning a destroyed one.
    for (const Ref<Node>& tile : std::exchange(made, {})) Discard(tile);
    byCorner = {};
}

}  // namespace core
