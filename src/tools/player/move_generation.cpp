/*
 * Finds the moves open on a board by trying a fixed list of patterns on each middle piece, then
 * adding the clicks and swaps of special pieces. A pattern that fits yields a plain match, and
 * each of its extensions that fits as well yields a further move, which makes a special piece.
 * Every move passes through Add, which scores it with ClearLevel before it joins the shared list.
 * The moves point to the board's own pieces, so the list must not be used once the board is gone.
 */
#include "tools/player/move_generation.h"

#include "tools/player/move_scoring.h"

namespace tools {

using core::Cell;
using engine::List;

namespace {

using Type = CombinationType;
using Side = NormalMatchType;
using ItemKind = MiddleItem::ItemKind;

// All cells of a pattern are {rows up, columns right} from the piece that it is tried on.

struct Step {
    // The piece on `from` becomes the moved piece and the one on `to` the target, and the scoring
    // treats the two differently.
    Cell from;
    Cell to;
};

struct Future {
    Cell cell;
    NormalMatchType side;
};

/// More pieces of the same type, with which a match makes a special piece.
struct Extension {
    CombinationType makes;
    List<Cell> same;
    // Replaces the drag of the pattern, as a different piece may have to fill the gap.
    Step drag;
    Cell center;
    /// A special piece on one of these is hoped to end up beside the new one.
    List<Cell> partners;
};

/// A match of three that is one swap away.
struct Pattern {
    // With the piece tried on, these make the three of the match. In the first pattern they stand
    // in columns 0, 1 and 3, and dragging column 3 into column 2 closes the row.
    Cell same[2];
    // The gap. It must hold a swappable piece, since that piece is what the drag swaps out.
    Cell movable;
    Step drag;
    /// Pieces that might fall into a larger match afterwards.
    List<Future> futures{};
    /// How the piece above a column of three will fall.
    std::optional<Step> fall{};
    List<Extension> extensions{};
};

// Many centres and partners do not mirror those of their twins. The levels were tuned against them as they are.
// clang-format off
const Pattern kPatterns[] = {
    // x x . x
    {.same = {{0, 1}, {0, 3}}, .movable = {0, 2}, .drag = {{0, 3}, {0, 2}}, .futures = {{{1, 0}, Side::LEFT}},
     .extensions = {
         {Type::VERTICAL, {{1, 2}}, {{1, 2}, {0, 2}}, {0, 2}, {{-1, 1}, {1, 2}, {-1, 3}}},
         {Type::VERTICAL, {{-1, 2}}, {{-1, 2}, {0, 2}}, {0, 2}, {{-1, 2}, {-1, 1}, {-1, 3}}},
         {Type::BOMB, {{1, 2}, {-1, 2}}, {{0, 3}, {0, 2}}, {-1, 2}, {{1, 1}, {1, 3}, {2, 2}, {-2, 2}}},
         {Type::BOMB, {{1, 2}, {2, 2}}, {{0, 3}, {0, 2}}, {0, 2}, {{1, 2}, {-3, 2}, {-1, 1}}},
         {Type::BOMB, {{-1, 2}, {-2, 2}}, {{0, 3}, {0, 2}}, {-2, 2}, {{-1, 2}, {2, 1}, {2, 3}, {3, 2}}},
     }},
    // x . x x
    {.same = {{0, 2}, {0, 3}}, .movable = {0, 1}, .drag = {{0, 0}, {0, 1}}, .futures = {{{1, 3}, Side::RIGHT}},
     .extensions = {
         {Type::VERTICAL, {{1, 1}}, {{1, 1}, {0, 1}}, {0, 1}, {{-1, 0}, {-1, 2}}},
         {Type::VERTICAL, {{-1, 1}}, {{-1, 1}, {0, 1}}, {0, 1}, {{-1, 0}, {-1, 2}, {-1, 1}}},
         {Type::BOMB, {{1, 1}, {-1, 1}}, {{0, 0}, {0, 1}}, {-1, 0}, {{-2, 1}, {1, 0}, {1, 5}}},
         {Type::BOMB, {{-1, 1}, {-2, 1}}, {{0, 0}, {0, 1}}, {-2, 1}, {{-1, 1}, {2, 0}, {2, 2}}},
         {Type::BOMB, {{1, 1}, {2, 1}}, {{0, 0}, {0, 1}}, {0, 1}, {{1, 1}, {-3, 1}, {-1, 2}}},
     }},
    // x . x, filled from above
    {.same = {{0, 2}, {1, 1}}, .movable = {0, 1}, .drag = {{1, 1}, {0, 1}},
     .futures = {{{1, 0}, Side::LEFT}, {{1, 2}, Side::RIGHT}},
     .extensions = {
         {Type::MISSILE, {{1, 0}}, {{0, 2}, {0, 1}}, {0, 1}, {{-2, 0}, {-2, 1}, {1, 2}}},
         {Type::MISSILE, {{1, 2}}, {{0, 0}, {0, 1}}, {0, 1}, {{1, 1}, {-2, 1}, {-2, 2}}},
         {Type::COLOR, {{0, -1}, {0, 3}}, {{1, 1}, {0, 1}}, {0, 1}, {{-1, 0}, {-1, 2}, {1, 1}}},
         {Type::BOMB, {{-1, 1}, {-2, 1}}, {{1, 1}, {0, 1}}, {-2, 1}, {{2, 0}, {2, 2}}},
         {Type::BOMB, {{-1, 1}, {2, 1}}, {{-1, 1}, {0, 1}}, {-1, 1}, {{-1, 0}, {-1, 2}, {-3, 1}}},
     }},
    // x . x, filled from below
    {.same = {{0, 2}, {-1, 1}}, .movable = {0, 1}, .drag = {{-1, 1}, {0, 1}},
     .futures = {{{1, 0}, Side::LEFT}, {{1, 2}, Side::RIGHT}},
     .extensions = {
         {Type::MISSILE, {{-1, 0}}, {{0, 2}, {0, 1}}, {-1, 1}, {{-1, 1}, {-1, 0}, {1, 2}}},
         {Type::MISSILE, {{-1, 2}}, {{0, 0}, {0, 1}}, {-1, 1}, {{-1, 1}, {1, 0}, {-1, 2}}},
         {Type::COLOR, {{0, -1}, {0, 3}}, {{-1, 1}, {0, 1}}, {0, 1}, {{-1, 1}, {-1, 0}, {-1, 2}}},
     }},
    // A column, with the gap above its foot
    {.same = {{2, 0}, {3, 0}}, .movable = {1, 0}, .drag = {{0, 0}, {1, 0}}, .fall = Step{{4, 0}, {0, 0}},
     .extensions = {
         {Type::HORIZONTAL, {{1, 1}}, {{1, 1}, {1, 0}}, {0, 0}, {{-4, 0}, {0, -1}, {0, 1}, {1, 0}}},
         {Type::HORIZONTAL, {{1, -1}}, {{1, -1}, {1, 0}}, {0, 0}, {{-4, 0}, {0, -1}, {0, 1}, {1, 0}}},
     }},
    // A column, with the gap under its head
    {.same = {{1, 0}, {3, 0}}, .movable = {2, 0}, .drag = {{3, 0}, {2, 0}}, .futures = {{{2, 0}, Side::DOWN}},
     .fall = Step{{4, 0}, {0, 0}},
     .extensions = {
         {Type::HORIZONTAL, {{2, 1}}, {{2, 1}, {2, 0}}, {0, 0}, {{-4, 0}, {0, -1}, {0, 1}, {1, 0}}},
         {Type::HORIZONTAL, {{2, -1}}, {{2, -1}, {2, 0}}, {0, 0}, {{-4, 0}, {0, -1}, {0, 1}, {1, 0}}},
     }},
    // A column of three, filled from the right
    {.same = {{1, 1}, {2, 0}}, .movable = {1, 0}, .drag = {{1, 1}, {1, 0}}, .futures = {{{3, 0}, Side::DOWN}},
     .fall = Step{{3, 0}, {0, 0}},
     .extensions = {
         {Type::MISSILE, {{2, 1}}, {{0, 0}, {1, 0}}, {0, 0}, {{-3, 0}, {-1, -1}, {-3, 1}}},
         {Type::MISSILE, {{0, 1}}, {{2, 0}, {1, 0}}, {0, 0}, {{0, -1}, {-1, 0}, {-2, 1}}},
         {Type::COLOR, {{-1, 0}, {3, 0}}, {{1, 1}, {1, 0}}, {-1, 0}, {{-4, 0}, {1, -1}, {1, 1}}},
         {Type::BOMB, {{1, 2}, {3, 0}}, {{0, 0}, {1, 0}}, {1, 0}, {{-4, 0}, {-1, -1}, {-2, 1}}},
         {Type::BOMB, {{1, 2}, {-1, 0}}, {{2, 0}, {1, 0}}, {-1, 0}, {{-3, 0}, {1, -1}, {1, 1}}},
     }},
    // A column of three, filled from the left
    {.same = {{1, -1}, {2, 0}}, .movable = {1, 0}, .drag = {{1, -1}, {1, 0}}, .futures = {{{3, 0}, Side::DOWN}},
     .fall = Step{{3, 0}, {0, 0}},
     .extensions = {
         {Type::MISSILE, {{0, -1}}, {{2, 0}, {1, 0}}, {0, 0}, {{1, 0}, {0, 1}, {-2, -1}}},
         {Type::MISSILE, {{2, -1}}, {{0, 0}, {1, 0}}, {1, 0}, {{-3, 0}, {-3, -1}, {-1, 1}}},
         {Type::COLOR, {{-1, 0}, {3, 0}}, {{1, -1}, {1, 0}}, {-1, 0}, {{-4, 0}, {1, -1}, {1, 1}}},
         {Type::BOMB, {{1, -2}, {3, 0}}, {{0, 0}, {1, 0}}, {1, 0}, {{-4, 0}, {-1, 1}, {-2, -1}}},
         {Type::BOMB, {{-1, 0}, {1, -2}}, {{2, 0}, {1, 0}}, {-1, 0}, {{2, 0}, {1, 1}, {1, -1}}},
     }},
    // A piece that steps onto the end of a pair in the next row
    {.same = {{-1, 1}, {-1, 2}}, .movable = {-1, 0}, .drag = {{0, 0}, {-1, 0}}, .futures = {{{0, 2}, Side::RIGHT}}},
    {.same = {{1, 1}, {1, 2}}, .movable = {1, 0}, .drag = {{1, 0}, {0, 0}}, .futures = {{{2, 2}, Side::RIGHT}}},
    {.same = {{1, -1}, {1, -2}}, .movable = {1, 0}, .drag = {{1, 0}, {0, 0}}, .futures = {{{2, -2}, Side::LEFT}}},
    {.same = {{-1, -1}, {-1, -2}}, .movable = {-1, 0}, .drag = {{-1, 0}, {0, 0}}, .futures = {{{0, -2}, Side::LEFT}}},
    // A piece that steps onto the end of a pair in the next column
    {.same = {{1, -1}, {2, -1}}, .movable = {0, -1}, .drag = {{0, 0}, {0, -1}}, .fall = Step{{3, -1}, {0, -1}}},
    {.same = {{1, 1}, {2, 1}}, .movable = {0, 1}, .drag = {{0, 0}, {0, 1}}, .fall = Step{{3, 1}, {0, 1}}},
    {.same = {{-1, 1}, {-2, 1}}, .movable = {0, 1}, .drag = {{0, 0}, {0, 1}}, .fall = Step{{1, 1}, {-2, 1}}},
    {.same = {{-1, -1}, {-2, -1}}, .movable = {0, -1}, .drag = {{0, 0}, {0, -1}}, .fall = Step{{1, -1}, {-2, -1}}},
};
// clang-format on

bool AllSame(const MiddleItem& base, std::span<const Cell> offsets) {
    return std::ranges::all_of(offsets, [&](Cell offset) { return base.GetTowardItemIsSame(offset); });
}

bool AllSame(const MiddleItem& base, std::initializer_list<Cell> offsets) {
    return AllSame(base, std::span(offsets));
}

BoosterType FutureBeside(const MiddleItem* piece, NormalMatchType side) {
    if (!piece || (side != Side::LEFT && side != Side::RIGHT)) return BoosterType::NONE;
    // The sign mirrors the offsets. For LEFT the gap is at {-1, -1}, beside the cell that the
    // piece drops into. A colour ball needs the same type at {0, -1}, {1, -1} and {-2, -1}; a bomb
    // needs it above, below and beyond the gap. The colour ball is tested first, so it wins when
    // both shapes fit.
    const int s = side == Side::LEFT ? -1 : 1;
    if (!piece->GetTowardItemIsMoveItem({-1, s})) return BoosterType::NONE;
    if (AllSame(*piece, {{0, s}, {1, s}, {-2, s}})) return BoosterType::COLOR;
    return AllSame(*piece, {{0, s}, {-1, 2 * s}, {-2, s}}) ? BoosterType::BOMB : BoosterType::NONE;
}

bool FallsIntoRowOfFive(const MiddleItem& piece, int row) {
    // Column 0 is left out, since the piece itself is to land there and complete the five.
    return AllSame(piece, {{row, -1}, {row, -2}, {row, 1}, {row, 2}});
}

/// Tries the whole catalogue on one piece.
class MoveFinder {
public:
    MoveFinder(const BoardSnapshot& board, const MiddleItem& base, List<Combination>& found)
        : board(board), base(base), found(found) {}

    void Find() {
        // The kind of the base needs no check here: GetTowardItemIsSame refuses a base that is
        // neither a colour nor a special piece.
        for (const Pattern& pattern : kPatterns) TryMatch(pattern);
        if (base.kind == ItemKind::BOOSTER && base.IsMoveItemType()) TrySpecialMoves();
    }

private:
    void TryMatch(const Pattern& pattern) {
        // After this test the base, both `same` pieces and the gap are known to be there. The drag
        // of a pattern or extension must start and end on cells tested here or in the extension's
        // own test, as the scoring follows both pointers without a null check.
        if (!AllSame(base, pattern.same) || !base.GetTowardItemIsMoveItem(pattern.movable)) return;

        List<const MiddleItem*> items{&base, At(pattern.same[0]), At(pattern.same[1])};
        // Swap takes its own copy of the list, so `items` can go on growing below.
        Combination match = Swap(items, Type::MATCH, pattern.drag);
        // Set only for matches that clear a column. When rows 0 to 2 go, the piece in row 3 lands
        // in row 0, and the scoring asks what it could set off there.
        if (pattern.fall) {
            match.topItem = At(pattern.fall->from);
            match.bottomItem = At(pattern.fall->to);
        }
        Add(std::move(match), FutureScore(pattern.futures));

        // The list only grows, so each extension is also credited with the pieces of those before it.
        for (const Extension& extension : pattern.extensions) {
            if (!AllSame(base, extension.same)) continue;
            // With fitting pieces above and below the gap of the first pattern, the first line
            // move lists four pieces and the second five.
            for (const Cell offset : extension.same) items.push_back(At(offset));
            Combination larger = Swap(items, extension.makes, extension.drag);
            // The centre can be a cell that no test has touched, and so be null, which the scoring
            // allows for. It has to be set before Add.
            larger.combaBoosterCenter = At(extension.center);
            Add(std::move(larger), GetOtherScore(extension.partners));
        }
    }

    void TrySpecialMoves() {
        // Two swappable special pieces side by side are found from either one, so their pair is
        // listed twice, with moved piece and target exchanged.
        for (const Cell side : kNeighbours)
            if (base.GetTowardItemKind(side) == ItemKind::BOOSTER) TrySpecialSwap(Type::BOOSTERANDBOOSTER, side);

        // A click names the same piece as moved piece and target, so that the scoring can read
        // both.
        Add({{&base}, Type::CLICKBOOSTER, TriggerType::CLICK, &base, &base});

        if (base.GetBoosterType() == BoosterType::COLOR) return;
        // An empty cell has kind NONE and passes this test, as a doughnut does; TrySpecialSwap
        // then drops the empty cell. A neighbouring special piece passes too, and so gets an entry
        // of this type besides the pair.
        for (const Cell side : kNeighbours)
            if (base.GetTowardItemKind(side) != ItemKind::OBSTAIC) TrySpecialSwap(Type::BOOSTERANDNORMAL, side);
    }

    void TrySpecialSwap(CombinationType type, Cell side) {
        if (base.GetTowardItemIsMoveItem(side)) Add(Swap({&base, At(side)}, type, {{}, side}));
    }

    int FutureScore(const List<Future>& futures) const {
        if (futures.empty()) return 0;
        const Future& p = futures.front();
        const Future& q = futures.back();
        // With a single future, front and back are the same entry, so null is passed for the
        // second to keep it from being tried twice.
        const MiddleItem* second = futures.Count() > 1 ? At(q.cell) : nullptr;
        return board.weights.drop[GetFurtureCombaBooster(At(p.cell), p.side, second, q.side)];
    }

    int GetOtherScore(const List<Cell>& partners) const {
        // The best partner counts, not the sum of them, and the result does not drop below 0.
        int best = 0;
        for (const Cell offset : partners)
            if (const MiddleItem* partner = At(offset))
                best = std::max(best, board.weights.drop[partner->GetBoosterType()]);
        return best;
    }

    const MiddleItem* At(Cell offset) const { return base.GetTowardItem(offset); }

    Combination Swap(List<const MiddleItem*> items, CombinationType type, Step drag) const {
        return {std::move(items), type, TriggerType::SWITCH, At(drag.from), At(drag.to)};
    }

    void Add(Combination move, int scoreAdd = 0) {
        // Scoring comes when the move is complete: ClearLevel reads the falling pieces and the
        // centre, so a field set after this would not count.
        move.clearLevel = ClearLevel(board, move, scoreAdd);
        found.push_back(std::move(move));
    }

    const BoardSnapshot& board;
    const MiddleItem& base;
    List<Combination>& found;
};

}  // namespace

List<Combination> GetAllCombinations(const BoardSnapshot& board) {
    List<Combination> found;
    board.middleItem.ForEach([&](const MiddleItem& base) { MoveFinder(board, base, found).Find(); });
    return found;
}

BoosterType GetFurtureCombaBooster(const MiddleItem* p, NormalMatchType sideP, const MiddleItem* q,
                                   NormalMatchType sideQ) {
    // Only `p` is tried for a straight fall into a row of five, by two or three rows. This comes
    // before the sideways search, and `q` is asked only if `p` yields nothing.
    if (p && sideP == Side::DOWN && (FallsIntoRowOfFive(*p, -2) || FallsIntoRowOfFive(*p, -3)))
        return BoosterType::COLOR;
    const BoosterType first = FutureBeside(p, sideP);
    return first != BoosterType::NONE ? first : FutureBeside(q, sideQ);
}

}  // namespace tools
