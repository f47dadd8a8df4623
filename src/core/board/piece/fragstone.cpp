/*
 * Lays out a flagstone of several cells and dresses its picture. SetFragstone places a leaf
 * listener on the cells covered, hands the leaves to the stone, and then gives the stone's node
 * and its first cell to StoneDresser. The dresser sizes the panel, shadow and glow to the cells
 * and places decorations by random choice. SetFragstone counts rows from the top down, the dresser
 * from the bottom up.
 */
#include "core/board/cell/sides.h"
#include "core/board/grid.h"
#include "core/board/item.h"
#include "engine/render/sprite_renderer.h"

namespace core {

namespace {

constexpr float kGlowMargin = 0.4f;
// Keeps the centre of a spot this far inside the stone's edge.
constexpr float kSpotMargin = 0.152f;

/// Sizes a flagstone's picture to its cells and scatters decorations over it.
class StoneDresser {
public:
    // firstCell is the centre of the top left cell. In units of a cell, a stone two rows high
    // whose first cell is at (0, 0) has its bottom left corner at (-0.5, -1.5). bottomLeft reads
    // size, so size must stay declared before it.
    StoneDresser(Ref<Node> anima, Vec3 firstCell, int rows, int columns)
        : anima(anima),
          decals(anima->Find("decals")),
          rows(rows),
          columns(columns),
          size(columns * kCellSize, rows * kCellSize),
          bottomLeft(firstCell.x - kHalfCell, firstCell.y + kHalfCell - size.y) {}

    void Dress() {
        Resize("panel", size);
        Resize("shadow", size);
        Resize("glow", size + kGlowMargin);
        // A stone one cell wide or high has no room for four separate corners, so it gets one
        // small decoration per cell instead.
        if (rows > 1 && columns > 1) {
            PlaceCorners();
            DecorateQuarters();
        } else {
            DecorateLine();
        }
        ScatterSpots();
    }

private:
    Vec2 CellCentre(int row, int column) const { return bottomLeft + (Vec2(column, row) + 0.5f) * kCellSize; }

    void Resize(std::string_view part, Vec2 to) {
        anima->Find(part)->GetComponent<engine::SpriteRenderer>()->size = to;
    }

    void PlaceCorners() {
        // Row 0 is the bottom row, so the top corners are at rows - 1. The corner decals are moved
        // themselves, not copied.
        Show(decals->Find("corner_left_top"), CellCentre(rows - 1, 0));
        Show(decals->Find("corner_right_top"), CellCentre(rows - 1, columns - 1));
        Show(decals->Find("corner_left_bottom"), CellCentre(0, 0));
        Show(decals->Find("corner_right_bottom"), CellCentre(0, columns - 1));
    }

    void DecorateLine() {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column)
                AddOneOf({"small_flower", "small_palm", "small_leaf", "small_butterfly"}, CellCentre(row, column));
        }
    }

    /// One large decoration for about every two by two cells.
    void DecorateQuarters() {
        // Whole division decides the number of patches, and the patches stretch to fill the stone.
        // Five columns give two patches of 2.5 cells each. Both divisors are at least 1, since
        // Dress calls this only with two rows and two columns or more.
        const Vec2 patch = size / Vec2(columns / 2, rows / 2);
        for (int row = 0; row < rows / 2; ++row) {
            for (int column = 0; column < columns / 2; ++column)
                AddOneOf({"flower", "palm", "leaf", "butterfly"}, bottomLeft + patch * (Vec2(column, row) + 0.5f));
        }
    }

    void ScatterSpots() {
        // As many spots as cells, but spread over the whole stone, so one cell may get several and
        // another none.
        for (int i = 0; i < rows * columns; ++i) {
            const float x = Random::Looks().Range(kSpotMargin, size.x - kSpotMargin);
            const float y = Random::Looks().Range(kSpotMargin, size.y - kSpotMargin);
            AddOneOf({"spot1", "spot2"}, bottomLeft + Vec2(x, y));
        }
    }

    void AddOneOf(std::initializer_list<std::string_view> names, Vec2 position) {
        const int pick = Random::Looks().Range(0, static_cast<int>(names.size()));
        const Ref<Node> copy = Instantiate(decals->Find(names.begin()[pick]), decals);
        // Must come before Show, which sets the position that this would wipe out.
        copy->ResetLocalTransform();
        Show(copy, position);
    }

    static void Show(Ref<Node> decal, Vec2 position) {
        decal->SetPosition(Vec3(position, 0));
        decal->SetActive(true);
    }

    Ref<Node> anima;
    Ref<Node> decals;
    int rows;
    int columns;
    Vec2 size;
    Vec2 bottomLeft;
};

}  // namespace

void EliminateItem::SetFragstone(int heightStart, int heightLength, int widthStart, int widthLength,
                                 const GridTable& grids) {
    ItemList leaves;
    for (int row = 0; row < heightLength; ++row) {
        for (int column = 0; column < widthLength; ++column) {
            // Rows run downwards: a start of 5 and a length of 2 cover rows 5 and 4. Cells where
            // no leaf can be placed are left out of the list.
            const Ref<EliminateGrid> grid = At(grids, {heightStart - row, widthStart + column});
            if (const Ref<EliminateItem> leaf = PlaceListener(ItemType::FragstoneLeaf, grid)) leaves.push_back(leaf);
        }
    }
    SetItemListeners(std::move(leaves), ItemType::Fragstone);

    // The picture is anchored to this cell, so it must exist even where other cells of the stone
    // have no leaf.
    const Vec3 firstCell = grids[heightStart][widthStart]->Position();
    StoneDresser(ShowChild("fragstone/anima"), firstCell, heightLength, widthLength).Dress();
}

}  // namespace core
