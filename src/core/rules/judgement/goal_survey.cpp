/*
 * Describes the board for the dry run that asks whether one action can finish the level. First the
 * pieces are counted against the goals, then the commonest colour and the special pieces are
 * noted, and last the cells get the goal they serve, the id of its piece and their grass. An id
 * belongs to a whole piece, however many cells it spans, and indexes its total life. The first and
 * last steps may find that one action cannot do it, and the result is then empty.
 */
#include "core/rules/judgement/goal_survey.h"

#include <limits>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/presentation/gaming_ui.h"
#include "core/rules/matching/shapes.h"
#include "core/rules/piece_kinds.h"

namespace core {

namespace {

using enum EliminateItemType;

// Stands for a goal that the pieces can meet without limit. A count at this value is left there,
// since adding one would overflow.
constexpr int kUnlimited = std::numeric_limits<int>::max();
constexpr int kPenguinWidth = 2;

// An item that belongs to a larger piece leads to its controller, so the cells of that piece
// resolve to one object and share one id.
Ref<EliminateItem> WholePiece(Ref<EliminateItem> item) {
    return item->itemController ? item->itemController : item;
}

/// Whether one piece of the type may count for its goal any number of times.
bool YieldsMany(ItemType type) {
    constexpr ItemType kTypes[] = {Train,       Linker,       UFO,           Icecream, Bottles, PiggyBank,
                                   HardBottles, IronBoxCandy, WaferBiscuits, Bulb,     Popcorn, Coke,
                                   WhackAMole,  Penguin,      FishBiscuit,   Magnet};
    return std::ranges::count(kTypes, type) > 0 || IsBetween(type, CandyStripeHard, CandyStripeHardRight) ||
           IsBetween(type, CandyStripeSoft, CandyStripeSoftRight);
}

/// Whether the piece must be broken, and what comes of it cleared too, before its goal can be met.
bool TakesSeveralActions(Ref<EliminateItem> piece, ItemType goal) {
    // A FishBiscuit goal reached from another type is a box, since the merging of types puts the
    // boxes under FishBiscuit.
    return goal == IceGenerator || goal == BearGenerator || (goal == FishBiscuit && piece->itemType != FishBiscuit) ||
           (goal == Magnet && piece->BroadLifeCount() > 1);
}

class Surveyor {
public:
    Surveyor(const EliminateManager& manager, const EliminateGamingUI& gamingUI, const GridTable& grids)
        : manager(manager), gamingUI(gamingUI), grids(grids) {}

    std::optional<GoalSurvey> Take() {
        if (!AreAllGoalsPresent()) return std::nullopt;
        NoteColoursAndProps();
        if (!std::ranges::all_of(kAllCells, [this](Cell cell) { return SurveyCell(cell); })) return std::nullopt;
        // The survey is moved out, so a surveyor serves for a single call.
        return std::move(survey);
    }

private:
    GoalSurvey::Place& PlaceOf(Cell cell) { return survey.places[cell.h][cell.w]; }

    List<Ref<EliminateItem>> AllPieces() const {
        List<Ref<EliminateItem>> pieces;
        for (const Cell cell : kAllCells) {
            if (!At(grids, cell)) continue;
            for (const Ref<EliminateItem>& item : At(grids, cell)->items) {
                if (item) pieces.push_back(item);
            }
        }
        return pieces;
    }

    bool AreAllGoalsPresent() const {
        OrderedMap<ItemType, int> present;
        for (const ItemType goal : gamingUI.GetTargetItemTypes()) {
            // A Jigsaw goal is looked for through its boxes. A Letter goal also notes UnderGrass1,
            // the type under which its cells are marked later.
            present[goal == Jigsaw ? JigsawBox : goal] = 0;
            if (goal == Letter) present[UnderGrass1] = 0;
        }

        for (const Ref<EliminateItem>& item : AllPieces()) {
            const Ref<EliminateItem> piece = WholePiece(item);
            const ItemType goal = MergeNoNecessaryType(piece->GetItemType());
            int* count = present.Find(goal);
            if (!count) continue;
            if (TakesSeveralActions(piece, goal)) return false;
            if (goal == Letter || IsBetween(goal, Letter1x2, Letter6x3)) {
                present[UnderGrass1] = kUnlimited;
            } else {
                *count = YieldsMany(goal) || *count == kUnlimited ? kUnlimited : *count + 1;
            }
        }

        // Jigsaw comes first because it has no entry of its own in `present`. Grass and Letter
        // pass without a count.
        return std::ranges::all_of(gamingUI.GetTargetItemTypes(), [&](ItemType goal) {
            if (goal == Jigsaw) return present.At(JigsawBox) >= manager.TargetCount(JigsawBox, false);
            return goal == Grass || goal == Letter || present.At(goal) >= gamingUI.TargetCount(goal, false);
        });
    }

    void NoteColoursAndProps() {
        Array<int, kMatchTypes.size()> counts{};
        for (const Ref<EliminateItem>& item : AllPieces()) {
            if (EliminateConstant::IsMatchItemType(item->GetItemType())) ++counts[ColourIndexOf(item->GetItemType())];
        }
        // The first of equal counts wins: 3, 5, 5 gives the second colour. With no coloured piece
        // on the board it is the first colour, with a count of 0.
        const int* most = std::ranges::max_element(counts);
        survey.commonestColour = kMatchTypes[most - counts.begin()];
        survey.commonestCount = *most;

        for (const Cell cell : kAllCells) {
            const Ref<EliminateItem> item = At(grids, cell) ? At(grids, cell)->GetMatchItem() : nullptr;
            if (!item) continue;
            if (IsPropItemType(item->GetItemType())) PlaceOf(cell).prop = item->GetItemType();
            PlaceOf(cell).hasCommonestColour = item->GetItemType() == survey.commonestColour;
        }
    }

    // Each of the rest answers false for a board that one action cannot clear.

    bool SurveyCell(Cell cell) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (!grid) {
            // A hole can take no grass, and marking it as grassy keeps it out of the missing hits.
            PlaceOf(cell).hasGrass = true;
            return true;
        }

        bool goalBelow = false;
        for (const Ref<EliminateItem>& item : grid->items) {
            if (!item) continue;
            const ItemType goal = MergeNoNecessaryType(WholePiece(item)->GetItemType());
            if (gamingUI.IsTarget(goal)) {
                if (!SurveyGoalPiece(cell, item, goal)) return false;
                goalBelow = true;
            } else if (goalBelow && item->layer > EliminateLayer::Middle) {
                // A piece above the middle layer that is no goal, met after a goal piece in the
                // same cell, is taken as a cover that one action cannot get past.
                return false;
            }
        }
        return true;
    }

    bool SurveyGoalPiece(Cell cell, Ref<EliminateItem> item, ItemType goal) {
        const Ref<EliminateItem> piece = WholePiece(item);
        GoalSurvey::Place& place = PlaceOf(cell);
        // Has to come before the next test, because the penguin's own cells may already carry its
        // id and would be refused there.
        if (goal == Penguin && itemIDs.Contains(piece)) return true;  // Its first cell has seen to the others.
        // A cell can hold one goal id, so a second goal piece in it ends the survey.
        if (place.itemID != GoalSurvey::kNoGoal) return false;

        place.targetType = goal == Letter ? UnderGrass1 : goal;
        int hits = piece->BroadLifeCount();
        switch (goal) {
            case Coin:
            case IceGenerator:
            case BearGenerator: return false;
            case Grass: place.hasGrass = true; return true;
            case DoughNut:
            case DoughNut1: return SurveyDoughNut(cell, piece, goal);
            case Penguin: return SurveyPenguin(cell, piece);
            case Scallop:
                if (!piece->CanDestroy(All)) return false;
                break;
            case Linker:
                if (!item->CanDestroy(All)) return true;  // This link has lost its cup.
                hits = 1;
                break;
            case WaferBiscuits: place.waferLife = hits; break;
            case CandyStripeHard:
            case CandyStripeSoft:
                if (hits > 1) return false;
                break;
            default: break;
        }
        place.itemID = Register(piece, hits);
        return true;
    }

    int Register(Ref<EliminateItem> piece, int hits) {
        // Later cells of the same piece get the id from the first, and the life given then stands.
        if (const int* known = itemIDs.Find(piece)) return *known;
        survey.itemTotalLife.push_back(hits);
        return itemIDs[piece] = survey.itemTotalLife.Count() - 1;
    }

    /// The cells below `start` down to where the piece leaves; nothing when one hit each would not clear its way.
    std::optional<List<Cell>> FallPath(Cell start, ItemType type) const {
        List<Cell> path;
        for (Cell cell{start.h - 1, start.w}; cell.h >= 0; --cell.h) {
            const Ref<EliminateGrid> grid = At(grids, cell);
            if (!grid) {
                // Above a hole the piece must leave through the last cell passed, which is `start`
                // itself if the hole lies right below it. A way that runs past row 0 needs no
                // exit.
                const Ref<EliminateGrid> last = At(grids, {cell.h + 1, cell.w});
                return last && last->Exit(type) ? std::optional(path) : std::nullopt;
            }
            const Ref<EliminateItem> item = grid->GetMatchItem();
            // A cover, a piece that cannot be destroyed or one with `lifeIndex` above 0 blocks the
            // way, as one hit would not remove it.
            if (grid->GetTopCoverItem() || (item && (!item->CanDestroy(All) || item->lifeIndex > 0)))
                return std::nullopt;
            path.push_back(cell);
        }
        return path;
    }

    void MarkForGoal(Cell cell, int itemID, ItemType goal) {
        PlaceOf(cell).itemID = itemID;
        PlaceOf(cell).targetType = goal;
    }

    bool SurveyDoughNut(Cell cell, Ref<EliminateItem> piece, ItemType goal) {
        const std::optional<List<Cell>> path = FallPath(cell, goal);
        if (!path) return false;
        const int itemID = Register(piece, piece->BroadLifeCount());
        for (const Cell below : *path) {
            MarkForGoal(below, itemID, goal);
            PlaceOf(below).pathToLong = true;
        }
        // Under a cover the piece's own cell needs a hit as well, but `pathToLong` is not set for
        // it here, so a missile may deal that hit.
        if (At(grids, cell)->GetTopCoverItem()) MarkForGoal(cell, itemID, goal);
        return true;
    }

    /// `cell` is the penguin's bottom left one.
    bool SurveyPenguin(Cell cell, Ref<EliminateItem> piece) {
        List<Cell> way;
        for (int column = 0; column < kPenguinWidth; ++column) {
            const std::optional<List<Cell>> path = FallPath(cell + Cell{0, column}, Penguin);
            if (!path) return false;
            way.Append(*path);
        }
        // With `lifeIndex` 1 at row 2 and a way down to row 0, the four cells below make a life of
        // 5.
        const int itemID = Register(piece, piece->lifeIndex + way.Count());
        for (const Cell below : way) {
            MarkForGoal(below, itemID, Penguin);
            // For a penguin at row 2 this marks row 0 and not row 1, so a missile may make up for
            // the row just below it.
            if (below.h < cell.h - 1) PlaceOf(below).pathToLong = true;
        }
        if (piece->lifeIndex == 0) return true;

        // Only a penguin with life left gets here: its own cells need a hit too, and with none
        // listed the survey gives up.
        for (const Ref<EliminateGrid>& own : piece->GetListenerGrids()) {
            if (own) MarkForGoal({own->hIndex, own->wIndex}, itemID, Penguin);
        }
        return !piece->GetListenerGrids().empty();
    }

    const EliminateManager& manager;
    const EliminateGamingUI& gamingUI;
    const GridTable& grids;
    GoalSurvey survey;
    OrderedMap<Ref<EliminateItem>, int> itemIDs;
};

}  // namespace

std::optional<GoalSurvey> GoalSurvey::Take(const EliminateManager& manager, const EliminateGamingUI& gamingUI) {
    const GridTable* grids = manager.GetCurrentGrids();
    if (!grids) return std::nullopt;
    return Surveyor(manager, gamingUI, *grids).Take();
}

}  // namespace core
