// After a win, the moves that are left become special pieces and go off.

#include "core/rules/random_pick.h"
#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

/// Between two moves leaving the counter, and between two of their pieces going off at the latest.
constexpr float kLaunchGap = 0.3f;
constexpr float kFiringGap = 0.1f;
/// Added to every piece's wait for its turn.
constexpr float kFiringGrace = 0.2f;
/// With more moves than this still to place, they wait for the next round and are not crowded in.
constexpr int kMaxCrowdedMoves = 9;

struct BonusKind {
    ItemType type;
    EliminateReactType reactType;
};

constexpr Array<BonusKind, 4> kBonusKinds = {{
    {ItemType::Missle, EliminateReactType::missle},
    {ItemType::Horizon, EliminateReactType::horizon},
    {ItemType::Vertical, EliminateReactType::vertical},
    {ItemType::Bomb, EliminateReactType::bomb},
}};

struct Placement {
    Cell cell;
    BonusKind kind;
};

/// Whether a special piece strikes the cell at this offset from it.
bool Covers(ItemType type, Cell offset) {
    switch (type) {
        case ItemType::Missle: return std::ranges::count(kMissleCross, offset) > 0;
        case ItemType::Horizon: return offset.h == 0;
        case ItemType::Vertical: return offset.w == 0;
        case ItemType::Bomb: return std::abs(offset.h) <= kBombRadius && std::abs(offset.w) <= kBombRadius;
        default: return false;
    }
}

/// For each usable cell, how many of the special pieces chosen so far would strike it.
class CoverMap {
public:
    explicit CoverMap(const Board<bool>& usable) {
        // Unusable cells get -1, apart from the counts that start at 0, so a weight of 0 means
        // usable and struck by none.
        for (const Cell cell : kAllCells) generateWeights[cell.h][cell.w] = At(usable, cell) ? 0 : kUnusable;
    }

    std::optional<Cell> PickUncovered() const {
        List<Cell> uncovered;
        for (const Cell cell : kAllCells) {
            if (WeightOf(cell) == 0) uncovered.push_back(cell);
        }
        if (uncovered.empty()) return std::nullopt;
        return PickAtRandom(uncovered);
    }

    void Cover(Cell centre, ItemType type) {
        for (const Cell cell : kAllCells) {
            // Unusable cells are left out, or their -1 would be raised to 0 and they would look
            // free.
            if (WeightOf(cell) != kUnusable && Covers(type, cell - centre)) ++generateWeights[cell.h][cell.w];
        }
        // The piece takes its own cell, so no later one can be put there.
        generateWeights[centre.h][centre.w] = kUnusable;
    }

    /// Up to `count` usable cells, which must be at least one.
    List<Cell> LeastCovered(int count) const {
        List<Cell> kept;
        for (const Cell cell : kAllCells) {
            if (WeightOf(cell) == kUnusable) continue;
            if (kept.Count() < count) {
                kept.push_back(cell);
                continue;
            }
            // Once the list is full, a cell replaces the most covered one held if it is covered
            // strictly less. With two wanted and weights 3, 1, 2, 0, the list goes from 3, 1 to 2,
            // 1 and then to 0, 1. A count of zero would leave the list empty and no element to
            // refer to.
            Cell& worst = *std::ranges::max_element(kept, {}, [this](Cell held) { return WeightOf(held); });
            if (WeightOf(cell) < WeightOf(worst)) worst = cell;
        }
        return kept;
    }

private:
    static constexpr int kUnusable = -1;

    int WeightOf(Cell cell) const { return At(generateWeights, cell); }

    Board<int> generateWeights{};
};

/// Spreads the pieces so that, where there is room, none lies in the blast of one before it.
List<Placement> PlanPlacements(const Board<bool>& usable, int moves) {
    CoverMap map(usable);
    List<Placement> plan;
    List<BonusKind> kinds(kBonusKinds.begin(), kBonusKinds.end());
    while (!kinds.empty() && plan.Count() < moves) {
        const int drawn = Random::Range(0, kinds.Count());
        const std::optional<Cell> cell = map.PickUncovered();
        // Whether a cell is free does not depend on the kind drawn, so after the first failure the
        // remaining kinds drop out one by one and the loop ends.
        if (!cell) {
            kinds.RemoveAt(drawn);
            continue;
        }
        plan.push_back({*cell, kinds[drawn]});
        map.Cover(*cell, kinds[drawn].type);
    }

    const int unplaced = moves - plan.Count();
    // With 14 moves and 6 pieces placed, the other 8 go to the least covered cells; with 20 moves,
    // 14 would be left over and the plan stays at 6.
    if (unplaced < 1 || unplaced > kMaxCrowdedMoves) return plan;
    for (const Cell cell : map.LeastCovered(unplaced)) {
        plan.push_back({cell, kBonusKinds[Random::Range(0, kBonusKinds.Count())]});
    }
    return plan;
}

ItemType LivingMatchType(Ref<EliminateGrid> grid) {
    const Ref<EliminateItem> item = grid ? grid->GetMatchItem() : nullptr;
    // None stands for no cell, no piece and a dying piece alike, and Covers answers false for it.
    return item && !item->IsDying() ? item->GetItemType() : ItemType::None;
}

}  // namespace

// Plans where the remaining moves go and starts one routine for each placement, which then runs by
// itself through launch, flight, landing and firing.
void EliminateReact::SetInteractionToProps(const Board<bool>& canGenerateMap) {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return;

    interactionPropList.clear();
    const int moves = manager->GetInteractionCountDown();
    const List<Placement> plan = PlanPlacements(canGenerateMap, moves);
    for (int i = 0; i < plan.Count(); ++i) {
        const float launchTime = kLaunchGap * static_cast<float>(i + 1);
        // With three pieces the launches come at 0.3, 0.6 and 0.9 s and the turns to fire at 0.9,
        // 1.0 and 1.1 s, so the waits handed on are 0.6, 0.4 and 0.2 s. These are upper limits,
        // which DelayInteractionPropReaction may cut short.
        const float firingTime = kLaunchGap * static_cast<float>(plan.Count()) + kFiringGap * static_cast<float>(i);
        Start(DelayChangePropAndReaction(launchTime, firingTime - launchTime, plan[i].kind.type, plan[i].kind.reactType,
                                         At(*grids, plan[i].cell)));
    }
    // The phase lasts while moves are left, so those that have nowhere to go must not stay.
    for (int i = 0; plan.empty() && i < moves; ++i) manager->MinusOneInteractionShow();
    // Raised here already, so that the phase counts as running before the first routine renews the
    // flag.
    isWinPropReact = true;
}

Routine EliminateReact::DelayChangePropAndReaction(float preDelay, float delay, ItemType propType,
                                                   EliminateReactType reactType, Ref<EliminateGrid> replaceGrid) {
    // The end of the bonus phase cuts the wait short, and the move is then not taken off the
    // counter.
    while (preDelay > kTimeSlack && !manager->isWinBonusTimeEnd) {
        preDelay -= Time::Delta();
        isWinPropReact = true;
        co_await NextFrame();
    }
    if (manager->isWinBonusTimeEnd) co_return;

    manager->MinusOneInteractionShow();
    const Vec3 start = manager->GetInteractionShowPosition();
    const Vec3 end = replaceGrid->Position();
    manager->PlaySound(EliminateSoundType::StepToProp, start, false);

    const Ref<Node> flyGO = manager->GetEffect(STEP_TO_PROP, false);
    const FlyProgress onProgress = Bind([=, this](bool isFinished, float, float) {
        isWinPropReact = true;
        if (!isFinished) return;
        Start(DelayReleaseFlyGO(flyGO, kTargetFlyLinger));
        // The flight has taken time, so the end of the phase is tested again before the board is
        // changed.
        if (!manager->isWinBonusTimeEnd) LandInteractionProp(delay + kFiringGrace, propType, reactType, replaceGrid);
    });
    if (flyGO) {
        manager->InteractionToPropFly(start, (start + end) * 0.5f, end, flyGO, kNoDelay, onProgress);
    } else {
        // With no effect to fly, the piece lands at once through the same callback.
        onProgress(true, 1, 0);
    }
}

void EliminateReact::LandInteractionProp(float delay, ItemType propType, EliminateReactType reactType,
                                         Ref<EliminateGrid> replaceGrid) {
    ClearMatchItem(replaceGrid, kNoReactionIndex);
    const Ref<EliminateItem> prop = EliminateItem::Take(manager, propType);
    replaceGrid->ReplaceItem(prop, true, false, true);
    ShowBaseParticle(PARTICLE_INTERACTION_TO_PROP, prop->Position(), {.hook = prop->GetNode()});
    manager->PlaySound(EliminateSoundType::Synthetic, prop->Position(), false);
    CountAndShowSyntheticPop(propType, replaceGrid->Position());
    prop->Born(true, false, true);

    EliminateReactInfo reactInfo;
    reactInfo.reactType = reactType;
    reactInfo.propItem = prop;
    // Copied before the piece joins the list, so that it does not wait for itself.
    const List<PieceHandle> earlier = interactionPropList;
    interactionPropList.push_back(prop);
    Start(DelayInteractionPropReaction(delay, reactInfo, earlier));
}

// Waits for the piece's turn and sets it off. While time is left it waits for the pieces that
// landed earlier and goes ahead once they are all gone; the first has none before it and waits
// only while it falls. If something else removes the piece meanwhile, the routine ends without a
// reaction.
Routine EliminateReact::DelayInteractionPropReaction(float delay, EliminateReactInfo reactInfo,
                                                     List<PieceHandle> earlier) {
    const PieceHandle prop(reactInfo.propItem);
    const auto isStillThere = [](const PieceHandle& piece) { return piece.Alive() != nullptr; };
    while (prop.Alive() &&
           ((delay > kTimeSlack && std::ranges::any_of(earlier, isStillThere)) || prop.Alive()->IsFalling())) {
        delay -= Time::Delta();
        isWinPropReact = true;
        co_await NextFrame();
    }
    if (!prop.Alive()) co_return;
    Start(DelayPropReaction(kNoDelay, reactInfo, false, true, kNoReactionIndex));
    co_await NextFrame();
}

// Counts the coins that the special pieces now on the board would strike. A coin in reach of
// several counts once, since the search stops at the first piece that covers it.
int EliminateReact::PropCoveredCoinCount() const {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return 0;

    const auto isCoveredCoin = [&](Cell coin) {
        return LivingMatchType(At(*grids, coin)) == ItemType::Coin && std::ranges::any_of(kAllCells, [&](Cell prop) {
                   return Covers(LivingMatchType(At(*grids, prop)), coin - prop);
               });
    };
    return static_cast<int>(std::ranges::count_if(kAllCells, isCoveredCoin));
}

}  // namespace core
