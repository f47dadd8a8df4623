// Two colour balls together, and the wave with which they clear the page.

#include "core/rules/reactions/charge_counter.h"
#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

/// The two balls' cells stay still this long past the charge.
constexpr float kHoldPastCharge = 0.2f;
// A cell 4 units from the centre is reached after 0.2 seconds.
constexpr float kWaveSecondsPerUnit = 0.05f;
/// In super mode, from the start of the first wave to that of the second.
constexpr float kWaveGap = 1;
constexpr float kEffectLinger = 2;

// Holes in the page are null in the table and do not count towards the charge.
int CountCells(const GridTable& grids) {
    return static_cast<int>(std::ranges::count_if(kAllCells, [&](Cell cell) { return At(grids, cell) != nullptr; }));
}

}  // namespace

Routine EliminateReact::RuinBallReaction(EliminateReactInfo reactInfo, float delay, Callback onComplete) {
    if (!manager->GetCurrentGrids()) {
        // Without a page there is nothing to clear, but the caller must still hear of the end.
        onComplete();
        co_return;
    }
    // A copy, so that both waves work on the cells of this moment even if the manager's current
    // table changes during the waits.
    const GridTable grids = *manager->GetCurrentGrids();
    const int reactionIndex = ReactionCount();
    // Position and cells are read before the ball is destroyed, as everything below relies on
    // them.
    const Vec3 propPosition = reactInfo.propItem->Position();
    const Ref<EliminateGrid> propGrid = reactInfo.propItem->parentGrid;
    // Falls back to the ball's own cell, so the code below needs no null check.
    const Ref<EliminateGrid> mixGrid = reactInfo.mixItem ? reactInfo.mixItem->parentGrid : propGrid;
    reactInfo.propItem->UnLockItem();
    DestroyPropItem(reactInfo.propItem, reactionIndex, true, kNoDelay);

    const Ref<Node> effect = PlaceEffect(PARTICLE_EXCHANGE_TWO, propPosition);
    ShowSuperForm(effect, "normal", "super");
    manager->PlaySound(EliminateSoundType::ExhangeTwo, propPosition);
    propGrid->FallLockCountDown(delay + kHoldPastCharge);
    mixGrid->FallLockCountDown(delay + kHoldPastCharge);
    manager->ShakeScreen(ScreenShakeArea::TwoExchangeReaction, false, true);

    // A page with 60 cells gives 60, or 120 in super mode. The whole sum is booked at once, and
    // the counter on screen then climbs to it.
    const int totalCharge = CountCells(grids) * (manager->isSuperExchangeMode ? 2 : 1);
    manager->AddExchangeChargeCount(totalCharge);
    const Ref<Node> countPop =
        manager->enableExchangeChargeCountPop ? PlaceEffect(PARTICLE_EXCHANGE_POP, propPosition) : nullptr;
    co_await ChargeRuinBall(delay, totalCharge, countPop);

    manager->PlaySound(EliminateSoundType::Bomb, propPosition);
    // Read after the charge, so it is the grass at the moment of the blast that counts.
    const bool existGrass = propGrid->ExistGrass() || mixGrid->ExistGrass();
    manager->ShakeScreen(ScreenShakeArea::TwoExchangeReaction, true, false);
    const double blastTime = Time::Now();
    co_await SweepPage(grids, propGrid->Position(), existGrass, reactionIndex);
    if (manager->isSuperExchangeMode) {
        // Waits for what is left of the second since the blast: after a first wave of 0.4 seconds,
        // another 0.6.
        co_await Delay(kWaveGap - (Time::Now() - blastTime));
        // The second wave takes a new reaction index but goes over the same cells from the same
        // centre.
        co_await SweepPage(grids, propGrid->Position(), existGrass, ReactionCount());
    }

    // Reported before the effects linger, so the caller does not wait another two seconds for
    // them.
    onComplete();
    co_await Delay(kEffectLinger);
    ReleaseEffect(effect);
    ReleaseEffect(countPop);
    co_await NextFrame();
}

// With zero seconds the loop and its division are skipped, and the counter goes straight to the
// total.
Routine EliminateReact::ChargeRuinBall(float seconds, int totalCharge, Ref<Node> countPop) {
    ChargeCounter counter(countPop);
    for (float left = seconds; left > 0;) {
        left -= Time::Delta();
        const int charged = static_cast<int>((seconds - left) / seconds * static_cast<float>(totalCharge));
        // The last frame can take left below zero and charged past the total, hence the min. Half
        // a second into a charge of 2 seconds and 60 cells shows 15.
        if (charged > counter.Count()) counter.SetCount(std::min(charged, totalCharge));
        somethingFlying = true;
        isReactionForDynamicStrategy = true;
        co_await NextFrame();
    }
    counter.SetCount(totalCharge);
    counter.End();
}

// Each pass destroys the cells whose delay has run out, then lets time go on. The centre has delay
// 0 and goes in the first pass, and the pass in which no cell waits is the last.
Routine EliminateReact::SweepPage(GridTable grids, Vec3 centerPosition, bool existGrass, int reactionIndex) {
    RuinWave wave = RuinItemsAndDelay(grids, centerPosition);
    float ruinDelay = 0;
    for (bool someCellWaits = true; someCellWaits;) {
        someCellWaits = RuinItemsDestroy(grids, wave, ruinDelay, existGrass, reactionIndex);
        ruinDelay += Time::Delta();
        somethingFlying = true;
        isReactionForDynamicStrategy = true;
        co_await NextFrame();
    }
    RuinGridDestroy();
}

EliminateReact::RuinWave EliminateReact::RuinItemsAndDelay(const GridTable& grids, Vec3 centerPosition) {
    RuinWave wave;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (!grid) continue;
        wave.ruinDelays[cell.h][cell.w] = kWaveSecondsPerUnit * glm::distance(grid->Position(), centerPosition);
        const Ref<EliminateItem> item = grid->GetMatchItem();
        // Pieces that are already locked are not recorded, so the wave later releases only the
        // locks it set itself.
        if (!item || item->IsItemLocked()) continue;
        item->LockItem();
        wave.lockedItems[cell.h][cell.w] = item;
    }
    return wave;
}

// Returns whether any cell is still to be reached, which keeps SweepPage going.
bool EliminateReact::RuinItemsDestroy(const GridTable& grids, RuinWave& wave, float ruinDelay, bool existGrass,
                                      int reactionIndex) {
    bool someCellWaits = false;
    FlyList flights;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (!grid) continue;
        if (At(wave.ruinDelays, cell) > ruinDelay) {
            // The map marks cells already dealt with, because later passes meet them again with
            // their delay still run out.
            someCellWaits = true;
        } else if (!std::exchange(wave.alreadyDestroyedMap[cell.h][cell.w], true)) {
            // The wave's own lock comes off before RuinOneGrid handles the piece.
            if (const Ref<EliminateItem> locked = At(wave.lockedItems, cell)) locked->UnLockItem();
            RuinOneGrid(grid, existGrass, reactionIndex, flights);
        }
    }
    if (!flights.empty()) TargetFlyReaction(flights, false);
    return someCellWaits;
}

// Special pieces in the cell are set off, and others are destroyed with their flights gathered for
// the caller. A dye bag is left out of the loop because it has its own reaction below, and only
// when exposed and unlocked.
void EliminateReact::RuinOneGrid(Ref<EliminateGrid> grid, bool existGrass, int reactionIndex, FlyList& flights) {
    const EliminateGrid::ItemList reached = grid->TryPropDestroy(ItemType::Exchange);
    if (!reached.empty()) SpreadGrassIf(existGrass, grid);
    for (const Ref<EliminateItem>& item : reached) {
        const EliminateReactInfo react = manager->Combine(item, nullptr);
        if (react.reactType != EliminateReactType::none) {
            Start(DelayPropReaction(kNoDelay, react, false, false, kNoReactionIndex));
        } else if (item->GetItemType() != ItemType::DyeBag) {
            PropDestroyItem(item, ItemType::Exchange, -1, &flights, reactionIndex);
        }
    }
    if (const Ref<EliminateItem> bag = ExposedDyeBag(grid); bag && !bag->IsItemLocked()) {
        ReactionDyeItem(bag, reactionIndex);
    }
    // Runs even if nothing in the cell was reached.
    grid->RemoveClapBoard(Bind([this](Ref<Node> wall) { OnOneClapboardDestroyed(wall); }));
}

// Called once the wave has passed, for every position in kAllCells, holes included.
void EliminateReact::RuinGridDestroy() {
    for (const Cell cell : kAllCells) OnGridDestroy(cell);
}

}  // namespace core
