// From the description of a piece and the cells that it is drawn on, to its records.

#include "core/board/piece_shape.h"
#include "tools/level/page_draft.h"

namespace tools::sketch {
namespace {

namespace constant = core::EliminateConstant;
using core::EliminateItemData;
using core::PieceShape;
using Kind = PieceShape::Kind;

constexpr std::string_view kPieceKeys =
    "piece at path life size collects count weight colours prizes bears loop up down left right listeners state "
    "controllerType tails isRandomItem";

constexpr int kMaxStateColours = 6;

/// The colours of a bulb or an ice cream, by number from 1.
List<int> ReadStateColours(const Value& value, ItemType lastAllowed) {
    List<int> numbers;
    for (const ItemType colour : ReadTypes(value)) {
        // The packing below uses these numbers as bit distances, so a colour out of range would
        // set a bit in another colour's group.
        if (!IsBetween(colour, ItemType::Match1, lastAllowed)) value.Fail("this piece cannot have such a colour");
        numbers.push_back(int(colour));
    }
    // An empty list would make IcecreamState divide by zero, and more than six colours would run
    // past the groups that the states have.
    if (numbers.empty() || numbers.Count() > kMaxStateColours) value.Fail("give one to six colours");
    return numbers;
}

int64_t BulbState(const Value* colours) {
    if (!colours) return constant::BULB_USE_SPAWN_TAG;
    int64_t state = constant::BULB_NEW_STATE_TAG;
    const List<int> numbers = ReadStateColours(*colours, ItemType::Match6);
    // Each colour gets a group of six bits, the first in the lowest, and colour n sets bit 6 - n
    // of its group. Colours 1 and 3 set bits 5 and 9, which adds 544 to the tag. The sixth group
    // reaches bit 35, hence the 64-bit one.
    for (int i = 0; i < numbers.Count(); ++i) state |= int64_t{1} << (6 * i + 6 - numbers[i]);
    return state;
}

int64_t IcecreamState(const Value* colours) {
    if (!colours) return constant::ICECREAM_DEFAULT_STATE;
    int64_t state = 0;
    const List<int> numbers = ReadStateColours(*colours, ItemType::Match5);
    // Here the groups have five bits and the first colour is in the highest. All six are filled by
    // repeating the list: colours 1 and 2 set bits 29, 23, 19, 13, 9 and 3.
    for (int i = 0; i < kMaxStateColours; ++i) state |= int64_t{1} << (30 - 5 * i - numbers[i % numbers.Count()]);
    return state;
}

int64_t BearState(const Value* bears) {
    if (!bears) return constant::BEAR_GENERATOR_DEFAULT_STATE;
    if (bears->Items().size() != 3) bears->Fail("a bear generator holds three");
    int64_t state = 0;
    // The first bear ends up in the highest of three bits, with DoughNut as 0 and DoughNut1 as 1.
    // DoughNut1, DoughNut, DoughNut1 gives binary 101, or 5.
    for (const Value& bear : bears->Items()) state = state << 1 | ReadChoice(bear, {"DoughNut", "DoughNut1"});
    return state;
}

int64_t ReadState(ItemType type, const Section& options) {
    // A written state wins over whatever the type would work out. Base 0 lets it be hexadecimal or
    // octal too: 0x10 is 16 and 010 is 8.
    if (const Value* state = options.Find("state")) {
        char* end = nullptr;
        const int64_t word = std::strtoll(state->Text().c_str(), &end, 0);
        if (*end) state->Fail("expected a whole number");
        return word;
    }
    switch (type) {
        case ItemType::Bulb: return BulbState(options.Find("colours"));
        case ItemType::Icecream: return IcecreamState(options.Find("colours"));
        case ItemType::BearGenerator: return BearState(options.Find("bears"));
        default: return 0;
    }
}

/// The colour in a collecting rocket's name. Each colour has four rockets, in the order of the colours.
ItemType RocketColour(ItemType rocket) {
    // The division drops the rocket's direction: offsets 0 to 3 give Match1, 4 to 7 give Match2.
    return Offset(ItemType::Match1, (int(rocket) - int(ItemType::CollectRocketRedUp)) / 4);
}

core::EliminateCollectData ReadCollect(ItemType type, const Section& options, Size size) {
    const auto wanted = [&](ItemType otherwise) {
        const Value* collects = options.Find("collects");
        return collects ? ReadType(*collects) : otherwise;
    };
    if (type == ItemType::Jigsaw || type == ItemType::Fragstone) {
        return {type, options.Int("weight", 1), size.columns, size.rows};
    }
    if (type == ItemType::ChargeLightning) {
        // The third field carries the weight here, where the other kinds put their columns.
        return {ItemType::ChargeLightningBattery, options.Require("count").Int(), options.Int("weight", 1), size.rows};
    }
    // "collects" overrides the colour in a rocket's name. Other pieces without it collect nothing,
    // and only a piece that does collect has to give a "count".
    const ItemType collectType = wanted(ShapeOf(type).kind == Kind::Rocket ? RocketColour(type) : ItemType::None);
    if (collectType == ItemType::None) return {};
    return {collectType, options.Require("count").Int(), size.columns, size.rows};
}

EliminateItemData Record(ItemType type, Cell cell) {
    EliminateItemData record;
    record.itemType = type;
    record.gridH = cell.h;
    record.gridW = cell.w;
    return record;
}

/// A map from type to cells, as records.
List<EliminateItemData> ReadPlacedTypes(const Value* map) {
    List<EliminateItemData> records;
    if (!map) return records;
    for (const Value& entry : map->Entries()) {
        for (const Cell cell : ReadCells(entry)) records.push_back(Record(ReadType(KeyOf(entry)), cell));
    }
    return records;
}

/// Lays the pieces of one description, each taking its cells from those that are left.
class PieceLayer {
public:
    // Only the cells are the layer's own. The options and the draft are held by reference and must
    // outlive it.
    PieceLayer(const Section& options, List<Cell> cells, PageDraft& draft)
        : options(options),
          where(options.map),
          type(ReadType(options.Require("piece"))),
          shape(ShapeOf(type)),
          left(std::move(cells)),
          draft(draft) {
        // From the top left, where rectangles begin.
        std::ranges::stable_sort(left, {}, [](Cell cell) { return std::pair(-cell.h, cell.w); });
    }

    void LayAll() {
        // A path brings its own cells and is laid once. Otherwise each round must take at least
        // one cell from `left`, or this loop would not end.
        if (shape.kind == Kind::Path) return LayPath();
        while (!left.empty()) LayNext();
    }

private:
    void LayNext();
    void LaySingle();
    void LayPath();
    void LayGenerator();
    void LayStripe();
    void LayRectangle(Size size);
    void LayLetter();
    void LayController(const List<Cell>& cells, Size size);

    List<Cell> ConnectedCells() const;
    Size SizeOfConnected() const;
    Size ChosenSize() const;
    void Take(const List<Cell>& cells);
    void Occupy(const List<Cell>& cells);
    EliminateItemData Describe(ItemType pieceType, Cell cell, Size size = {1, 1}) const;
    void Put(EliminateItemData record) { draft.Grid({record.gridH, record.gridW}, where).items.push_back(record); }

    const Section& options;
    const Value& where;
    const ItemType type;
    const PieceShape shape;
    List<Cell> left;
    PageDraft& draft;
};

void PieceLayer::LayNext() {
    // This must precede the switch: a plain Letter has yet to find its size, while the sized
    // letters go on as rectangles.
    if (type == ItemType::Letter) return LayLetter();
    switch (shape.kind) {
        case Kind::Generator: return LayGenerator();
        case Kind::Stripe: return LayStripe();
        case Kind::Region: return LayController(ConnectedCells(), {});
        case Kind::Block:
        case Kind::Panel:
        case Kind::Letter:
        case Kind::Rocket: return LayRectangle(ChosenSize());
        default: return LaySingle();
    }
}

void PieceLayer::LaySingle() {
    const Cell cell = left.front();
    Take({cell});
    // None adds no record, but its cell has been taken by now, so the loop in LayAll moves on.
    if (type == ItemType::None) return;
    EliminateItemData record = Describe(type, cell);
    if (const Value* path = options.Find("path")) SplitCells(ReadWay(*path), record.pathH, record.pathW);
    Put(record);
}

void PieceLayer::LayPath() {
    const Value& path = options.Require("path");
    List<Cell> way = ReadWay(path);
    const bool closes = way.Count() > 1 && way.back() == way.front();
    // The repeated start is dropped, so that the record does not list its own cell as part of its
    // path.
    if (closes) way.pop_back();
    if (way.Count() < 2) path.Fail("a path needs two cells or more");
    // Occupy and not Take, because these cells come from the path and need not be in `left`.
    Occupy(way);

    EliminateItemData record = Describe(type, way.front());
    record.isFilthy = options.Bool("loop", closes && type == ItemType::MilkConveyer);
    // The record stands on the first cell and lists the others backwards: a way A, B, C is stored
    // at A as C, B.
    SplitCells({way.rbegin(), way.rend() - 1}, record.pathH, record.pathW);
    Put(record);
}

void PieceLayer::LayGenerator() {
    const Cell cell = left.front();
    Take({cell});
    EliminateItemData record = Describe(type, cell);
    const auto readArm = [&](std::string_view side, List<int>& rows, List<int>& columns) {
        const Value* corners = options.Find(side);
        if (!corners) return;
        Value whole = *corners;
        // The generator's own cell is put before the corners so that the way starts there. It is
        // removed again below, since the arm holds only the cells beyond it.
        whole.text = NameOf(cell) + " " + corners->Text();
        List<Cell> arm = ReadWay(whole);
        arm.RemoveAt(0);
        Occupy(arm);
        SplitCells(arm, rows, columns);
    };
    readArm("up", record.pathH, record.pathW);
    readArm("down", record.pathH1, record.pathW1);
    readArm("left", record.pathH2, record.pathW2);
    readArm("right", record.pathH3, record.pathW3);
    Put(record);
}

void PieceLayer::LayStripe() {
    const Cell step = StepOf(StripeDirection(type));
    // The first cell left need not be the stripe's start, so this walks back against the direction
    // and then collects forward. A gap ends the line, and what lies beyond it becomes a stripe of
    // its own in a later round.
    Cell head = left.front();
    while (left.Contains(head - step)) head = head - step;
    List<Cell> line{head};
    while (left.Contains(line.back() + step)) line.push_back(line.back() + step);
    if (line.Count() < 2)
        where.Fail(fmt::format("the stripe at {} needs two cells or more in its direction", NameOf(head)));
    Take(line);

    EliminateItemData record = Describe(type, head);
    // The life of a stripe is its length less one, so four cells give 3. This replaces any "life"
    // from the options.
    record.lifeCount = line.Count() - 1;
    Put(record);
}

void PieceLayer::LayRectangle(Size size) {
    const List<Cell> cells = core::RectangleCells(left.front(), size.columns, size.rows);
    // LayController takes the cells itself, and taking them here as well would fail.
    if (shape.kind == Kind::Block) return LayController(cells, size);
    Take(cells);
    if (type == ItemType::Jigsaw) {
        draft.page.itemControllers.push_back(Describe(type, cells.front(), size));
    } else {
        Put(Describe(type, cells.front(), size));
    }
}

/// A plain `Letter` becomes the jelly bear of the size that it is drawn in.
void PieceLayer::LayLetter() {
    const Cell corner = left.front();
    // Without a "size", bears that touch are measured as one area, so neighbours need it to be
    // told apart.
    const Size size = options.Find("size") ? ChosenSize() : SizeOfConnected();
    // The sized letters are tried by stepping through the enum, which therefore has to keep them
    // in one unbroken run.
    for (ItemType letter = ItemType::Letter1x2; letter <= ItemType::Letter6x3; letter = Offset(letter, 1)) {
        if (ShapeOf(letter).columns != size.columns || ShapeOf(letter).rows != size.rows) continue;
        Take(core::RectangleCells(corner, size.columns, size.rows));
        return Put(Describe(letter, corner));
    }
    where.Fail(fmt::format("the jelly bear at {} is not 1x2, 2x4, 3x6, 2x1, 4x2 or 6x3", NameOf(corner)));
}

void PieceLayer::LayController(const List<Cell>& cells, Size size) {
    Take(cells);
    EliminateItemData record = Describe(type, cells.front(), size);
    // Describe has already set the controller type if the options name one; otherwise the piece is
    // its own.
    if (!options.Find("controllerType")) record.controllerType = type;
    const List<EliminateItemData> special = ReadPlacedTypes(options.Find("listeners"));
    for (const Cell cell : cells) {
        const auto own = std::ranges::find(special, cell, [](const auto& item) {
            return Cell{item.gridH, item.gridW};
        });
        // There is one listener for each cell, in the order of the cells. An entry under
        // "listeners" replaces the shape's usual one, and entries for cells outside the piece have
        // no effect.
        record.itemListeners.push_back(own != special.end() ? *own : Record(shape.listener, cell));
    }
    draft.page.itemControllers.push_back(std::move(record));
}

/// The first cell left, and all that hang together with it.
List<Cell> PieceLayer::ConnectedCells() const {
    List<Cell> region{left.front()};
    // The region is also the queue of cells still to visit. It grows inside the loop, so it is
    // walked by index, where iterators could become invalid.
    for (int i = 0; i < region.Count(); ++i) {
        for (const Direction side : core::kSides) {
            const Cell next = region[i] + StepOf(side);
            if (left.Contains(next) && !region.Contains(next)) region.push_back(next);
        }
    }
    return region;
}

Size PieceLayer::SizeOfConnected() const {
    Size size;
    for (const Cell cell : ConnectedCells()) {
        // Sizes are measured right and down from the first cell. If that is row 5, column 2, and
        // the area reaches row 4 and column 4, the result is 3 columns by 2 rows. Should the area
        // not fill that rectangle, Take fails later.
        size.columns = std::max(size.columns, cell.w - left.front().w + 1);
        size.rows = std::max(size.rows, left.front().h - cell.h + 1);
    }
    return size;
}

Size PieceLayer::ChosenSize() const {
    if (const Value* size = options.Find("size")) return ReadSize(*size);
    // A panel is as large as it is drawn, while other shapes have a fixed size.
    return shape.kind == Kind::Panel ? SizeOfConnected() : Size{shape.columns, shape.rows};
}

void PieceLayer::Take(const List<Cell>& cells) {
    const Cell first = cells.front();
    for (const Cell cell : cells) {
        // A cell is missing from `left` if it was not drawn for this piece or an earlier piece of
        // the same description took it.
        if (!left.Remove(cell)) {
            where.Fail(fmt::format("the {} at {} should also cover {}", NameOf(type), NameOf(first), NameOf(cell)));
        }
    }
    Occupy(cells);
}

/// Clears the middle layer of the cells, if that is where this piece goes.
void PieceLayer::Occupy(const List<Cell>& cells) {
    for (const Cell cell : cells) {
        List<EliminateItemData>& items = draft.Grid(cell, where).items;
        // Grid is called before this test, so pieces of the other layers cannot lie on a hole
        // either. They may share a cell freely.
        if (shape.height != PieceShape::Height::Middle) continue;
        // The random piece only fills a free cell, so it makes way before the search for a real
        // conflict.
        std::erase_if(items, [](const EliminateItemData& item) { return item.itemType == ItemType::Random; });
        for (const EliminateItemData& item : items) {
            if (ShapeOf(item.itemType).height != PieceShape::Height::Middle) continue;
            where.Fail(fmt::format("{} and {} both need {}", NameOf(type), NameOf(item.itemType), NameOf(cell)));
        }
    }
}

EliminateItemData PieceLayer::Describe(ItemType pieceType, Cell cell, Size size) const {
    EliminateItemData record = Record(pieceType, cell);
    // The size given to Describe matters only to the collect data. The callers for stripes, paths
    // and controllers overwrite some of these fields afterwards.
    record.lifeCount = options.Int("life", -1);
    record.typeState = ReadState(pieceType, options);
    record.collectData = ReadCollect(pieceType, options, size);
    record.isFilthy = options.Bool("loop", false);
    record.isRandomItem = options.Bool("isRandomItem", false);
    record.tails = ReadPlacedTypes(options.Find("tails"));
    if (const Value* controllerType = options.Find("controllerType")) record.controllerType = ReadType(*controllerType);
    if (const Value* prizes = options.Find("prizes")) {
        // Given prizes replace the slots that a new record starts with, so those are cleared
        // first.
        record.slotsTypes.clear();
        for (const ItemType prize : ReadTypes(*prizes)) record.slotsTypes.push_back(int(prize));
    }
    return record;
}

}  // namespace

void LayPieces(const Value& description, const List<Cell>& cells, PageDraft& draft) {
    // A bare type is short for {piece: TYPE}.
    Value map = description;
    if (description.IsScalar()) {
        map.kind = Value::Kind::Map;
        map.children = {description};
        map.children[0].key = "piece";
    }
    const Section options(map, kPieceKeys);
    // The layer refers to `options` and `map`, which both live until this call has laid
    // everything.
    PieceLayer(options, cells, draft).LayAll();
}

}  // namespace tools::sketch
