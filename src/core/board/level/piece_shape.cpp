/*
 * Holds the fixed table that gives a piece type its kind, height, listener type and size in
 * columns and rows, and the helpers that turn such sizes and stored paths into board cells.
 * `ShapeOf` reads the table, which is built at compile time and does not change. The remaining
 * functions keep no state: they work out a stripe's direction from its type number and list the
 * cells of a rectangle or a path. Cells are given as row, then column, while sizes are given as
 * columns, then rows.
 */
#include "core/board/piece_shape.h"

#include "core/board/type_table.h"

namespace core {
namespace {

using enum EliminateItemType;
using Kind = PieceShape::Kind;
using Height = PieceShape::Height;

constexpr PieceShape kGround{Kind::Single, Height::Ground};
constexpr PieceShape kCover{Kind::Single, Height::Cover};
// Sets only the kind and leaves the rest to the defaults of `PieceShape`. Each type that another
// entry names as its listener has a `kPart` row of its own, so a new listener needs two changes:
// the entry that names it and its own row.
constexpr PieceShape kPart{Kind::Part};

constexpr PieceShape Over(Kind kind, ItemType listener, int columns = 1, int rows = 1) {
    return {kind, Height::Middle, listener, columns, rows};
}

// Columns come before rows: `Block(ChargeLightningListener, 2, 3)` is two wide and three high, and
// a call with the listener alone gives two by two.
constexpr PieceShape Block(ItemType listener, int columns = 2, int rows = 2) {
    return Over(Kind::Block, listener, columns, rows);
}

constexpr PieceShape JellyBear(int columns, int rows) {
    // The fields are filled by position, so `None` has to stand in the listener's place for the
    // size to follow it.
    return {Kind::Letter, Height::Ground, None, columns, rows};
}

constexpr PieceShape kUprightRocket = Over(Kind::Rocket, CollectRocketListener, 1, 2);
constexpr PieceShape kLyingRocket = Over(Kind::Rocket, CollectRocketListener, 2, 1);

// An entry with two types in inner braces gives both the same shape. The entries are grouped by
// kind and height, not by type number.
constexpr TypeTable<PieceShape> kShapes = {
    {Grass, kGround},
    {Filth, kGround},
    {{UnderIce, Letter}, kGround},
    {UnderIce1, kGround},
    {Plasticine, kGround},
    {{UnderGrass1, UnderGrass2}, kGround},
    {Jam, kGround},
    {CeramicTile, kGround},

    {Locker, kCover},
    {Locker1, kCover},
    {Locker2, kCover},
    {{CoverIce1, CoverGrass}, kCover},
    {CoverGrass2, kCover},
    {Tile, kCover},

    {UFO, Block(UFOListener)},
    {Icecream, Block(IcecreamListener)},
    {Slots, Block(SlotsListener)},
    {{GrassPackHorizon1, GrassPackHorizon5}, Block(GrassPackListener, 2, 1)},
    {{GrassPackVertical1, GrassPackVertical5}, Block(GrassPackListener, 1, 2)},
    {Bottles, Block(BottlesListener)},
    {{Diaper2, Diaper3}, Block(DiaperListener, 1, 2)},
    {{Diaper4, Diaper6}, Block(DiaperListener)},
    {HardBottles, Block(HardBottleListener)},
    {IceGenerator, Block(IceGeneratorListener)},
    {BearGenerator, Block(BearGeneratorListener)},
    {Bulb, Block(BulbListener, 3, 3)},
    {Coke, Block(CokeListener)},
    {FishBiscuitBox, Block(FishBiscuitBoxListener)},
    {FishBiscuitBoxHorizon, Block(FishBiscuitBoxMoveListener, 2, 1)},
    {FishBiscuitBoxVertical, Block(FishBiscuitBoxMoveListener, 1, 2)},
    {WhackAMole, Block(WhackAMoleListener)},
    {Penguin, Block(PenguinListener)},
    {ChickenTarget, Block(ChickenTargetListener)},
    {ChargeLightning, Block(ChargeLightningListener, 2, 3)},

    {Linker, Over(Kind::Region, LinkListener2)},
    {WaferBiscuits, Over(Kind::Region, WaferBiscuitsListener)},

    {Collector, {Kind::Panel, Height::Cover, CollectorPlaceHoder}},
    {Jigsaw, {Kind::Panel, Height::Cover, JigsawListener}},
    {Fragstone, Over(Kind::Panel, FragstoneLeaf)},

    {Letter1x2, JellyBear(1, 2)},
    {Letter2x4, JellyBear(2, 4)},
    {Letter3x6, JellyBear(3, 6)},
    {Letter2x1, JellyBear(2, 1)},
    {Letter4x2, JellyBear(4, 2)},
    {Letter6x3, JellyBear(6, 3)},

    {{CollectRocketRedUp, CollectRocketRedDown}, kUprightRocket},
    {{CollectRocketRedLeft, CollectRocketRedRight}, kLyingRocket},
    {{CollectRocketGreenUp, CollectRocketGreenDown}, kUprightRocket},
    {{CollectRocketGreenLeft, CollectRocketGreenRight}, kLyingRocket},
    {{CollectRocketBlueUp, CollectRocketBlueDown}, kUprightRocket},
    {{CollectRocketBlueLeft, CollectRocketBlueRight}, kLyingRocket},
    {{CollectRocketYellowUp, CollectRocketYellowDown}, kUprightRocket},
    {{CollectRocketYellowLeft, CollectRocketYellowRight}, kLyingRocket},
    {{CollectRocketPuppleUp, CollectRocketPuppleDown}, kUprightRocket},
    {{CollectRocketPuppleLeft, CollectRocketPuppleRight}, kLyingRocket},

    {{CandyStripeHardUp, CandyStripeHardRight}, Over(Kind::Stripe, CandyStripeHardListener)},
    {{CandyStripeSoftUp, CandyStripeSoftRight}, Over(Kind::Stripe, CandyStripeSoftListener)},

    {Train, Over(Kind::Path, TrainPathListener)},
    {ConveyerBelt, {Kind::Path, Height::Ground}},
    {Magnet, Over(Kind::Path, MagnetListener)},
    {MilkConveyer, Over(Kind::Path, MilkConveyerListener)},
    {GrassGenerator, Over(Kind::Generator, GrassGeneratorListener)},

    {ClapBoard, kPart},
    {LinkListener1, kPart},
    {LinkListener2, kPart},
    {UFOListener, kPart},
    {IcecreamListener, kPart},
    {SlotsListener, kPart},
    {GrassPackListener, kPart},
    {BottlesListener, kPart},
    {DiaperListener, kPart},
    {JigsawListener, kPart},
    {TrainPathListener, kPart},
    {HardBottleListener, kPart},
    {CollectorPlaceHoder, kPart},
    {IceGeneratorListener, kPart},
    {BearGeneratorListener, kPart},
    {WaferBiscuitsListener, kPart},
    {CollectRocketListener, kPart},
    {BulbListener, kPart},
    {CandyStripeHardListener, kPart},
    {CandyStripeSoftListener, kPart},
    {CokeListener, kPart},
    {{FishBiscuitBoxListener, FishBiscuitBoxMoveListener}, kPart},
    {WhackAMoleListener, kPart},
    {PenguinListener, kPart},
    {ChickenTargetListener, kPart},
    {MagnetListener, kPart},
    {MilkConveyerListener, kPart},
    {GrassGeneratorListener, kPart},
    {ChargeLightningListener, kPart},
    {FragstoneLeaf, kPart},
};

}  // namespace

PieceShape ShapeOf(ItemType type) {
    return kShapes[type];
}

EliminateDirection StripeDirection(ItemType type) {
    // Rests on the numbering of the enum: the soft stripes come after the hard ones, and each
    // group follows the order of `EliminateDirection` from its `Up` type. The type two after
    // `CandyStripeSoftUp` thus gives the direction with value 2. Call it for stripe types only, as
    // another type gives an offset that means nothing.
    const ItemType up = type >= CandyStripeSoftUp ? CandyStripeSoftUp : CandyStripeHardUp;
    return static_cast<EliminateDirection>(int(type) - int(up));
}

List<Cell> RectangleCells(Cell topLeft, int columns, int rows) {
    List<Cell> cells;
    for (int row = 0; row < rows; ++row) {
        // Rows are counted upwards, so going down the rectangle subtracts from the row. From {5,
        // 2} with two columns and two rows the cells are {5, 2}, {5, 3}, {4, 2}, {4, 3}. The top
        // left cell comes first, and nothing here checks the cells against the board.
        for (int column = 0; column < columns; ++column) cells.push_back(topLeft + Cell{-row, column});
    }
    return cells;
}

List<Cell> ToCells(const List<int>& rows, const List<int>& columns) {
    List<Cell> cells;
    // The lists run in parallel and `rows` alone sets the end of the loop, so `columns` must be at
    // least as long.
    for (int i = 0; i < rows.Count(); ++i) cells.push_back({rows[i], columns[i]});
    return cells;
}

List<Cell> WayOf(Cell first, const List<int>& pathH, const List<int>& pathW) {
    List<Cell> cells = ToCells(pathH, pathW);
    // The path is stored from its far end back towards `first`, so `first` is appended and the
    // whole list reversed. With `first` {1, 1}, rows 3, 2 and columns 1, 1, the way is {1, 1}, {2,
    // 1}, {3, 1}. An empty path leaves `first` alone.
    cells.push_back(first);
    std::ranges::reverse(cells);
    return cells;
}

}  // namespace core
