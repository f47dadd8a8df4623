// How pieces enter, cross and leave a page: gravity, wind, portals, spawners, exits and next cells.

#include "core/board/utility.h"
#include "tools/level/page_draft.h"

namespace tools::sketch {
namespace {

using core::EliminateGridData;
using core::EliminateSpwanData;
using core::EliminateUtility::OppositeDirection;

// Shared by the page's "spawn" and each entry of "spawners", so that one can supply defaults for
// the other.
constexpr std::string_view kSpawnKeys = "pieces also first show triples";

/// What happens where holes interrupt a line of falling pieces.
enum class Gaps { Through, Closed, Spawn };

// The five lists run in parallel: index i describes one type in all of them. Every call therefore
// adds to each list, with -1 or false where no limit is given.
void AddSpawnType(EliminateSpwanData& spawner, ItemType type, int rate, const Section* limits = nullptr) {
    spawner.itemTypes.push_back(type);
    spawner.rates.push_back(rate);
    spawner.mustExistThresholds.push_back(limits ? limits->Int("atLeast", -1) : -1);
    spawner.sameTimeThresholds.push_back(limits ? limits->Int("atMost", -1) : -1);
    spawner.lessThanTargetCounts.push_back(limits && limits->Bool("withinGoal", false));
}

void AddSpawnTypes(EliminateSpwanData& spawner, const Weights& weights) {
    for (int i = 0; i < weights.types.Count(); ++i) AddSpawnType(spawner, weights.types[i], weights.rates[i]);
}

/// As for weights, but in a map a type may have limits as well as a rate.
void AddSpawnTypes(EliminateSpwanData& spawner, const Value& value) {
    if (!value.IsMap()) return AddSpawnTypes(spawner, ReadWeights(value));
    for (const Value& entry : value.Entries()) {
        const ItemType type = ReadType(KeyOf(entry));
        // A plain number is the rate alone. A map with rate 3 and atMost 2 gives rate 3, a
        // same-time threshold of 2 and -1 for the threshold left out; a map without a rate gets 0.
        if (entry.IsMap()) {
            const Section limits(entry, "rate atLeast atMost withinGoal");
            AddSpawnType(spawner, type, limits.Int("rate", 0), &limits);
        } else {
            AddSpawnType(spawner, type, entry.Int());
        }
    }
}

// "pieces" replaces the page's colours, whereas "also" adds to whichever of the two was used.
EliminateSpwanData ReadSpawner(const Section& options, const Weights& colours, Direction direction) {
    EliminateSpwanData spawner;
    spawner.direction = direction;
    if (const Value* pieces = options.Find("pieces")) {
        AddSpawnTypes(spawner, *pieces);
    } else {
        AddSpawnTypes(spawner, colours);
    }
    if (const Value* also = options.Find("also")) AddSpawnTypes(spawner, *also);
    if (const Value* first = options.Find("first")) spawner.centernTypes = ReadTypes(*first);
    if (const Value* show = options.Find("show")) spawner.showSpawnTypes = ReadTypes(*show);
    // The option is the opposite of the field: unless "triples" is set, the spawner breaks them
    // up.
    spawner.breakTripple = !options.Bool("triples", false);
    return spawner;
}

// Reads the flow of one page into its draft. The order in Read matters: everything later looks at
// gravity, the exits at "ends" ask which cells have portals, and the spawners need the wind's
// gravity and the portal ends to know which lines are already fed.
class Flow {
public:
    Flow(const Section& settings, PageDraft& draft) : settings(settings), draft(draft), cells(draft.Cells()) {}

    void Read() {
        ReadGravity();
        ReadWind();
        ReadPortals();
        ReadExits();
        ReadSpawners();
        for (const Cell cell : cells) FindNextCells(cell);
    }

private:
    void ReadGravity();
    void ReadWind();
    void ReadPortals();
    void ReadExits();
    void ReadSpawners();
    void FeedLines(const Board<Direction>& map, Gaps gaps, const Section* spawn);
    void FindNextCells(Cell cell);
    void Connect(Cell from, Cell to, bool visible);
    bool IsFed(Cell cell, const Board<Direction>& map) const;
    /// The first cell that lies in a direction, over any holes.
    std::optional<Cell> FirstBeyond(Cell cell, Direction direction) const;
    /// The side that an entry names, or else the cell's gravity.
    Direction SideOf(const Section& entry, std::string_view key, Cell cell) const;
    // Dereferences without a check, so the cell must be one that the page has.
    EliminateGridData& Grid(Cell cell) { return *draft.grids[cell.h][cell.w]; }

    const Section& settings;
    PageDraft& draft;
    const List<Cell> cells;
    Board<Direction> gravity{};
    /// The other gravity, on a page whose wind has one.
    std::optional<Board<Direction>> windGravity;
    // Cells that a portal delivers to, hidden ones included. IsFed looks here so that such a cell
    // gets no spawner.
    List<Cell> portalEnds;
};

void Flow::ReadGravity() {
    // Pieces fall down unless the settings say otherwise.
    for (auto& row : gravity) row.fill(Direction::Down);
    if (const Value* value = settings.Find("gravity")) gravity = ReadDirections(*value, gravity);
    for (const Cell cell : cells) Grid(cell).direction = At(gravity, cell);
}

void Flow::ReadWind() {
    const Value* value = settings.Find("wind");
    if (!value) return;
    const Section options(*value, "blows every");
    const Value* blows = options.Find("blows");
    if (blows) windGravity = ReadDirections(*blows, gravity);

    core::EliminateWindData& wind = draft.page.wind;
    wind.existWind = true;
    // Wind without "blows" has no second gravity and is for show. It may then go without "every",
    // but a wind that blows must have it.
    wind.isJustShow = !blows;
    if (blows || options.Find("every")) wind.timeInterval = options.Require("every").Float();
    for (const auto& row : windGravity.value_or(gravity)) wind.H0.push_back({{row.begin(), row.end()}});
}

// The directions come from ordinary gravity, not the wind's. A cell holds one portal, so a second
// one from the same cell replaces the first.
void Flow::Connect(Cell from, Cell to, bool visible) {
    Grid(from).portal = {At(gravity, from), At(gravity, to), to.h, to.w, visible};
    portalEnds.push_back(to);
}

void Flow::ReadPortals() {
    for (const Value* value : settings.Each("portals")) {
        const Section entry(*value, "from to visible");
        const List<Cell> from = ReadCells(entry.Require("from"));
        const List<Cell> to = ReadCells(entry.Require("to"));
        // Cells are joined pairwise in the order they are listed, the first with the first and so
        // on.
        if (from.size() != to.size()) value->Fail("\"from\" and \"to\" need the same number of cells");
        for (int i = 0; i < from.Count(); ++i) {
            // Connect dereferences its source cell, so the draft is asked for both cells first,
            // with the entry at hand.
            draft.Grid(from[i], *value);
            draft.Grid(to[i], *value);
            Connect(from[i], to[i], entry.Bool("visible", true));
        }
    }
}

void Flow::ReadExits() {
    const auto add = [this](Cell cell, Direction side, List<ItemType> takes, const Value& where) {
        // The side is the index into the cell's exits, so a cell without a direction must be
        // turned away before that.
        if (side == Direction::None) where.Fail("an exit needs a side");
        draft.Grid(cell, where).exits[int(side)] = {side, std::move(takes)};
    };
    // An entry takes one of three forms: a map with cells, side and accepted types; the word
    // "ends"; or just cells, which get an exit on the side they fall towards.
    for (const Value* value : settings.Each("exits")) {
        if (value->IsMap()) {
            const Section entry(*value, "at side takes");
            const Value* takes = entry.Find("takes");
            for (const Cell cell : ReadCells(entry.Require("at"))) {
                add(cell, SideOf(entry, "side", cell), takes ? ReadTypes(*takes) : List<ItemType>{}, *value);
            }
        } else if (value->Text() == "ends") {
            for (const Cell cell : cells) {
                // Holes do not end a line. A column of two cells, a hole and a cell gets one exit,
                // at the last cell, and none if that cell has a portal.
                const bool goesOn =
                    FirstBeyond(cell, At(gravity, cell)) || Grid(cell).portal.direction != Direction::None;
                if (!goesOn) add(cell, At(gravity, cell), {}, *value);
            }
        } else {
            for (const Cell cell : ReadCells(*value)) add(cell, At(gravity, cell), {}, *value);
        }
    }
}

void Flow::ReadSpawners() {
    const Value nothing{};
    const Value* spawn = settings.Find("spawn");
    // The word "none" stops the automatic spawners. Entries under "spawners" still work, with
    // empty defaults.
    const bool isOff = spawn && spawn->IsScalar() && ReadChoice(*spawn, {"none"}) == 0;
    const Section defaults(spawn && !isOff ? *spawn : nothing, kSpawnKeys);

    // A portal would keep its place when the wind turned gravity.
    Gaps gaps = windGravity ? Gaps::Spawn : Gaps::Through;
    // The words must stay in the order of the enum, as their index is cast to it.
    if (const Value* value = settings.Find("gaps")) gaps = Gaps(ReadChoice(*value, {"through", "closed", "spawn"}));
    FeedLines(gravity, gaps, isOff ? nullptr : &defaults);
    // The wind's lines get spawners of their own, kept by direction beside those of gravity.
    // Through becomes Closed here, because Connect would build the portal from ordinary gravity.
    if (windGravity) FeedLines(*windGravity, gaps == Gaps::Spawn ? gaps : Gaps::Closed, isOff ? nullptr : &defaults);

    // This comes after the automatic spawners, to remove them, and before the explicit ones, which
    // may then put one back on the same cell.
    for (const Value* value : settings.Each("noSpawn")) {
        for (const Cell cell : ReadCells(*value)) draft.Grid(cell, *value).spawners = {};
    }
    for (const Value* value : settings.Each("spawners")) {
        const Section entry(*value, fmt::format("at falls {}", kSpawnKeys), &defaults);
        for (const Cell cell : ReadCells(entry.Require("at"))) {
            const Direction direction = SideOf(entry, "falls", cell);
            if (direction == Direction::None) value->Fail("a spawner needs a direction");
            draft.Grid(cell, *value).spawners[int(direction)] = ReadSpawner(entry, draft.colours, direction);
        }
    }
}

/// Gives the first cell of every line of falling pieces a spawner, or a hidden portal from the cell across the gap.
void Flow::FeedLines(const Board<Direction>& map, Gaps gaps, const Section* spawn) {
    for (const Cell cell : cells) {
        const Direction direction = At(map, cell);
        // Only the start of a line goes on: a cell with a neighbour right behind it, or with
        // another source of pieces, is passed over.
        if (direction == Direction::None || draft.Has(cell - StepOf(direction)) || IsFed(cell, map)) continue;

        const auto across = FirstBeyond(cell, OppositeDirection(direction));
        // The cell across the gap must fall the same way and have its portal free, since Connect
        // would overwrite it.
        const bool continuesLine =
            across && At(map, *across) == direction && Grid(*across).portal.direction == Direction::None;
        // Take a column of a cell, a hole and a second cell. The second gets a hidden portal under
        // Through, a spawner under Spawn and nothing under Closed. The first has nothing above it,
        // so it gets a spawner under all three, unless spawning is off.
        if (continuesLine && gaps == Gaps::Through) {
            Connect(*across, cell, false);
        } else if (spawn && (!continuesLine || gaps == Gaps::Spawn)) {
            Grid(cell).spawners[int(direction)] = ReadSpawner(*spawn, draft.colours, direction);
        }
    }
}

// A cell is also fed from the side, when a neighbour's gravity points into it. Two neighbours that
// fall towards each other do not feed one another.
bool Flow::IsFed(Cell cell, const Board<Direction>& map) const {
    return portalEnds.Contains(cell) || std::ranges::any_of(core::kSides, [&](Direction side) {
               const Cell source = cell - StepOf(side);
               return draft.Has(source) && At(map, source) == side && At(map, cell) != OppositeDirection(side);
           });
}

void Flow::FindNextCells(Cell cell) {
    const bool slides = settings.Bool("slide", true);
    EliminateGridData& grid = Grid(cell);
    for (const Direction side : core::kSides) {
        // The map under which this cell falls this way. Pieces never go against it, nor slide into another stream.
        const Board<Direction>* map = At(gravity, cell) == side ? &gravity : nullptr;
        // Ordinary gravity goes first and the wind's is the second choice. If the cell falls this
        // way under neither, the map stays null and the neighbours' directions are not held
        // against them.
        if (!map && windGravity && At(*windGravity, cell) == side) map = &*windGravity;

        const Cell step = StepOf(side);
        const Cell ahead = cell + step;
        // One cell at right angles to the step: a column for a vertical step, a row for a
        // horizontal one.
        const Cell aside{std::abs(step.w), std::abs(step.h)};
        int count = 0;
        for (const Cell next : {ahead, ahead - aside, ahead + aside}) {
            if (!draft.Has(next)) continue;
            const Direction there = map ? At(*map, next) : side;
            // Straight ahead is refused only if that cell falls back towards this one. A diagonal
            // needs sliding to be on and a cell that falls the same way, so a piece does not slip
            // into a line that crosses its own.
            if (next == ahead ? there == OppositeDirection(side) : !slides || there != side) continue;
            // Both lists use the same index, and the count moves on in the second line alone. The
            // cells found are packed from 0, straight ahead first, so a missing neighbour leaves
            // no gap.
            grid.nextGridsH[int(side)].nexts[count] = next.h;
            grid.nextGridsW[int(side)].nexts[count++] = next.w;
        }
    }
}

std::optional<Cell> Flow::FirstBeyond(Cell cell, Direction direction) const {
    if (direction == Direction::None) return std::nullopt;
    // Starts one step away, so the cell itself is not found, and gives up at the edge of the
    // board.
    for (Cell next = cell + StepOf(direction); IsOnBoard(next); next = next + StepOf(direction)) {
        if (draft.Has(next)) return next;
    }
    return std::nullopt;
}

Direction Flow::SideOf(const Section& entry, std::string_view key, Cell cell) const {
    const Value* side = entry.Find(key);
    return side ? ReadDirection(*side) : At(gravity, cell);
}

}  // namespace

void ReadFlow(const Section& settings, PageDraft& draft) {
    Flow(settings, draft).Read();
}

}  // namespace tools::sketch
