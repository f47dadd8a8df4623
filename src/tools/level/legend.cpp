// The pictures of a page, and what their characters stand for.

#include "core/board/piece_shape.h"
#include "tools/level/page_draft.h"

namespace tools::sketch {
namespace {

// A '-' leaves no cell at all, '_' a cell without a piece, and '.' a cell with just its random
// piece. In the pictures laid over the board all three mean that nothing is added.
constexpr char kHole = '-';
constexpr char kEmpty = '_';
constexpr char kRandom = '.';

constexpr std::string_view kStandardLegend = R"(
{r: red, g: green, b: blue, y: yellow, p: purple, o: orange,
 "|": Vertical, "=": Horizon, "*": Bomb, "+": Missle, "@": Exchange,
 1: ObstacleOne, 2: ObstacleTwo, 3: ObstacleThree, 4: ObstacleFour, 5: ObstacleFive,
 c: Cookie1, C: Cookie2, d: DoughNut, v: Virus, $: Coin,
 i: CoverIce1, I: CoverIce2, l: Locker1, L: Locker2, h: CoverGrass, H: CoverGrass2,
 u: UnderGrass1, U: UnderGrass2, j: Jam, w: Grass}
)";

// The page's own legend is asked first and the standard one second, so a page can redefine one
// character and keep the rest. The result refers into `settings` or the static value, so no copy
// is made.
const Value& Meaning(char symbol, const Section& settings, const Value& where) {
    static const Value standard = Value::Parse(kStandardLegend, "the standard legend");
    const std::string key(1, symbol);
    const Value* own = settings.Find("legend");
    const Value* meaning = own ? own->Find(key) : nullptr;
    if (!meaning) meaning = standard.Find(key);
    if (!meaning) where.Fail(fmt::format("'{}' is not in the legend", key));
    return *meaning;
}

void LayPicture(const Value& value, const Section& settings, PageDraft& draft) {
    const Picture picture = ReadPicture(value);
    if (picture.size.rows != draft.size.rows || picture.size.columns != draft.size.columns) {
        value.Fail("this picture is not the size of the board");
    }
    // Cells are gathered by symbol before anything is laid, because a piece of several cells must
    // find them all in one call of LayPieces.
    engine::OrderedMap<char, List<Cell>> cellsBySymbol;
    for (const Cell cell : core::RectangleCells({draft.size.rows - 1, 0}, draft.size.columns, draft.size.rows)) {
        const char symbol = At(picture.symbols, cell);
        if (symbol == kHole || symbol == kEmpty || symbol == kRandom) continue;
        // Called for its check alone: a symbol drawn over a hole fails here.
        draft.Grid(cell, value);
        cellsBySymbol[symbol].push_back(cell);
    }
    for (const auto& [symbol, cells] : cellsBySymbol) {
        for (const Value* description : Each(Meaning(symbol, settings, value))) LayPieces(*description, cells, draft);
    }
}

}  // namespace

void ReadPieces(const Section& settings, PageDraft& draft) {
    const Value& board = settings.Require("board");
    const Picture picture = ReadPicture(board);
    // LayPicture compares each picture with this size, so it must be set before the first one is
    // laid.
    draft.size = picture.size;

    // Every cell starts with a random piece, which the first piece laid in the middle layer replaces.
    int cells = 0;
    for (const Cell cell : core::kAllCells) {
        // The loop covers the largest board, so a place without a symbol is left unset, just like
        // a '-', and Has reports both as holes.
        const char symbol = At(picture.symbols, cell);
        if (!symbol || symbol == kHole) continue;
        ++cells;
        core::EliminateGridData& grid = draft.grids[cell.h][cell.w].emplace();
        grid.hIndex = cell.h;
        grid.wIndex = cell.w;
        if (symbol == kEmpty) continue;
        core::EliminateItemData& random = grid.items.emplace_back();
        random.itemType = ItemType::Random;
        random.gridH = cell.h;
        random.gridW = cell.w;
    }

    if (cells == 0) board.Fail("the board has no cell that can hold a piece");
    LayPicture(board, settings, draft);
    for (const std::string_view layer : {"under", "over"}) {
        for (const Value* layerPicture : settings.Each(layer)) LayPicture(*layerPicture, settings, draft);
    }
    for (const Value* description : settings.Each("pieces")) {
        const Value* at = description->Find("at");
        if (!at && !description->Find("path")) description->Fail("a piece needs \"at\" or \"path\"");
        // A piece with only a path gets an empty list, since LayPath takes its cells from the path
        // itself.
        LayPieces(*description, at ? ReadCells(*at) : List<Cell>{}, draft);
    }
}

}  // namespace tools::sketch
