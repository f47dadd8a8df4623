/*
 * Narrows the candidate shapes of one step down to the chosen ones. The constructor turns the
 * found lists into groups, whose order is also their priority, and drops shapes that lose to
 * earlier ones. Each filter then weighs a group, ranks pointers to its candidates and walks down
 * the ranking; a choice adds its cells to the survey's occupations, which the tests of later
 * candidates read. Dropping only sets a flag while references and rankings point into the groups,
 * and Sweep erases the flagged ones once these are done with.
 */
#include "core/controller/planning/shape_choice.h"

#include <span>

#include "core/rules/piece_kinds.h"

namespace core {
namespace {

// The plain matches follow the kinds 0 to kPropKinds - 1, so the constructor must be given
// kPropKinds + 1 lists.
constexpr int kPlainGroup = kPropKinds;

// Heaviest first, then the larger total. The indices are swapped between the two sides, so of
// equals the lower index goes first, and the unstable sort in Rank still has one fixed result.
bool SortMatchInfor(const MatchInfor& a, const MatchInfor& b) {
    return std::tie(a.maxWeight, a.totalWeight, b.index) > std::tie(b.maxWeight, b.totalWeight, a.index);
}

bool SortMatchInforTotalWeight(const MatchInfor& a, const MatchInfor& b) {
    return std::tie(a.totalWeight, a.maxWeight, b.index) > std::tie(b.totalWeight, b.maxWeight, a.index);
}

}  // namespace

CellSet::CellSet(const MatchInfor& shape) {
    for (int i = 0; i < shape.CellCount(); ++i) Add(shape.CellAt(i));
}

int StepSurvey::ItemTypeToIndex(ItemType type) {
    return EliminateConstant::IsMatchItemType(type) ? ColourIndexOf(type) : 0;
}

// The candidate must be an element of groups[groupIndex] and not a copy, as its place is worked
// out from its address. Dropped shapes are passed over.
bool ShapeChoice::AnyAfter(int groupIndex, const Candidate& candidate, auto holds) {
    for (int g = groupIndex; g < groups.Count(); ++g) {
        const std::span<Candidate> group = groups[g];
        for (Candidate& later : g == groupIndex ? group.subspan(&candidate - group.data() + 1) : group) {
            if (!later.isDropped && holds(later)) return true;
        }
    }
    return false;
}

bool ShapeChoice::AnyBefore(int groupIndex, const Candidate& candidate, auto holds) const {
    for (int g = 0; g <= groupIndex; ++g) {
        for (const Candidate& earlier : groups[g]) {
            // Ends only the walk of the candidate's own group, which is the last; lower groups are
            // walked whole.
            if (&earlier == &candidate) break;
            if (!earlier.isDropped && holds(earlier)) return true;
        }
    }
    return false;
}

void ShapeChoice::DropAfter(int groupIndex, const Candidate& candidate, auto shouldDrop) {
    // The answer is false throughout, so that the walk does not stop at the first drop. Chosen
    // shapes stay.
    AnyAfter(groupIndex, candidate, [&](Candidate& later) {
        later.isDropped = !later.isChosen && shouldDrop(later);
        return false;
    });
}

void ShapeChoice::Sweep() {
    for (Group& group : groups) std::erase_if(group, std::mem_fn(&Candidate::isDropped));
}

ShapeChoice::ShapeChoice(List<Shapes> found, const StepSurvey& survey) : survey(survey), groups(found.size()) {
    for (int g = 0; g < found.Count(); ++g) {
        groups[g].reserve(found[g].size());
        for (std::shared_ptr<MatchInfor>& shape : found[g]) {
            // Read before the pointer is moved into the candidate, which leaves `shape` null.
            const CellSet cells(*shape);
            const int colour = StepSurvey::ItemTypeToIndex(shape->matchType);
            groups[g].push_back({std::move(shape), cells, colour});
        }
    }
    // Until a gathering birth lowers them, all cells are worth 8,000,000 to a kind, so distance
    // favours none.
    for (Board<int>& weights : propDistanceWeights) {
        for (auto& row : weights) row.fill(kPropDistanceMaxWeight);
    }
    DeleteOverlapResult();
}

void ShapeChoice::DeleteOverlapResult() {
    // A shape of known pieces will form whatever is chosen, and takes its cells from all that come after it.
    for (int g = 0; g < groups.Count(); ++g) {
        for (const Candidate& first : groups[g]) {
            if (first.isDropped || first.cells.Overlaps(survey.open)) continue;
            DropAfter(g, first, [&](const Candidate& later) { return later.cells.Overlaps(first.cells); });
        }
    }

    // A shape that colours all the open cells of an earlier one would make that one instead.
    for (int g = 0; g < groups.Count(); ++g) {
        for (const Candidate& first : groups[g]) {
            const CellSet missing = first.cells & survey.open;
            // An empty `missing` is covered by any shape, so without this test all later shapes of
            // the same colour would be dropped.
            if (first.isDropped || missing.IsEmpty()) continue;
            DropAfter(g, first, [&](const Candidate& later) {
                return later.colour == first.colour && later.cells.Covers(missing);
            });
        }
    }
    Sweep();
}

void ShapeChoice::FilterPropMatchResult(const PropOrder& order, bool isPropGenerateDone, int weightThreshold) {
    for (int kind = 0; kind < kPropKinds; ++kind) {
        for (const Candidate& candidate : groups[kind]) {
            UpdateMatchInforWeight(*candidate.shape, isPropGenerateDone, propDistanceWeights[kind]);
        }
        int wanted = order.counts[kind];
        if (wanted <= 0) continue;

        const Ranking ranking = Rank(kind, SortMatchInfor);
        for (int place = 0; place < ranking.Count() && wanted > 0; ++place) {
            const Candidate& candidate = *ranking[place];
            if (candidate.isDropped) continue;
            // The ranking falls by maxWeight, so those that follow are below the threshold too.
            if (candidate.shape->maxWeight < weightThreshold) break;
            if (IsCoverHighPriorityOrHighWeightShape(kind, candidate)) continue;
            Choose(kind, ranking, place);
            // Changes the weights for kinds weighed after this; the present ranking keeps its
            // order.
            UpdatePropGatherWeights(order.gathers[kind], candidate.shape->SyntheticCell());
            --wanted;
        }
        Sweep();
    }
}

void ShapeChoice::FilterMatchResult(int matchCount, bool shouldJudgeCertain) {
    constexpr Board<int> kAnyDistance{};
    // The board of zeros leaves only the certain and path weights, and `true` keeps the heaviest
    // cell's weight, which breaks ties between equal totals.
    for (const Candidate& candidate : groups[kPlainGroup]) UpdateMatchInforWeight(*candidate.shape, true, kAnyDistance);

    const Ranking ranking = Rank(kPlainGroup, SortMatchInforTotalWeight);
    for (int place = 0; place < ranking.Count() && matchCount > 0; ++place) {
        const Candidate& candidate = *ranking[place];
        if (candidate.isDropped) continue;
        if (shouldJudgeCertain && survey.open.Covers(candidate.cells)) break;
        if (IsCoverHighPriorityOrHighWeightShape(kPlainGroup, candidate)) continue;
        Choose(kPlainGroup, ranking, place);
        --matchCount;
    }
    Sweep();
}

ShapeChoice::Ranking ShapeChoice::Rank(int groupIndex, Order goesFirst) {
    Ranking ranking;
    ranking.reserve(groups[groupIndex].size());
    for (Candidate& candidate : groups[groupIndex]) {
        candidate.shape->index = ranking.Count();
        ranking.push_back(&candidate);
    }
    std::ranges::sort(ranking, [=](const Candidate* a, const Candidate* b) { return goesFirst(*a->shape, *b->shape); });
    return ranking;
}

/// Takes a shape, and drops those after it, in the groups or in the ranking, that need any cell of its colour.
void ShapeChoice::Choose(int groupIndex, const Ranking& ranking, int place) {
    Candidate& candidate = *ranking[place];
    candidate.isChosen = true;
    chosen.push_back(candidate.shape);

    CellSet& occupied = survey.occupations[candidate.colour];
    occupied = occupied | candidate.cells;
    const auto isInTheWay = [&](const Candidate& other) { return other.cells.Overlaps(occupied); };
    DropAfter(groupIndex, candidate, isInTheWay);
    // A shape lower in the ranking may stand earlier in its group, where DropAfter does not look.
    for (int later = place + 1; later < ranking.Count(); ++later)
        ranking[later]->isDropped |= isInTheWay(*ranking[later]);
}

bool ShapeChoice::IsCoverHighPriorityOrHighWeightShape(int groupIndex, const Candidate& candidate) {
    // The colour's cells as they would be if the candidate were taken. If they fill an earlier
    // shape, that one would form instead.
    const CellSet coloured = survey.occupations[candidate.colour] | candidate.cells;
    if (AnyBefore(groupIndex, candidate, [&](const Candidate& earlier) { return coloured.Covers(earlier.cells); })) {
        return true;
    }
    if (survey.open.Covers(candidate.cells)) return false;

    // A shape that has not been weighed yet counts as the heavier.
    return AnyAfter(groupIndex, candidate, [&](const Candidate& later) {
        return later.cells.Overlaps(candidate.cells) && later.shape->minWeight > candidate.shape->minWeight;
    });
}

void ShapeChoice::UpdateMatchInforWeight(MatchInfor& shape, bool isPropGenerateDone,
                                         const Board<int>& distanceWeights) const {
    const auto weightAt = [&](Cell cell) { return At(survey.certainAndPathWeights, cell) + At(distanceWeights, cell); };
    // The maximum and the total start afresh at each weighing, while minWeight can only fall and
    // carries over.
    shape.maxWeight = shape.totalWeight = 0;
    for (int i = 0; i < shape.CellCount(); ++i) {
        const int weight = weightAt(shape.CellAt(i));
        shape.minWeight = std::min(shape.minWeight, weight);
        shape.maxWeight = std::max(shape.maxWeight, weight);
        shape.totalWeight += weight;
    }
    // Replaces the maximum found above; the total still sums all cells.
    if (!isPropGenerateDone) shape.maxWeight = weightAt(shape.SyntheticCell());
}

/// A cell is worth only as much to these kinds as its distance from the farthest birth that they gather with.
void ShapeChoice::UpdatePropGatherWeights(const ByKind<bool>& gathered, Cell center) {
    for (int kind = 0; kind < kPropKinds; ++kind) {
        if (!gathered[kind]) continue;
        for (const Cell cell : kAllCells) {
            const int distance = std::abs(center.h - cell.h) + std::abs(center.w - cell.w);
            int& weight = propDistanceWeights[kind][cell.h][cell.w];
            // The minimum lets the farthest birth decide: a cell 2 away from one and 5 from
            // another is worth min(7,800,000, 7,500,000) = 7,500,000.
            weight = std::min(weight, kPropDistanceMaxWeight - distance * kPropDistanceWeight);
        }
    }
}

}  // namespace core
