// The weights by which a rehearsal knows which cells fill first. A road weighs more the further down it one goes, and
// the more roads it has fed on the way.

#include "core/controller/planning/rehearsal_board.h"

namespace core {
namespace {

using PathType = RGrid::FromPathType;

constexpr int kSpawnerWeight = 10200;
constexpr int kUnfedWeight = 10000;
constexpr int kPathBaseWeight = 1;
constexpr int kPathExtraWeight = 15;

/// No road has more cells, unless it runs in a circle.
constexpr int kMostRoadCells = kRows * kColumns;

/// Visits a cell and those down its main road, each once.
void WalkMainRoad(RGrid& head, auto visit) {
    Board<bool> isWalked{};
    for (RGrid* at = &head; at && !std::exchange(isWalked[at->cell.h][at->cell.w], true); at = at->mainRoad) visit(*at);
}

void PreTreatSubHeadPathType(RGrid& head);

void MarkSideRoads(RGrid& head) {
    WalkMainRoad(head, [](RGrid& at) {
        for (RGrid* side : at.subRoads) {
            if (side->fromPathType == PathType::None) PreTreatSubHeadPathType(*side);
        }
    });
}

void PreTreatSubHeadPathType(RGrid& head) {
    WalkMainRoad(head, [](RGrid& at) { at.fromPathType = PathType::FromStraight; });
    head.fromPathType = PathType::SubHead;
    MarkSideRoads(head);
}

/// Counts the roads that branch off each main road, with those that branch off them in turn.
class BranchCounter {
public:
    /// Stores the running count in every cell of the road, and answers the last with one for the road itself.
    int PreTreatSubHeadPathCount(RGrid& head) {
        bool& isUnderWay = underWay[head.cell.h][head.cell.w];
        if (isUnderWay || walksLeft == 0) return 0;
        --walksLeft;
        isUnderWay = true;

        int sum = 0;
        WalkMainRoad(head, [&](RGrid& at) {
            int most = 0;
            for (RGrid* side : at.subRoads) {
                if (side->fromPathType == PathType::SubHead) most = std::max(most, PreTreatSubHeadPathCount(*side));
            }
            sum += most;
            at.toSubHeadCount = sum;
        });

        isUnderWay = false;
        return sum + 1;
    }

private:
    Board<bool> underWay{};  ///< A road that leads back to itself is no branch of its own.
    /// A road is walked once for every way to it, and a tangle of roads may have ways without number.
    int walksLeft = 4096;
};

/// Raises every cell downstream to the weight of the heaviest way there. Each wave goes one cell further.
void FloodWeight(RGrid& source) {
    List<RGrid*> raised{&source};
    List<std::pair<RGrid*, int>> wave;
    for (int depth = 0; depth < kMostRoadCells && !raised.empty(); ++depth) {
        wave.clear();
        for (RGrid* at : raised) wave.emplace_back(at, at->weight);
        raised.clear();

        Board<bool> isRaised{};
        const auto raise = [&](RGrid& road, int fromWeight) {
            const int weight = fromWeight + kPathBaseWeight + kPathExtraWeight * road.toSubHeadCount;
            if (weight <= road.weight) return;
            road.weight = weight;
            if (!std::exchange(isRaised[road.cell.h][road.cell.w], true)) raised.push_back(&road);
        };
        for (const auto& [at, weight] : wave) {
            if (at->mainRoad) raise(*at->mainRoad, weight);
            for (RGrid* side : at->subRoads) raise(*side, weight);
        }
    }
}

}  // namespace

void WeighRoads(const List<RGrid*>& cells) {
    List<RGrid*> fed = cells;
    std::erase_if(fed, [](const RGrid* at) { return !at->spawner; });
    List<RGrid*> fedFromTop = fed;
    std::ranges::stable_sort(fedFromTop, std::greater(), [](const RGrid* at) { return at->cell.h; });

    for (RGrid* head : fedFromTop)
        WalkMainRoad(*head, [](RGrid& at) { at.fromPathType = PathType::FromSpawnStraight; });
    for (RGrid* head : fedFromTop) MarkSideRoads(*head);
    BranchCounter branches;
    for (RGrid* head : fed) branches.PreTreatSubHeadPathCount(*head);

    for (RGrid* at : cells) {
        if (at->weight >= 1 && !at->spawner) continue;
        at->weight = at->spawner ? kSpawnerWeight : kUnfedWeight;
        FloodWeight(*at);
    }
}

}  // namespace core
