// The spread of an effect over an area, through which lines, bombs and missiles all strike.

#include "core/rules/neighbors.h"
#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

/// A push reaches the cells beside an effect this much later, and this much weaker.
constexpr float kRippleDelay = 0.1f;
// A cell struck with a push of 0.8 passes 0.72 on to the cells beside it.
constexpr float kRippleStrength = 0.9f;
/// A cell stays still this long past its hit.
constexpr float kHoldPastHit = 0.02f;

/// A cell that an effect pushes without striking it.
struct Ripple {
    Ref<EliminateGrid> grid;
    float delay;
    float wave;
};

Cell CellReached(const Influence& influence, Cell centre) {
    return centre + Cell{influence.dh, influence.dw};
}

// Adds the cells beside a struck one that exist, are not marked as struck and have no wall in
// between. Only the cells handled so far are marked, and a cell beside two struck ones can be
// added by both.
void CountPropInfluencedGrids(List<Ripple>& ripples, Cell from, const Influence& influence, const GridTable& grids,
                              const Board<bool>& struck) {
    const Ref<EliminateGrid> source = At(grids, from);
    if (!source) return;
    for (const EliminateDirection side : kNeighborOrder) {
        const Cell cell = from + StepOf(side);
        if (!At(grids, cell) || At(struck, cell) || source->ExistClapBoard(side)) continue;
        ripples.push_back({At(grids, cell), influence.delay + kRippleDelay, influence.wave * kRippleStrength});
    }
}

Routine DelaySpreadOneGridGrass(Ref<EliminateGrid> oneGrid, float delay) {
    co_await Delay(delay);
    oneGrid->SpreadGrass();
}

}  // namespace

/// One effect on its way over the board, shared by the hits on its cells.
struct EliminateReact::AreaEffect {
    ItemType propType;
    int reactionIndex;
    bool isGatherPop;
    Action<const List<ItemType>&> onComplete;
    // Cells whose hit is still to come; the hit that brings this to zero reports the whole effect.
    int pendingCells = 0;
    List<ItemType> destroyedTypes{};
};

// Works in two passes over the map: the first asks each cell what the effect can hit and keeps
// handles to those pieces, the second locks the cells and starts a timed hit for each that holds
// any. onComplete runs once, either here when there is nothing to hit or in the last hit.
void EliminateReact::SpreadPropEffect(const InfluenceMap& effectMap, int centerH, int centerW, ItemType propType,
                                      int reactionIndex, bool isGatherPop, Action<const List<ItemType>&> onComplete) {
    const Ref<EliminatePage> page = manager->currentPage;
    // The first entry is read below, so an empty map must leave here.
    if (!page || effectMap.empty()) return onComplete({});
    const GridTable& grids = *manager->GetCurrentGrids();
    const Cell centre{centerH, centerW};
    const Vec3 centrePosition = manager->GetGridPosition(centerH, centerW);
    const auto effect = std::make_shared<AreaEffect>(AreaEffect{propType, reactionIndex, isGatherPop, onComplete});

    // Pick the pieces first: the hits that follow change the board.
    Board<bool> struck{};
    List<Ripple> ripples;
    CountPropInfluencedGrids(ripples, centre, effectMap[0], grids, struck);
    List<List<PieceHandle>> reached(effectMap.size());
    float hold = Config().propReactLockGridFall;
    for (int i = 0; i < effectMap.Count(); ++i) {
        const Influence& influence = effectMap[i];
        const Cell cell = CellReached(influence, centre);
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (!grid) continue;

        if (influence.grass && grid->CanSpreadGrass()) Start(DelaySpreadOneGridGrass(grid, influence.delay));
        struck[cell.h][cell.w] = true;
        if (cell != centre) grid->Wave(centrePosition, influence.wave, influence.delay);

        const EliminateGrid::ItemList items = grid->TryPropDestroy(propType);
        if (std::ranges::any_of(items, [](const auto& item) { return item->EnableSpreadInfluence(); })) {
            CountPropInfluencedGrids(ripples, cell, influence, grids, struck);
        }
        // A dye bag has a reaction of its own, which starts even where TryPropDestroy gives
        // nothing; hence it comes before the test for an empty list.
        if (const Ref<EliminateItem> bag = ExposedDyeBag(grid); bag && !bag->IsItemLocked()) {
            Start(ReactionDyeItem(bag, influence.delay, reactionIndex));
        }
        if (items.empty()) continue;
        reached[i].assign(items.begin(), items.end());
        ++effect->pendingCells;
        // The same lock time goes to every cell of the area, so it has to last until the latest
        // hit on a piece.
        hold = std::max(hold, influence.delay);
    }

    // Noted before the hits start, because they count pendingCells down. Were one to finish within
    // Start, a test made afterwards could find zero and call onComplete a second time.
    const bool reachesNothing = effect->pendingCells == 0;
    for (int i = 0; i < effectMap.Count(); ++i) {
        const Cell cell = CellReached(effectMap[i], centre);
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (grid) grid->FallLockCountDown(hold);
        if (!reached[i].empty()) Start(DelayPropOneGridEffect(effect, effectMap[i], grid, std::move(reached[i])));
        if (IsOnBoard(cell)) page->OnGridDestroy(cell.h, cell.w);
    }
    for (const Ripple& ripple : ripples) ripple.grid->Wave(centrePosition, ripple.wave, ripple.delay);
    if (reachesNothing) onComplete({});
}

// Strikes the noted pieces of one cell once the effect arrives there. Other reactions go on during
// the wait, so each piece is looked at afresh before it is hit.
Routine EliminateReact::DelayPropOneGridEffect(std::shared_ptr<AreaEffect> effect, Influence influence,
                                               Ref<EliminateGrid> effectGrid, List<PieceHandle> pieces) {
    effectGrid->FallLockCountDown(influence.delay + kHoldPastHit);
    co_await BusyFor(influence.delay, &EliminateReact::isReactionForDynamicStrategy);

    FlyList flights;
    List<EliminateReactInfo> props;
    for (const PieceHandle& piece : pieces) {
        const Ref<EliminateItem> item = piece.Alive();
        // The piece may have gone or been locked meanwhile, and one that already holds this
        // reaction's index is not struck again by it.
        if (!item || item->IsItemLocked() || item->ContainReactionIndex(effect->reactionIndex)) continue;
        // A piece that reacts without a partner is a special one: it goes off through
        // PropReactions and is not destroyed here.
        if (EliminateReactInfo react = manager->Combine(item, nullptr); react.reactType != EliminateReactType::none) {
            props.push_back(std::move(react));
            continue;
        }
        if (effect->isGatherPop) item->SetPop(true);
        if (PropDestroyItem(item, effect->propType, -1, &flights, effect->reactionIndex)) {
            effect->destroyedTypes.push_back(item->GetItemType());
        } else {
            item->SetPop(false);
        }
    }

    if (!flights.empty()) TargetFlyReaction(flights, false);
    if (!props.empty()) {
        SpreadGrassIf(influence.grass, effectGrid);
        PropReactions(props, kNoDelay);
    }
    // Cells where every piece was passed over count down too, or the effect would never complete.
    if (--effect->pendingCells == 0) effect->onComplete(effect->destroyedTypes);
}

// Marks the pieces to pop together: a single call shows the pop for all destroyed types at
// popPosition, before onComplete runs.
void EliminateReact::StrikeArea(const InfluenceMap& effectMap, Cell centre, ItemType propType, int reactionIndex,
                                Vec3 popPosition, Callback onComplete) {
    SpreadPropEffect(effectMap, centre.h, centre.w, propType, reactionIndex, true,
                     Bind([this, popPosition, onComplete](const List<ItemType>& destroyedTypes) {
                         PropDestroyItemPop(destroyedTypes, popPosition);
                         onComplete();
                     }));
}

// Walls

struct EliminateReact::DoomedWalls {
    Ref<EliminateGrid> grid;
    List<EliminateDirection> sides;
    float delay;
};

void EliminateReact::DestroyCoveredClapBoards(const InfluenceMap& coverMap, int centerH, int centerW) {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return;

    BlastCoverage covered{};
    Board<float> delays{};
    for (const Influence& influence : coverMap) {
        const Cell cell = CellReached(influence, {centerH, centerW});
        // The coverage has a rim one cell wide round the board, hence the shift by one below: row
        // -1 goes to index 0 and row kRows to kRows + 1. Cells farther out have no place in it.
        if (cell.h < -1 || cell.h > kRows || cell.w < -1 || cell.w > kColumns) continue;
        covered[cell.h + 1][cell.w + 1] = true;
        if (IsOnBoard(cell)) delays[cell.h][cell.w] = influence.delay;
    }

    List<DoomedWalls> doomed;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = covered[cell.h + 1][cell.w + 1] ? At(*grids, cell) : nullptr;
        if (!grid) continue;
        List<EliminateDirection> sides = grid->CoveredClapBoard(covered);
        if (!sides.empty()) doomed.push_back({grid, std::move(sides), At(delays, cell)});
    }
    if (!doomed.empty()) Start(DelayDestroyClapboard(std::move(doomed)));
}

Routine EliminateReact::DelayDestroyClapboard(List<DoomedWalls> doomed) {
    const Action<Ref<Node>> onDestroyed = Bind([this](Ref<Node> wall) { OnOneClapboardDestroyed(wall); });
    for (float clock = 0; !doomed.empty();) {
        // The clock is captured by value, so the loop and erase_if below agree on which walls are
        // due, and each entry is removed exactly once.
        const auto isDue = [clock](const DoomedWalls& walls) { return walls.delay <= clock; };
        for (const DoomedWalls& walls : doomed) {
            if (isDue(walls)) walls.grid->RemoveClapBoard(walls.sides, onDestroyed);
        }
        std::erase_if(doomed, isDue);
        clock += Time::Delta();
        co_await NextFrame();
    }
}

void EliminateReact::OnOneClapboardDestroyed(Ref<Node> clapBoard) {
    ShowBaseParticle("ef_ob_pillar", clapBoard->Position());
}

}  // namespace core
