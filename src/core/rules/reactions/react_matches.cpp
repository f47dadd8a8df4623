// What a match does: its pieces go, its neighbours are hit, and its special piece is born.

#include "core/presentation/particle.h"
#include "core/rules/neighbors.h"
#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

/// Holds a cell still for the rest of the frame.
constexpr float kMomentaryLock = 0.0001f;
/// Between the flights of a match's pieces: from where they lie, and from the cell that they merge into.
constexpr float kFlightGap = 0.05f;
constexpr float kMergedFlightGap = 0.1f;

struct Birth {
    ItemType type;
    std::string_view effect;
    ScreenShakeArea shake;
};

// BearProp looks its type up here and uses the row at once, so a type for which IsPropItemType
// holds needs a row before a match can create it.
constexpr Birth kBirths[] = {
    {ItemType::Missle, PARTICLE_MISSLE_SYNTHETIC, ScreenShakeArea::MissileSynthetic},
    {ItemType::Vertical, PARTICLE_LINE_VERTICAL_SYNTHETIC, ScreenShakeArea::VerticalSynthetic},
    {ItemType::Horizon, PARTICLE_LINE_HORIZON_SYNTHETIC, ScreenShakeArea::HorizonSynthetic},
    {ItemType::Bomb, PARTICLE_BOMB_SYNTHETIC, ScreenShakeArea::BombSynthetic},
    {ItemType::Exchange, PARTICLE_EXCHANGE_SYNTHETIC, ScreenShakeArea::ExchangeSynthetic},
};

/// The special piece whose hit a reaction passes on to its neighbours.
ItemType InfluenceOf(EliminateReactType reactType) {
    switch (reactType) {
        case EliminateReactType::missle:
        case EliminateReactType::trippleMissle: return ItemType::Missle;
        case EliminateReactType::horizon: return ItemType::Horizon;
        case EliminateReactType::vertical: return ItemType::Vertical;
        case EliminateReactType::bomb:
        case EliminateReactType::bigBomb: return ItemType::Bomb;
        default: return ItemType::None;
    }
}

/// Whether one match hits the listener's controller only once, however many of its cells it touches.
bool IsHitOncePerMatch(ItemType listener) {
    return listener == ItemType::IcecreamListener || listener == ItemType::GrassPackListener ||
           listener == ItemType::DiaperListener || listener == ItemType::TrainPathListener;
}

// Marks the cells around the group, then clears the group's own cells in a second pass. One pass
// would not do: in a row of (4,2), (4,3) and (4,4), the middle cell is marked again as a neighbour
// of the last.
Board<bool> NeighborsOf(const List<Ref<EliminateGrid>>& grids) {
    Board<bool> marked{};
    for (const Ref<EliminateGrid>& grid : grids) {
        for (const EliminateDirection side : kNeighborOrder) {
            const Cell cell = CellOf(grid) + StepOf(side);
            if (IsOnBoard(cell)) marked[cell.h][cell.w] = true;
        }
    }
    for (const Ref<EliminateGrid>& grid : grids) marked[grid->hIndex][grid->wIndex] = false;
    return marked;
}

}  // namespace

/// What the hits of one match add up to.
struct EliminateReact::MatchTally {
    int reactionIndex = kNoReactionIndex;
    FlyList flights;
    OrderedMap<ItemType, int> destroyedTypes;
    List<Ref<EliminateGrid>> destroyGrids;  ///< The cells whose match piece went.
};

void EliminateReact::SyntheticReactions(const List<EliminateReactInfo>& reacts, bool isAutoFall, Callback onComplete) {
    for (const EliminateReactInfo& react : reacts) DelaySyntheticReaction(react);
    // Set for matches that did not come from an automatic fall.
    if (!isAutoFall) isReactionForDynamicStrategy = true;
    onComplete();
}

// Expects at least one match item, and a syntheticGrid whenever syntheticType is not None. Despite
// the name it runs straight through, calling onComplete before it returns.
void EliminateReact::DelaySyntheticReaction(const EliminateReactInfo& react, Callback onComplete) {
    const Ref<EliminateItem> first = react.matchItems[0];
    // Read before the match is destroyed, because the neighbours are hit with this colour after
    // the piece itself may have been pooled.
    const ItemType colour = first->GetItemType();
    // A lock that is already running is left alone, so that this very short one cannot replace it.
    if (react.syntheticType != ItemType::None && !react.syntheticGrid->IsFallLocked()) {
        react.syntheticGrid->ForceSetFallLockCountDown(kMomentaryLock);
    }
    if (!first->parentGrid->RemoveDynamicStrategySyntheticProp(react.syntheticType, true)) {
        manager->OnDynamicStrategyGoWrong();
    }

    const List<Ref<EliminateGrid>> destroyGrids = DestroyMatchItems(react);
    if (IsPropItemType(react.syntheticType)) {
        BearProp(react, destroyGrids, colour);
    } else {
        DelaySyntheticGridsFall(react, Config().itemDestroyLockGridFall);
        DestroyInfluenceItems(destroyGrids, react.reactType, Config().itemSyntheticLockGridFall, colour);
        manager->FallMatchReaction();
        manager->ShakeScreen(ScreenShakeArea::Match, true, true);
    }
    onComplete();
}

void EliminateReact::BearProp(const EliminateReactInfo& react, const List<Ref<EliminateGrid>>& destroyGrids,
                              ItemType colour) {
    const Birth& birth = *std::ranges::find(kBirths, react.syntheticType, &Birth::type);
    const Ref<EliminateGrid> grid = react.syntheticGrid;
    const Ref<EliminateItem> prop = EliminateItem::Take(manager, birth.type);
    const Ref<EliminateParticle> effect = ShowBaseParticle(birth.effect, grid->Position(), {.hook = prop->GetNode()});
    manager->ShakeScreen(birth.shake, true, true);

    // The planner follows a planned special piece through its birth.
    const Ref<EliminateItem> former = grid->GetMatchItem();
    // The planned ID is taken off the former piece before that piece is cleared, and given to the
    // new one before it is born. The two therefore never hold it together, and -1 stands for no
    // plan.
    const int plannedID = former ? std::exchange(former->dynamicStrategyID, -1) : -1;
    // The cell has to be cleared before Born puts the new piece there.
    ClearMatchItem(grid, kNoReactionIndex);
    manager->PlaySound(EliminateSoundType::Synthetic, grid->Position());
    prop->SetDynamicStrategyID(plannedID);
    grid->Born(prop, true, true);

    DelaySyntheticGridsFall(react, Config().itemSyntheticLockGridFall);
    DestroyInfluenceItems(destroyGrids, react.reactType, Config().itemSyntheticLockGridFall, colour);
    CountAndShowSyntheticPop(birth.type, grid->Position());
    manager->TryOpenVideoPropChest(grid);
    if (effect) effect->SetPropBornShow(prop);
}

List<Ref<EliminateGrid>> EliminateReact::DestroyMatchItems(const EliminateReactInfo& react) {
    const Ref<EliminateItem> onBirthCell = react.syntheticGrid ? react.syntheticGrid->GetMatchItem() : nullptr;
    // Noted before any hit, since the balloon may be destroyed along with the match while its own
    // reaction comes only after all the hits.
    const bool burstsBalloon = onBirthCell && onBirthCell->itemType == ItemType::WaterBalloon;

    MatchTally tally;
    tally.reactionIndex = ReactionCount();
    List<Ref<EliminateGrid>> matchedGrids;
    Ref<EliminateItem> lastPopped = react.matchItems[0];
    for (int order = 0; order < react.matchItems.Count(); ++order) {
        const Ref<EliminateItem> matched = react.matchItems[order];
        // A busy piece is passed over and its cell left out of matchedGrids, but it still uses up
        // its place in the order, so the delays of later pieces do not move up.
        if (matched->IsItemBusy()) continue;
        matchedGrids.push_back(matched->parentGrid);
        for (const Ref<EliminateItem>& reached : matched->parentGrid->TryNormalDestroy(matched->GetItemType())) {
            if (HitInMatch(reached, order, react, tally)) lastPopped = matched;
        }
    }

    for (const Ref<EliminateGrid>& grid : matchedGrids) OnGridDestroy(CellOf(grid));
    GrassSpread(matchedGrids);
    TargetFlyReaction(tally.flights, true);
    if (burstsBalloon) WaterBalloonReaction(onBirthCell);

    // Pops are shown once for each type with its total, so four pieces of one colour give a single
    // pop of 4. It appears on the birth cell or, without one, at the last matched piece whose cell
    // took a hit.
    const Vec3 popPosition = react.syntheticGrid ? react.syntheticGrid->Position() : lastPopped->Position();
    for (const auto& [type, count] : tally.destroyedTypes) ShowCollectPop(type, count, popPosition);
    return std::move(tally.destroyGrids);
}

// Hits one piece in one of three ways: merging into the birth cell, flying off to a target from
// where it lies, or simply bursting. The last two stagger different things, the flight or the
// effect, by the piece's place in the match.
bool EliminateReact::HitInMatch(Ref<EliminateItem> item, int order, const EliminateReactInfo& react,
                                MatchTally& tally) {
    const Worth worth = Appraise(item);
    const ItemType type = item->GetItemType();
    const bool merges = react.syntheticType != ItemType::None || type == ItemType::WaterBalloon;
    const bool slides = merges && item->EnableSyntheticMove();
    // Set ahead of the hit, which may pool the piece and so show a pop of its own.
    const bool wasPoped = std::exchange(item->isPoped, true);

    float flyDelay = kNoDelay;
    float effectDelay = kNoDelay;
    bool taken = false;
    if (merges) {
        // Counting from order + 1 means that even the first piece waits: orders 0 and 2 give 0.1
        // and 0.3. Pieces that fly from where they lie start at 0, so order 2 gives 0.1 there.
        if (slides) flyDelay = static_cast<float>(order + 1) * kMergedFlightGap;
        taken = item->SyntheticDestroy(worth.counts, react.syntheticGrid, tally.reactionIndex);
    } else if (worth.counts) {
        flyDelay = static_cast<float>(order) * kFlightGap;
        taken = item->NormalDestroy(true, tally.reactionIndex, false, type, flyDelay);
    } else {
        effectDelay = static_cast<float>(order) * Config().matchDestroyTimeGap;
        taken = item->NormalDestroy(false, tally.reactionIndex, false, type, effectDelay);
    }
    if (!taken) {
        // A refused hit puts the earlier flag back, so the piece can still show its pop later.
        item->SetPop(wasPoped);
        return false;
    }

    // A sliding piece takes off from the cell it merges into, not from the one it lay on.
    const Ref<Node> start = slides ? react.syntheticGrid->GetNode() : item->GetNode();
    FlyInfo flight;
    flight.SetFlyInfo(start->Position(), start->LocalScale(), start->EulerAngles(), worth.targetType, worth.flyType,
                      flyDelay);
    const bool countedInPlace = Credit(worth, flight, &tally.flights);
    const bool isPlain = !merges && !worth.counts;
    if (isPlain || (countedInPlace && !slides)) ShowDestroyEffect(worth, {}, effectDelay);

    ++tally.destroyedTypes[type];
    // Neighbours are hit only around cells whose middle-layer piece went. Other layers count
    // towards the pops but do not spread the match.
    if (item->layer == EliminateLayer::Middle) tally.destroyGrids.push_back(worth.grid);
    if (react.syntheticType != ItemType::None) worth.grid->ShowGridEffect();
    HitSheltered(worth, true, tally.reactionIndex);
    CheckBabyTarget(item, type, flight.position, flyDelay);
    PlayDestroySound(worth);
    return true;
}

// Works in two passes, first collecting what the neighbouring cells offer and then hitting it. No
// hit can thus change what the search finds, and the handles drop pieces that an earlier hit has
// removed.
void EliminateReact::DestroyInfluenceItems(const List<Ref<EliminateGrid>>& destroyGrids, EliminateReactType reactType,
                                           float lockDelay, ItemType reactItemType) {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return;

    const bool byColour = reactType == EliminateReactType::synthetic || reactType == EliminateReactType::exchangeBall;
    const ItemType destroyer = byColour ? reactItemType : InfluenceOf(reactType);
    const Board<bool> neighbors = NeighborsOf(destroyGrids);
    List<PieceHandle> reached;
    List<Ref<EliminateItem>> controllersReached;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(neighbors, cell) ? At(*grids, cell) : nullptr;
        if (!grid) continue;
        for (const Ref<EliminateItem>& item :
             byColour ? grid->TryEliminateInfluenceDestroy(destroyer) : grid->TryPropInfluenceDestroy(destroyer)) {
            // If such a piece touches the match on three cells, the first listener found is kept
            // and the other two are skipped. A listener without a controller is not filtered.
            if (IsHitOncePerMatch(item->itemType) && item->itemController) {
                if (controllersReached.Contains(item->itemController)) continue;
                controllersReached.push_back(item->itemController);
            }
            reached.push_back(item);
        }
    }

    const int reactionIndex = ReactionCount();
    FlyList flights;
    for (const PieceHandle& piece : reached) {
        const Ref<EliminateItem> item = piece.Alive();
        if (!item) continue;
        const Ref<EliminateGrid> grid = item->parentGrid;
        if (!NormalDestroyItem(item, destroyer, -1, &flights, reactionIndex, kHitDelay)) continue;
        // A positive delay goes through the ordinary countdown, while zero or less is forced onto
        // the cell. Cells whose piece refused the hit keep the lock they had.
        if (lockDelay > 0) {
            grid->FallLockCountDown(lockDelay);
        } else {
            grid->ForceSetFallLockCountDown(lockDelay);
        }
    }
    TargetFlyReaction(flights, false);
}

void EliminateReact::DelaySyntheticGridsFall(const EliminateReactInfo& react, float delay) {
    // Runs after the match has been hit, so it relies on parentGrid still being set on pieces that
    // are already destroyed.
    for (const Ref<EliminateItem>& item : react.matchItems) item->parentGrid->FallLockCountDown(delay);
    if (!react.syntheticGrid) return;
    // With a birth cell, the cells next in line from it are held for the same time.
    for (const NextGrid& next : react.syntheticGrid->GetNextGrids()) next.grid->FallLockCountDown(delay);
}

void EliminateReact::CountAndShowSyntheticPop(ItemType propType, Vec3 position) {
    ShowCollectPop(propType, 1, position);
    manager->AddSyntheticCount(propType);
}

}  // namespace core
