#pragma once

#include <bitset>
#include <memory>

#include "core/board/table.h"
#include "core/controller/planning/prop_kinds.h"
#include "core/rules/match_infor.h"

namespace core {

/// Some cells of a page. A step compares hundreds of shapes with one another, so each test is a few machine words.
class CellSet {
public:
    CellSet() = default;
    explicit CellSet(const MatchInfor& shape);

    void Add(Cell cell) { bits.set(static_cast<std::size_t>(cell.h * kColumns + cell.w)); }
    bool Has(Cell cell) const { return bits.test(static_cast<std::size_t>(cell.h * kColumns + cell.w)); }
    bool IsEmpty() const { return bits.none(); }
    bool Overlaps(const CellSet& other) const { return (bits & other.bits).any(); }
    bool Covers(const CellSet& other) const { return (bits & other.bits) == other.bits; }
    CellSet operator|(const CellSet& other) const { return CellSet(bits | other.bits); }
    CellSet operator&(const CellSet& other) const { return CellSet(bits & other.bits); }

private:
    using Bits = std::bitset<kRows * kColumns>;
    explicit CellSet(Bits bits) : bits(bits) {}

    Bits bits;
};

/// The model after the fall of one step, as the choice of shapes sees it.
struct StepSurvey {
    /// What a cell weighs more when its piece is known.
    static constexpr int kCertainWeight = 2000;

    /// A colour's place in `occupations`. Whatever is no colour shares the first.
    static int ItemTypeToIndex(ItemType type);

    Board<int> certainAndPathWeights{};
    CellSet open;                     ///< The cells whose piece is missing, or of a colour still to be chosen.
    Array<CellSet, 6> occupations{};  ///< The cells that are known to have each colour.
};

/// Picks the shapes of one cascade step from all that could form. It prefers those far down the roads and those born
/// near the pieces that they are to be combined with, and takes none that would complete or cut into a better one.
class ShapeChoice {
public:
    using Shapes = List<std::shared_ptr<MatchInfor>>;

    static constexpr int kPropDistanceMaxWeight = 8'000'000;
    static constexpr int kPropDistanceWeight = 100'000;
    /// Admits a birth within three cells of every piece that it is to gather with.
    static constexpr int kPropDistanceWeightThreshold = 7'700'000;

    /// `found` has a list for each kind of special piece, and last the plain matches.
    ShapeChoice(List<Shapes> found, const StepSurvey& survey);

    /// Chooses special shapes that weigh at least the threshold, up to the order's counts. In the second phase, with
    /// `isPropGenerateDone`, a shape weighs what its heaviest cell does; in the first, what its birth cell does.
    void FilterPropMatchResult(const PropOrder& order, bool isPropGenerateDone, int weightThreshold);
    /// Chooses plain matches. With `shouldJudgeCertain` it stops at the first that takes no known piece.
    void FilterMatchResult(int matchCount, bool shouldJudgeCertain);

    const Shapes& Chosen() const { return chosen; }

private:
    struct Candidate {
        std::shared_ptr<MatchInfor> shape;
        CellSet cells;
        int colour = 0;  ///< An index into the occupations.
        bool isChosen = false;
        bool isDropped = false;
    };
    using Group = List<Candidate>;
    using Ranking = List<Candidate*>;
    using Order = bool (*)(const MatchInfor&, const MatchInfor&);

    void DeleteOverlapResult();
    Ranking Rank(int groupIndex, Order goesFirst);
    void Choose(int groupIndex, const Ranking& ranking, int place);
    bool IsCoverHighPriorityOrHighWeightShape(int groupIndex, const Candidate& candidate);
    void UpdateMatchInforWeight(MatchInfor& shape, bool isPropGenerateDone, const Board<int>& distanceWeights) const;
    void UpdatePropGatherWeights(const ByKind<bool>& gathered, Cell center);

    /// Asks of each shape that comes after one, in its group and in the later groups, until the answer is true.
    bool AnyAfter(int groupIndex, const Candidate& candidate, auto holds);
    bool AnyBefore(int groupIndex, const Candidate& candidate, auto holds) const;
    void DropAfter(int groupIndex, const Candidate& candidate, auto shouldDrop);
    void Sweep();

    StepSurvey survey;
    List<Group> groups;
    ByKind<Board<int>> propDistanceWeights;  ///< How well each cell suits the birth of each kind.
    Shapes chosen;
};

}  // namespace core
