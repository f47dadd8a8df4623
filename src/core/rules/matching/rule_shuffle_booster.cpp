// The layout of the shuffle booster.

#include <numeric>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/rules/matching/sort_grid.h"
#include "core/rules/neighbors.h"
#include "core/rules/piece_kinds.h"
#include "core/rules/random_pick.h"
#include "core/rules/rule.h"
#include "core/rules/targeting/cell_valuer.h"

namespace core {

using EliminateConstant::IsMatchItemType;

namespace {

using Pieces = List<Ref<EliminateItem>>;
using Shapes = EliminateRule::MatchInfors;

constexpr float kBombShapeRate = 0.8f;
// Rolled separately from the bomb rate, so both kinds are tried with a chance of 0.48 and neither
// with 0.2 * 0.4 = 0.08.
constexpr float kLesserShapeRate = 0.6f;
/// The priority of a cell from which there is nothing to gain.
constexpr int kBasePriority = -20000;

// Gives each number from 0 to count - 1 exactly once in random order, so indexes taken from it
// have no ties. A count of 0 gives an empty list.
List<int> RandomPermutation(int count) {
    List<int> unused(count);
    std::iota(unused.begin(), unused.end(), 0);
    List<int> drawn;
    while (!unused.empty()) drawn.push_back(TakeAtRandom(unused));
    return drawn;
}

List<Cell> CellsOf(const MatchInfor& shape) {
    List<Cell> cells;
    for (int i = 0; i < shape.matchH.Count(); ++i) cells.push_back({shape.matchH[i], shape.matchW[i]});
    return cells;
}

// The weights are compared with the sides exchanged, so larger ones come first: a maxWeight of 5
// goes before 3. The index is compared the normal way round, so the lower one wins when all three
// weights are equal.
bool SortRefreshShapeFunction(const std::shared_ptr<MatchInfor>& a, const std::shared_ptr<MatchInfor>& b) {
    return std::tie(b->maxWeight, b->minWeight, b->totalWeight, a->index) <
           std::tie(a->maxWeight, a->minWeight, a->totalWeight, b->index);
}

/// Deals the free pieces out anew: a special piece and ready matches close to the goals, and the rest so that like
/// colours do not touch.
class ShuffleLayout {
public:
    // The grids are kept by reference and must outlive the layout.
    ShuffleLayout(Ref<EliminateManager> manager, const GridTable& grids) : manager(manager), grids(grids) {}

    // The steps depend on this order: weighing needs the collected cells, props take theirs before
    // shapes are looked for, and shapes claim theirs before the remaining cells are dealt out. A
    // layout serves for one call, since its state builds up and the moves are handed out at the
    // end.
    List<EliminateRefreshInfo> Plan(const EliminateItemWeight& weights) {
        CollectPieces();
        WeighCells(weights);
        PlaceProps();
        for (const List<Cell>& shape : ChooseShapes()) FillShape(shape);
        for (const CanGenerateSortGrid& entry : entries) {
            // Cells of chosen shapes are still in entries but no longer movable, hence the test.
            // There is a piece for each cell left, because every movable cell gave up one piece
            // and a shape can only use fewer of them, never more than it has cells.
            if (movable.Has(entry.cell)) Place(TakeAtRandom(PiecesOf(ColourUnlikeNeighbors(entry.cell))), entry.cell);
        }
        // Each new piece made for a shape leaves an old one over. With 10 free colour pieces and a
        // shape of 5 filled by 3 old and 2 new ones, 7 remain for 5 cells, so 2 leave the board
        // with a null target.
        for (const Pieces& surplus : colourPieces) {
            for (const Ref<EliminateItem>& item : surplus) moves.push_back({item->parentGrid, nullptr, item});
        }
        return std::move(moves);
    }

private:
    Pieces& PiecesOf(ItemType colour) { return colourPieces[ColourIndexOf(colour)]; }

    void CollectPieces() {
        for (int h = 0; h < kRows; ++h) {
            for (int w = kColumns - 1; w >= 0; --w) {
                if (grids[h][w] && grids[h][w]->GetMatchItem()) CollectPiece({h, w});
            }
        }
        // The IDs can only be drawn now that the number of entries is known.
        const List<int> ids = RandomPermutation(entries.Count());
        for (int i = 0; i < entries.Count(); ++i) entries[i].ID = ids[i];
    }

    void CollectPiece(Cell cell) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        const Ref<EliminateItem> item = grid->GetMatchItem();
        const bool isFree = !grid->GetTopCoverItem() && !grid->EnableInDisableOut();
        if (isFree && IsMatchItemType(item->itemType)) {
            PiecesOf(item->itemType).push_back(item);
            if (!colours.Contains(item->itemType)) colours.push_back(item->itemType);
        } else if (isFree && IsPropItemType(item->itemType)) {
            props.push_back(item);
        } else {
            // The piece stays where it is, but neighbours should still avoid its colour if it can
            // take part in a match. Its cell is not made movable.
            if (grid->CanMatch()) keptColours[cell.h][cell.w] = item->GetItemType();
            return;
        }
        movable.Set(cell);
        entries.push_back({cell});
    }

    /// A cell is worth what a missile would gain there, or one less for each step from a better cell.
    void WeighCells(const EliminateItemWeight& weights) {
        CellValuer valuer(manager, grids, weights, true);
        valuer.CountAll(kBasePriority);
        priority = valuer.Priorities();
        // Sources need not be movable themselves. Cells raised by an earlier source are visited
        // again, but find no neighbour left to raise.
        for (const Cell cell : kAllCells) {
            if (At(priority, cell) > kBasePriority) SpreadPriority(cell);
        }
        for (CanGenerateSortGrid& entry : entries) entry.weight = At(priority, entry.cell);
    }

    void SpreadPriority(Cell source) {
        List<Cell> raised{source};
        // Breadth first, with the list growing during the loop, which is why it goes by index.
        // Among neighbours at the base of -20000, a source of -19997 gives -19998 and then -19999,
        // and stops there because -20000 is no gain.
        for (int next = 0; next < raised.Count(); ++next) {
            const int passedOn = At(priority, raised[next]) - 1;
            for (const EliminateDirection side : kNeighborOrder) {
                const Cell neighbor = raised[next] + StepOf(side);
                // Has also rejects positions off the board, so it must come before the write to
                // priority.
                if (!movable.Has(neighbor) || At(priority, neighbor) >= passedOn) continue;
                priority[neighbor.h][neighbor.w] = passedOn;
                raised.push_back(neighbor);
            }
        }
    }

    void PlaceProps() {
        if (props.empty()) return;
        std::ranges::stable_sort(entries, CanGenerateSortGrid::GoesFirst);
        // One random prop gets the first cell in sorted order; the others go to random cells. Each
        // prop brought its own cell into entries, so the cells cannot run out.
        Place(TakeAtRandom(props), entries.front().cell);
        entries.RemoveAt(0);
        for (const Ref<EliminateItem>& prop : props) Place(prop, TakeAtRandom(entries).cell);
    }

    List<List<Cell>> ChooseShapes() {
        // A copy from before any shape is claimed. Shapes are matched against it and then filtered
        // by the live movable set, so a start whose first fit overlaps a claimed cell is dropped
        // rather than given a smaller variant.
        const RowMasks states = movable;
        List<List<Cell>> chosen;
        const auto choose = [&](const MatchInfor& shape) {
            chosen.push_back(CellsOf(shape));
            // Claiming the cells at once keeps the second shape from overlapping the first.
            for (const Cell cell : chosen.back()) movable.Clear(cell);
        };

        if (Random::Range(0.0f, 1.0f) < kBombShapeRate) {
            const Shapes bombs = FreeShapes(states, {kBombGroup});
            // Bombs of equal weight are settled by list order, whereas the lesser shapes below get
            // a random order.
            for (int i = 0; i < bombs.Count(); ++i) bombs[i]->index = i;
            if (!bombs.empty()) choose(Best(bombs));
        }
        if (Random::Range(0.0f, 1.0f) < kLesserShapeRate) {
            const Shapes lesser = FreeShapes(states, {kHorizonGroup, kVerticalGroup, kMissleGroup});
            const List<int> order = RandomPermutation(lesser.Count());
            for (int i = 0; i < lesser.Count(); ++i) lesser[i]->index = order[i];
            if (!lesser.empty()) choose(Best(lesser));
        }
        if (!chosen.empty()) return chosen;

        Shapes oneSwapThrees;
        // No colour is known yet, so None stands in and the cells alone matter; FillShape picks
        // the colour. Only the three piece cells are claimed, and the gap is filled like any other
        // cell.
        EliminateRule::OneTypeOneInterShapeMatchSynthetic(ItemType::None, states, kMatchAfterSwitchShapes[kNormalGroup],
                                                          oneSwapThrees, grids, states);
        if (oneSwapThrees.empty()) {
            // The shuffle goes on without a prepared shape.
            Log::Info("<color=red>此次洗牌没有任何操作形状！</color>");
        } else {
            choose(*PickAtRandom(oneSwapThrees));
        }
        return chosen;
    }

    /// The groups' shapes within `states` that no other shape has claimed a cell of.
    Shapes FreeShapes(const RowMasks& states, std::initializer_list<ShapeGroup> groups) const {
        Shapes shapes;
        for (const ShapeGroup group : groups) {
            EliminateRule::RehearsalOneTypeOneShapeMatchSynthetic(ItemType::None, states, kMatchShapes[group], shapes);
        }
        std::erase_if(shapes, [this](const auto& shape) {
            return !std::ranges::all_of(CellsOf(*shape), [this](Cell cell) { return movable.Has(cell); });
        });
        return shapes;
    }

    // Needs a list that is not empty, as the result of min_element is dereferenced. totalWeight is
    // added to, so a record must be weighed only once; the lists come fresh from FreeShapes.
    const MatchInfor& Best(const Shapes& shapes) const {
        for (const auto& shape : shapes) {
            shape->maxWeight = std::numeric_limits<int>::min();
            for (const Cell cell : CellsOf(*shape)) {
                shape->maxWeight = std::max(shape->maxWeight, At(priority, cell));
                shape->minWeight = std::min(shape->minWeight, At(priority, cell));
                shape->totalWeight += At(priority, cell);
            }
        }
        return **std::ranges::min_element(shapes, SortRefreshShapeFunction);
    }

    void FillShape(const List<Cell>& shape) {
        List<ItemType> plentiful;
        for (const ItemType colour : kMatchTypes) {
            if (PiecesOf(colour).Count() >= shape.Count()) plentiful.push_back(colour);
        }
        // For a shape of 5 and stocks of 6, 4 and 5, the choice is between the first and the third
        // colour. If no stock is large enough, any colour first met among the free pieces may be
        // drawn, even one used up since, and new pieces make up the difference.
        const ItemType colour = PickAtRandom(plentiful.empty() ? colours : plentiful);
        for (const Cell cell : shape) {
            if (PiecesOf(colour).empty()) {
                PlaceNewPiece(colour, cell);
            } else {
                Place(TakeAtRandom(PiecesOf(colour)), cell);
            }
        }
    }

    /// A colour with pieces left that no neighbour has, or else the one that the fewest have.
    ItemType ColourUnlikeNeighbors(Cell cell) {
        OrderedMap<ItemType, int> around;
        for (const EliminateDirection side : kNeighborOrder) {
            // Neighbours that are still to be filled hold no colour here; they will take this cell
            // into account when their turn comes.
            const ItemType colour = At(keptColours, cell + StepOf(side));
            if (IsMatchItemType(colour) && !PiecesOf(colour).empty()) ++around[colour];
        }
        List<ItemType> unlike;
        for (const ItemType colour : kMatchTypes) {
            if (!around.Contains(colour) && !PiecesOf(colour).empty()) unlike.push_back(colour);
        }
        if (!unlike.empty()) return PickAtRandom(unlike);
        // Reached when every colour with pieces left is already next to the cell. At least one
        // piece must be left, or around would be empty and there would be nothing to dereference.
        return std::ranges::min_element(around, {}, &std::pair<ItemType, int>::second)->first;
    }

    // Only records the move. The grids and the item's parentGrid stay as they were, so the source
    // is still right for pieces placed later.
    void Place(Ref<EliminateItem> item, Cell cell) {
        moves.push_back({item->parentGrid, At(grids, cell), item});
        keptColours[cell.h][cell.w] = item->itemType;
        movable.Clear(cell);
    }

    void PlaceNewPiece(ItemType colour, Cell cell) {
        const Ref<EliminateItem> item = EliminateItem::Take(manager, colour);
        item->GetNode()->SetActive(false);
        Place(item, cell);
        // Place took the source from parentGrid, but a new piece comes from no cell, so its move
        // is corrected straight after.
        moves.back().fromG = nullptr;
    }

    Ref<EliminateManager> manager;
    const GridTable& grids;

    Array<Pieces, kMatchTypes.size()> colourPieces{};  ///< Those that have no new cell yet.
    Pieces props;
    List<ItemType> colours;  ///< Of the free pieces, in the order first met.
    RowMasks movable;        ///< The cells that still want a piece.
    // Loses the cells given to props but keeps those of chosen shapes, so check movable before
    // filling one.
    List<CanGenerateSortGrid> entries;
    Board<ItemType> keptColours{};  ///< What each cell is known to hold afterwards.
    Board<int> priority{};
    List<EliminateRefreshInfo> moves;
};

}  // namespace

// Returns the plan without carrying it out, or nullopt when there are no grids.
std::optional<List<EliminateRefreshInfo>> EliminateRule::UIRefreshGrids() {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return std::nullopt;
    return ShuffleLayout(manager, *grids).Plan(missleWeights);
}

}  // namespace core
