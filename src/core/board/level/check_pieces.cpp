/*
 * Checks the pieces of a page in three passes over one PieceChecker, which remembers in owners
 * which large piece holds each cell. The first pass checks the pieces listed on cells, the second
 * the controllers with their listeners, and both claim cells through Take, which fails on an
 * overlap at the same height. The third pass reads the finished owners to find parts that belong
 * to no large piece. Coordinates are tested against the board before they reach Take, because it
 * indexes without a test of its own.
 */
#include <bit>

#include "core/board/level/checks.h"
#include "core/board/piece_shape.h"

namespace core::checks {

using text::Fail;

namespace {

using Kind = PieceShape::Kind;

constexpr int kMaxLives = 999;
constexpr int kMaxCollectCount = 9999;

// The distances are added, so only the four cells that share a side count. A diagonal gives 1 + 1
// = 2 and a cell compared with itself gives 0; both are refused.
bool AreNeighbours(Cell a, Cell b) {
    return std::abs(a.h - b.h) + std::abs(a.w - b.w) == 1;
}

// A controller's shape names its usual listener type. The further cases are pairs that a single
// listener type per shape cannot express.
bool FitsAsListener(ItemType listener, ItemType controller) {
    using enum EliminateItemType;
    if (listener == ShapeOf(controller).listener) return true;
    if (controller == Linker && listener == LinkListener1) return true;
    return IsBetween(controller, FishBiscuitBox, FishBiscuitBoxVertical) &&
           IsBetween(listener, FishBiscuitBoxListener, FishBiscuitBoxMoveListener);
}

/// The page makes these itself; every other piece needs a template to be shown.
bool IsMadeByThePage(ItemType type) {
    using enum EliminateItemType;
    return type == None || type == Random || type == TrainPathListener || type == Jigsaw;
}

void CheckPrizes(const List<int>& prizes) {
    using enum EliminateItemType;
    if (prizes.empty()) Fail("there is no prize");
    for (const int prize : prizes) {
        const auto type = static_cast<ItemType>(prize);
        // The list holds plain numbers, so the message prints the number, which need not match any
        // known type.
        if (type != Missle && type != Vertical && type != Bomb && type != Exchange) {
            Fail(fmt::format("type {} cannot be a prize", prize));
        }
    }
}

/// Checks the pieces of one page, keeping track of which cells the large ones have taken.
class PieceChecker {
public:
    explicit PieceChecker(const CellRecords& cells) : cells(cells) {}

    void CheckController(const EliminateItemData& piece);
    void CheckOnCell(const EliminateItemData& piece, Cell cell);
    /// Once every large piece is known: what cannot stand alone must lie where one of them will replace it.
    void CheckNotStray(const EliminateItemData& piece, Cell cell) const;

private:
    void CheckCommon(const EliminateItemData& piece) const;
    void CheckWay(const List<Cell>& way) const;
    void CheckPath(const EliminateItemData& piece, Cell cell);
    void CheckGenerator(const EliminateItemData& piece, Cell cell);
    void CheckStripe(const EliminateItemData& piece, Cell cell);
    void CheckPanel(const EliminateItemData& piece, Cell cell);
    void CheckCollector(const EliminateCollectData& collect) const;
    void CheckBulb(int64_t state) const;
    bool FirstSpawnerHasColours() const;
    List<Cell> Rectangle(Cell topLeft, int columns, int rows) const;
    void Take(const List<Cell>& taken, ItemType by);

    // Held by reference, so the table must outlive the checker.
    const CellRecords& cells;
    /// By height: the large piece that has each cell.
    Array<Board<ItemType>, 3> owners{};
};

// Checks a piece that spans cells through its listeners. What it claims is the listeners' cells,
// so its own cell is claimed only if a listener lies there too.
void PieceChecker::CheckController(const EliminateItemData& piece) {
    const Cell cell{piece.gridH, piece.gridW};
    const ItemType type = piece.itemType;
    CheckCommon(piece);
    // A jigsaw is described by its width and height, so it leaves before the demand for listeners.
    if (type == ItemType::Jigsaw) return CheckPanel(piece, cell);

    const Kind kind = ShapeOf(type).kind;
    const bool collects = type == ItemType::Collector || kind == Kind::Rocket;
    // A type that is neither a multi-cell shape with listeners nor a collector may still be a
    // controller if it passes as an ordinary piece of one cell.
    if (kind != Kind::Block && kind != Kind::Region && kind != Kind::Letter && !collects) CanAppear("controller", type);
    OnPage("it", cell, cells);
    if (piece.itemListeners.empty()) Fail("it has no listener");

    List<Cell> covered;
    for (const EliminateItemData& listener : piece.itemListeners) {
        covered.push_back({listener.gridH, listener.gridW});
        OnPage("a listener", covered.back(), cells);
        // A listener that does not belong to this controller's type is accepted only if it could
        // lie on the page as a piece of one cell.
        if (!FitsAsListener(listener.itemType, type)) CanAppear("listener", listener.itemType);
    }
    // A collector lays place holders of its own over these, and those take its cells.
    if (collects) return CheckOnCell(piece, cell);
    // Each listener's cell has been found on the page by now. Two listeners on the same cell fail
    // here, as an overlap of the piece with itself.
    Take(covered, type);

    if (type == ItemType::Slots) CheckPrizes(piece.slotsTypes);
    if (type == ItemType::Bulb) CheckBulb(piece.typeState);
    if (type == ItemType::ChargeLightning)
        InRange("the number of batteries", piece.collectData.count, 0, kMaxCollectCount);
}

// Checks a piece at the cell that lists it, and also the collecting controllers, which
// CheckController passes on. The tests common to all types come first, because the shape checks
// below rely on the paths being on the page.
void PieceChecker::CheckOnCell(const EliminateItemData& piece, Cell cell) {
    CheckCommon(piece);
    if (!IsMadeByThePage(piece.itemType) && EliminateConstant::GetItemAssetName(piece.itemType, false).empty()) {
        Fail(fmt::format("{} cannot lie on a cell", NameOf(piece.itemType)));
    }
    const PieceShape shape = ShapeOf(piece.itemType);
    // These kinds are tied to the place in their own record, so it must equal the cell they are
    // listed on. For other pieces a differing place is not reported.
    const bool readsOwnPlace = shape.kind == Kind::Path || shape.kind == Kind::Panel || shape.kind == Kind::Rocket ||
                               piece.collectData.collectType != ItemType::None;
    if (readsOwnPlace && cell != Cell{piece.gridH, piece.gridW}) {
        Fail("its record places it at " + Describe({piece.gridH, piece.gridW}));
    }
    switch (shape.kind) {
        case Kind::Path: return CheckPath(piece, cell);
        case Kind::Generator: return CheckGenerator(piece, cell);
        case Kind::Stripe: return CheckStripe(piece, cell);
        case Kind::Panel: return CheckPanel(piece, cell);
        // Only the size and position are tested here. A letter's cells are claimed through its
        // controller's listeners, so claiming them here as well would make the letter overlap
        // itself.
        case Kind::Letter: Rectangle(cell, shape.columns, shape.rows); return;
        case Kind::Rocket:
            CheckCollector(piece.collectData);
            return Take(Rectangle(cell, shape.columns, shape.rows), piece.itemType);
        default: return;
    }
}

void PieceChecker::CheckNotStray(const EliminateItemData& piece, Cell cell) const {
    const ItemType type = piece.itemType;
    if (type == ItemType::ClapBoard) Fail("a wall is not a piece");
    const Kind kind = ShapeOf(type).kind;
    // A cell makes nothing of a train's listener.
    if (type == ItemType::TrainPathListener || (kind != Kind::Part && kind != Kind::Block && kind != Kind::Region))
        return;
    // The owner may be at any height, so all the boards are searched. A LinkListener1 on a cell
    // held by a Linker passes; on a cell with no owner it goes on to the failure below.
    for (const Board<ItemType>& board : owners) {
        const ItemType owner = At(board, cell);
        if (owner != ItemType::None && (type == owner || FitsAsListener(type, owner))) return;
    }
    Fail("it is part of no multi-cell piece");
}

void PieceChecker::CheckCommon(const EliminateItemData& piece) const {
    // Counts of 0 and below pass here. CheckStripe, which reads the count as a length, sets its
    // own lower limit.
    if (piece.lifeCount > kMaxLives) InRange("the number of lives", piece.lifeCount, 1, kMaxLives);
    // The lengths are compared before the loop, which reads columns by the positions of rows. All
    // four paths are tested whatever the type of piece, and empty ones pass.
    const auto checkPath = [this](const List<int>& rows, const List<int>& columns) {
        SameLength("a path's rows and columns", columns.size(), rows.size());
        for (int i = 0; i < rows.Count(); ++i) OnPage("a path", {rows[i], columns[i]}, cells);
    };
    checkPath(piece.pathH, piece.pathW);
    checkPath(piece.pathH1, piece.pathW1);
    checkPath(piece.pathH2, piece.pathW2);
    checkPath(piece.pathH3, piece.pathW3);
}

void PieceChecker::CheckWay(const List<Cell>& way) const {
    // Starts at the second cell, so a way of one cell or none passes.
    for (int i = 1; i < way.Count(); ++i) {
        if (!AreNeighbours(way[i - 1], way[i])) Fail("its path jumps to " + Describe(way[i]));
    }
}

void PieceChecker::CheckPath(const EliminateItemData& piece, Cell cell) {
    // Without a path the piece claims nothing, not even its own cell.
    if (piece.pathH.empty()) return;
    const List<Cell> way = WayOf(cell, piece.pathH, piece.pathW);
    CheckWay(way);
    Take(way, piece.itemType);
    // A conveyer with this flag runs in a loop, so its last cell must touch its own cell. The way
    // (2, 2), (2, 3), (3, 3), (3, 2) closes, since the last is one row from the first.
    if (piece.itemType == ItemType::MilkConveyer && piece.isFilthy && !AreNeighbours(way.back(), cell)) {
        Fail("its loop does not close");
    }
}

void PieceChecker::CheckGenerator(const EliminateItemData& piece, Cell cell) {
    Take({cell}, piece.itemType);
    // The ways are copies, because the generator's cell is added to each of them below.
    for (List<Cell> way : {ToCells(piece.pathH, piece.pathW), ToCells(piece.pathH1, piece.pathW1),
                           ToCells(piece.pathH2, piece.pathW2), ToCells(piece.pathH3, piece.pathW3)}) {
        // Claims the way before the generator's cell is put in front: that cell was already
        // claimed above, and a second claim would fail as an overlap. With the cell in front,
        // CheckWay also proves that the way starts right beside the generator. An empty way
        // becomes that one cell and passes.
        Take(way, piece.itemType);
        way.insert(way.begin(), cell);
        CheckWay(way);
    }
}

void PieceChecker::CheckStripe(const EliminateItemData& piece, Cell cell) {
    // Here the count of lives is the number of cells beyond the first. The limit also bounds the
    // loop below.
    InRange("its length", piece.lifeCount, 0, kRows - 1);
    List<Cell> line{cell};
    // The line ends up with one cell more than the count: for a count of 2 it grows from 1 to 3
    // cells. Each new cell is tested before the next step, so the line stops at the first one off
    // the page.
    while (line.Count() <= piece.lifeCount) {
        line.push_back(line.back() + StepOf(StripeDirection(piece.itemType)));
        OnPage("a part of it", line.back(), cells);
    }
    Take(line, piece.itemType);
}

void PieceChecker::CheckPanel(const EliminateItemData& piece, Cell cell) {
    const EliminateCollectData& collect = piece.collectData;
    // The size is tested even for a jigsaw, which then claims no cells.
    const List<Cell> covered = Rectangle(cell, collect.width, collect.height);
    // Jigsaws may overlap one another and span holes.
    if (piece.itemType == ItemType::Jigsaw) return;
    if (piece.itemType == ItemType::Collector) {
        CheckCollector(collect);
        // Only this corner must be a real cell, so a collector may cover holes elsewhere. Other
        // panels need a cell under every part.
        OnPage("its bottom right corner", covered.back(), cells);
    } else {
        for (const Cell part : covered) OnPage("a part of it", part, cells);
    }
    Take(covered, piece.itemType);
}

void PieceChecker::CheckCollector(const EliminateCollectData& collect) const {
    const ItemType wanted = collect.collectType;
    if (wanted == ItemType::None || wanted == ItemType::Jigsaw || wanted == ItemType::Fragstone) {
        Fail("it collects nothing");
    }
    InRange("the number to collect", collect.count, 1, kMaxCollectCount);
}

void PieceChecker::CheckBulb(int64_t state) const {
    // With this tag the colours come from the page's spawners, so the bits of the first field are
    // not examined.
    if (state & EliminateConstant::BULB_USE_SPAWN_TAG) {
        if (!FirstSpawnerHasColours()) Fail("it has no colours: the first spawner gives none");
        return;
    }
    // The first field decides: each names one colour by one bit.
    const uint64_t firstField = state & (state & EliminateConstant::BULB_NEW_STATE_TAG ? 0b111111 : 0b11111);
    if (!std::has_single_bit(firstField)) Fail("it has no colours");
}

// Searches rows from the highest index down, and each row from its first column. The first active
// spawner decides alone: if it has no matching type the answer is false, even if a later spawner
// has one.
bool PieceChecker::FirstSpawnerHasColours() const {
    for (int h = kRows - 1; h >= 0; --h) {
        for (const EliminateGridData* grid : cells[h]) {
            // The direction is the index into the cell's spawners below, so holes and cells
            // without a direction are passed over first.
            if (!grid || grid->direction == EliminateDirection::None) continue;
            const EliminateSpwanData& spawner = grid->spawners[int(grid->direction)];
            if (spawner.direction == EliminateDirection::None) continue;
            return std::ranges::any_of(spawner.itemTypes, EliminateConstant::IsMatchItemType);
        }
    }
    return false;
}

List<Cell> PieceChecker::Rectangle(Cell topLeft, int columns, int rows) const {
    // Sizes below 1 are refused before the list is built, so it has a first and a last cell to
    // read.
    InRange("its width", columns, 1, kColumns);
    InRange("its height", rows, 1, kRows);
    List<Cell> covered = RectangleCells(topLeft, columns, rows);
    // Two opposite corners on the board put the whole rectangle on it, so the cells between need
    // no test.
    OnBoard("it", covered.front());
    OnBoard("a part of it", covered.back());
    return covered;
}

void PieceChecker::Take(const List<Cell>& taken, ItemType by) {
    // Each height has a board of its own, so large pieces of different heights may share a cell.
    Board<ItemType>& board = owners[int(ShapeOf(by).height)];
    for (const Cell cell : taken) {
        // Writes the new owner and returns the old one in one step; any old owner, even of the
        // same type, is an overlap.
        const ItemType other = std::exchange(board[cell.h][cell.w], by);
        if (other != ItemType::None) Fail(fmt::format("it overlaps {} at {}", NameOf(other), Describe(cell)));
    }
}

}  // namespace

void Pieces(const EliminatePageData& page, const CellRecords& cells) {
    // One checker serves the whole page, so that overlaps between listed pieces and controllers
    // are found. Its owners start empty for each page.
    PieceChecker checker(cells);
    const auto forEachCellPiece = [&](auto check) {
        for (const EliminateGridData& grid : page.grids) {
            const Cell cell{grid.hIndex, grid.wIndex};
            for (const EliminateItemData& piece : grid.items) AtCell(cell, piece.itemType, [&] { check(piece, cell); });
        }
    };
    forEachCellPiece([&](const EliminateItemData& piece, Cell cell) { checker.CheckOnCell(piece, cell); });
    for (const EliminateItemData& piece : page.itemControllers) {
        AtCell({piece.gridH, piece.gridW}, piece.itemType, [&] { checker.CheckController(piece); });
    }
    // Must stay last: before the controllers have claimed their cells, their parts would be
    // reported as stray.
    forEachCellPiece([&](const EliminateItemData& piece, Cell cell) { checker.CheckNotStray(piece, cell); });
}

}  // namespace core::checks
