#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "core/board/page.h"
#include "engine/render/texture.h"

// Whatever spans several cells and must look like one surface is drawn by merging: small tiles, each showing the bit of
// outline that its neighbours call for, are switched on, rendered into one texture and switched off again, and a quad
// that covers the screen shows the texture. All displays put their tiles on the same scene layer, so only one may have
// any switched on at a time.

namespace core {

/// The neighbours of a cell that pass a test, one bit each in reading order: 256 above left, 16 itself, 1 below right.
int NeighbourMask(Cell cell, auto test) {
    int mask = 0;
    for (int dh = 1; dh >= -1; --dh) {
        for (int dw = -1; dw <= 1; ++dw) mask = mask << 1 | test(cell + Cell{dh, dw});
    }
    return mask;
}

/// The same without the cell itself.
int SpreadMask(Cell cell, auto test) {
    return NeighbourMask(cell, [&](Cell other) { return other != cell && test(other); });
}

/// The corners between the cells. Each is named after the cell whose lower left corner it is.
inline constexpr auto kAllCorners = [] {
    std::array<Cell, (kRows + 1) * (kColumns + 1)> corners;
    for (int i = 0; i < std::ssize(corners); ++i) corners[i] = {i / (kColumns + 1), i % (kColumns + 1)};
    return corners;
}();

inline constexpr int kEnclosedCorner = 15;

/// The cells round a corner, for a path tile: 8 lower left, 4 lower right, 2 upper left, 1 upper right.
int PathMask(const Board<bool>& cells, Cell corner);
/// The same for a liquid tile: 8 upper left, 4 upper right, 2 lower right, 1 lower left.
int LiquidMask(const Board<bool>& cells, Cell corner);

Board<bool> MarkCells(const List<Cell>& cells);
Board<bool> MarkCells(const EliminatePage::Items& pieces);

/// A new empty node at the world position of another.
Ref<Node> CreateNodeAt(std::string name, Ref<Node> parent, const Node& place);
void SetSortingGroup(Node& node, int order);
/// Hides a node now, and destroys it at the end of the frame.
void Discard(Ref<Node> node);

/// A fresh, active copy of a template at a world position.
Ref<Node> PlaceInstance(const EliminatePage& page, std::string_view name, Ref<Node> parent, Vec3 position);
/// Renders whatever tiles are switched on.
void RenderTiles(const EliminatePage& page, engine::RenderTexturePtr& texture);

using NamedTextures = std::initializer_list<std::pair<std::string_view, engine::Texture>>;

/// Gives the renderer of a node its textures.
void SetTextures(Node& node, NamedTextures textures);

/// The quad of one display, made on first need.
class MergedQuad {
public:
    MergedQuad(const EliminatePage& page, std::string_view name, Ref<Node> parent)
        : page(page), name(name), parent(parent) {}

    void Show(NamedTextures textures);
    /// Renders the tiles into the quad's own picture, and shows that.
    void ShowTiles();
    void Hide();
    Ref<Node> GetNode() const { return node; }

private:
    const EliminatePage& page;
    std::string_view name;
    Ref<Node> parent;
    Ref<Node> node;
    engine::RenderTexturePtr picture;
};

/// The tiles of one shape, at most one on each corner and each made on first need.
class CornerTiles {
public:
    /// With a `prefix` each tile is named after its corner.
    CornerTiles(const EliminatePage& page, std::string_view name, Ref<Node> parent, std::string_view prefix = {})
        : page(&page), name(name), prefix(prefix), parent(parent) {}

    /// A new tile is switched off.
    Ref<Node> At(Cell corner);
    const List<Ref<Node>>& All() const { return made; }

    /// Switches on the tiles that draw `cells`, giving each its path mask. Some shapes are drawn by outline only.
    template <class Tile>
    void ShowPath(const Board<bool>& cells, bool outlineOnly) {
        for (const Cell corner : kAllCorners) {
            const int mask = PathMask(cells, corner);
            if (mask == 0 || (outlineOnly && mask == kEnclosedCorner)) continue;
            const Ref<Node> tile = At(corner);
            tile->GetComponent<Tile>()->SetShow(mask);
            tile->SetActive(true);
        }
    }

    void SetActive(bool active);
    void Destroy();

private:
    const EliminatePage* page;
    std::string_view name;
    std::string_view prefix;
    Ref<Node> parent;
    Array<Array<Ref<Node>, kColumns + 1>, kRows + 1> byCorner{};
    List<Ref<Node>> made;
};

}  // namespace core
