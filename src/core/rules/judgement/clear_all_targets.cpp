// Whether one action would finish the level. It is a dry run on a rough model: nothing falls, and a missile makes up
// for any one missing hit. What the model cannot tell counts as no.

#include "core/board/grid.h"
#include "core/controller/manager.h"
#include "core/presentation/gaming_ui.h"
#include "core/rules/judgement/goal_survey.h"
#include "core/rules/line_bomb.h"
#include "core/rules/piece_kinds.h"
#include "core/rules/react.h"

namespace core {

namespace {

/// A rectangle of cells, bounds included. It may reach off the page.
struct Area {
    static Area Around(Cell centre, int radius) {
        return {centre - Cell{radius, radius}, centre + Cell{radius, radius}};
    }
    static Area Row(int h) { return {{h, 0}, {h, kColumns - 1}}; }
    static Area Column(int w) { return {{0, w}, {kRows - 1, w}}; }

    Cell low;
    Cell high;
};

constexpr Area kWholePage{{0, 0}, {kRows - 1, kColumns - 1}};
constexpr int kBombRadius = 2;
constexpr int kBigBombRadius = 4;
constexpr int kTrippleMissles = 3;

/// The hits that one action would deal.
class Trial {
public:
    Trial(const GoalSurvey& survey, const EliminateGamingUI& gamingUI) : survey(survey), gamingUI(gamingUI) {}

    /// Strikes an area, and then those of the special pieces in it.
    void AlmostChainReaction(Area area, bool existGrass) {
        // Blasts wait here until the whole area has been struck. Each takes along whether its own
        // cell has grass by then, be it from the start or from this strike.
        List<std::pair<Area, bool>> setOff;
        // The bounds are cut to the page: radius 2 around row 1, column 0 spans rows -1 to 3 and
        // columns -2 to 2, of which rows 0 to 3 and columns 0 to 2 are struck. An area wholly
        // outside gives an empty loop.
        for (int h = std::max(area.low.h, 0); h <= std::min(area.high.h, kRows - 1); ++h) {
            for (int w = std::max(area.low.w, 0); w <= std::min(area.high.w, kColumns - 1); ++w) {
                Hit({h, w}, existGrass);
                // The hit above counts each time, but a special piece goes off once. Without this
                // mark two bombs in reach of each other would recurse without end.
                if (std::exchange(reacted[h][w], true)) continue;
                if (const std::optional<Area> blast = Fire({h, w})) setOff.emplace_back(*blast, HasGrass({h, w}));
            }
        }
        for (const auto& [blast, grass] : setOff) AlmostChainReaction(blast, grass);
    }

    void HitGoalsOfColour(ItemType colour, bool existGrass) {
        for (const Cell cell : kAllCells) {
            if (colour != ItemType::None && PlaceOf(cell).targetType == colour) Hit(cell, existGrass);
        }
    }

    void AddMissles(int count) { missileCount += count; }
    void TakeBackHit(Cell cell) { --gridReactionCount[cell.h][cell.w]; }
    /// For the swapped pieces, which go off as the action itself.
    void MarkReacted(Cell cell) { reacted[cell.h][cell.w] = true; }

    bool AlmostJudge() const {
        const std::optional<int> missing = CountMissingHits();
        // One missile covers one missing hit, so 3 missing with 3 missiles is a yes and with 2 a
        // no.
        return missing && *missing <= missileCount;
    }

private:
    const GoalSurvey::Place& PlaceOf(Cell cell) const { return survey.places[cell.h][cell.w]; }
    bool HasGrass(Cell cell) const { return PlaceOf(cell).hasGrass || At(grassSpread, cell); }

    void Hit(Cell cell, bool existGrass) {
        ++gridReactionCount[cell.h][cell.w];
        if (existGrass) grassSpread[cell.h][cell.w] = true;
    }

    /// Sets off the cell's special piece, and returns its area if it has one.
    std::optional<Area> Fire(Cell at) {
        switch (PlaceOf(at).prop) {
            case ItemType::Vertical: return Area::Column(at.w);
            case ItemType::Horizon: return Area::Row(at.h);
            case ItemType::Bomb: return Area::Around(at, kBombRadius);
            case ItemType::Missle: ++missileCount; break;
            // Hits the commonest colour at once instead of returning an area. The grass flag is
            // false, so these hits spread none.
            case ItemType::Exchange:
                for (const Cell cell : kAllCells) {
                    if (PlaceOf(cell).hasCommonestColour) Hit(cell, false);
                }
                break;
            default: break;
        }
        return std::nullopt;
    }

    /// Nothing when a hit is missing that no missile can make up for.
    std::optional<int> CountMissingHits() const {
        const bool wantsGrass = gamingUI.IsTarget(ItemType::Grass);
        int missing = 0;
        OrderedMap<int, int> bestHits;      // For each goal piece, on whichever of its cells got the most.
        OrderedMap<ItemType, int> tallies;  // For the goals that count hits, or broken wafers.
        List<int> brokenWafers;
        for (const Cell cell : kAllCells) {
            const GoalSurvey::Place& place = PlaceOf(cell);
            const ItemType goal = place.targetType;
            const int hits = At(gridReactionCount, cell);
            // Grass has to cover the page, so a bare cell costs one hit. Holes are marked as
            // grassy by the survey and cost nothing.
            if (wantsGrass && !HasGrass(cell)) {
                ++missing;
            } else if (place.itemID == GoalSurvey::kNoGoal) {
                continue;
            } else if (IsFallingGoalType(goal) || goal == ItemType::Linker) {
                // Here each marked cell needs a hit of its own. For a falling goal, a missed cell
                // with `pathToLong` ends the count, since no missile is taken to make up for it.
                if (hits == 0 && goal != ItemType::Linker && place.pathToLong) return std::nullopt;
                if (hits == 0) ++missing;
            } else if (goal == ItemType::PiggyBank || goal == ItemType::Popcorn || goal == ItemType::IronBoxCandy) {
                tallies[goal] += hits;
            } else if (goal == ItemType::WaferBiscuits) {
                // A wafer is broken when one of its cells got enough hits, and its id is noted
                // once however many cells did. The tally is written even at zero, so that the
                // shortfall below is still judged.
                if (hits >= place.waferLife && !brokenWafers.Contains(place.itemID))
                    brokenWafers.push_back(place.itemID);
                tallies[goal] = brokenWafers.Count();
            } else {
                // The entry is made even for no hits, so an untouched piece still costs its full
                // life. Cells with 1, 2 and 0 hits give a best of 2, not a sum of 3.
                int& best = bestHits[place.itemID];
                best = std::max(best, hits);
            }
        }

        // Surplus hits on one piece do not help another: life 3 with a best of 1 adds 2, and life
        // 1 with 4 hits adds 0.
        for (const auto& [itemID, hits] : bestHits) missing += std::max(survey.itemTotalLife[itemID] - hits, 0);
        for (const auto& [goal, tally] : tallies) {
            const int shortfall = std::max(gamingUI.TargetCount(goal, false) - tally, 0);
            if (shortfall > 0 && goal == ItemType::WaferBiscuits) return std::nullopt;
            missing += shortfall;
        }
        return missing;
    }

    const GoalSurvey& survey;
    const EliminateGamingUI& gamingUI;
    Board<int> gridReactionCount{};
    Board<bool> grassSpread{};
    Board<bool> reacted{};
    int missileCount = 0;
};

bool CrossHasGrass(const GoalSurvey& survey, Cell centre) {
    return std::ranges::any_of(kAllCells, [&](Cell cell) {
        return (cell.h == centre.h || cell.w == centre.w) && survey.places[cell.h][cell.w].hasGrass;
    });
}

// The trial comes by value, so each attempt starts from untouched boards.
bool HammerClears(Trial trial, const GoalSurvey& survey, Cell cell) {
    trial.AlmostChainReaction(Area::Around(cell, 0), CrossHasGrass(survey, cell));
    return trial.AlmostJudge();
}

bool CrossClears(Trial trial, const GoalSurvey& survey, Cell cell) {
    const bool existGrass = CrossHasGrass(survey, cell);
    trial.AlmostChainReaction(Area::Row(cell.h), existGrass);
    trial.AlmostChainReaction(Area::Column(cell.w), existGrass);
    // The row and the column both struck the crossing cell, which is to count as one hit.
    trial.TakeBackHit(cell);
    return trial.AlmostJudge();
}

bool SwapClears(Trial trial, const GoalSurvey& survey, const GridTable& grids, Cell cell, Cell neighbor,
                const EliminateReactInfo& react) {
    const bool existGrass = At(survey.places, cell).hasGrass || At(survey.places, neighbor).hasGrass;
    // Marked before any strike, or a blast over these cells would set the two pieces off again.
    trial.MarkReacted(cell);
    trial.MarkReacted(neighbor);
    switch (react.reactType) {
        case EliminateReactType::trippleMissle: trial.AddMissles(kTrippleMissles); break;
        case EliminateReactType::bigBomb:
            trial.AlmostChainReaction(Area::Around(cell, kBigBombRadius), existGrass);
            break;
        case EliminateReactType::lineBomb: {
            // Three whole columns, then three rows on either side of them, so these areas do not
            // overlap. At w = 4 the columns are 3 to 5 and the left part ends at 2; at w = 0 the
            // left part is empty.
            const auto [h, w] = LineBombCentre(grids, cell);
            trial.AlmostChainReaction({{0, w - 1}, {kRows - 1, w + 1}}, existGrass);
            trial.AlmostChainReaction({{h - 1, 0}, {h + 1, w - 2}}, existGrass);
            trial.AlmostChainReaction({{h - 1, w + 2}, {h + 1, kColumns - 1}}, existGrass);
            break;
        }
        case EliminateReactType::exchangeBall:
            for (const ItemType colour : react.exchangeTypes) trial.HitGoalsOfColour(colour, existGrass);
            break;
        case EliminateReactType::missleBall:
            // A missile for each piece of the commonest colour, besides the hits on that colour's
            // goals.
            trial.AddMissles(survey.commonestCount);
            trial.HitGoalsOfColour(survey.commonestColour, existGrass);
            break;
        case EliminateReactType::ruinBall:
        case EliminateReactType::lineBall:
        case EliminateReactType::bombBall: trial.AlmostChainReaction(kWholePage, existGrass); break;
        default: return false;
    }
    return trial.AlmostJudge();
}

}  // namespace

// Tries the hammer if it may, then a cross on each cell, then the swaps, and returns the first
// that works. `None` in the result means that a swap does it; an empty result means that nothing
// was found.
std::optional<UIPropType> EliminateReact::ExistSomeReactionClearAllTarget(Ref<EliminateGamingUI> gamingUI,
                                                                          bool isUIPropJudge) const {
    const std::optional<GoalSurvey> survey = GoalSurvey::Take(*manager, *gamingUI);
    if (!survey) return std::nullopt;

    // The pointer can be followed because the survey comes back empty when there are no grids.
    const GridTable& grids = *manager->GetCurrentGrids();
    const Trial untried(*survey, *gamingUI);
    const auto clearsSomewhere = [&](const auto& clears) {
        return std::ranges::any_of(kAllCells,
                                   [&](Cell cell) { return At(grids, cell) && clears(untried, *survey, cell); });
    };
    // A hammer strikes a single cell, so it is tried only when the count of targets is down to 1
    // and grass is no goal.
    const bool triesHammer =
        isUIPropJudge && !gamingUI->IsTarget(ItemType::Grass) && gamingUI->TargetCurrentCount() == 1;
    if (triesHammer && clearsSomewhere(HammerClears)) return UIPropType::Hammer;
    if (clearsSomewhere(CrossClears)) return UIPropType::Horizon;

    const auto pieceAt = [&](Cell cell) { return At(grids, cell) ? At(grids, cell)->GetMatchItem() : nullptr; };
    for (const Cell cell : kAllCells) {
        // Two sides suffice: looking the other two ways would meet the same pairs again.
        for (const EliminateDirection side : {EliminateDirection::Up, EliminateDirection::Right}) {
            const Cell neighbor = cell + StepOf(side);
            if (!pieceAt(cell) || !pieceAt(neighbor)) continue;
            const EliminateReactInfo react = manager->Combine(pieceAt(cell), pieceAt(neighbor));
            if (SwapClears(untried, *survey, grids, cell, neighbor, react)) return UIPropType::None;
        }
    }
    return std::nullopt;
}

}  // namespace core
