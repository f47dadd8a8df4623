// Sets special pieces off, whoever asks for it.

#include "core/rules/line_bomb.h"
#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

// Waits for, arms and fires special pieces, and reports each as done through its completion
// callback. PropReactions starts one DelayPropReaction for each piece that can go off; that
// routine passes through WaitToFire and ArmProp and then hands over to LineBombReaction or
// FireProp. A piece that fails to fire has to report too, because a group waits on a shared count.
// Colours that a ball is after are marked as taken before the wait and have to be freed whether it
// fires or not.
constexpr float kRuinBallChargeSeconds = 3.4f;
constexpr float kLineBombChargeSeconds = 0.56f;
constexpr int kLineBombLines = 6;

bool TakesColours(EliminateReactType type) {
    return type == EliminateReactType::exchangeBall || type == EliminateReactType::missleBall ||
           type == EliminateReactType::lineBall || type == EliminateReactType::bombBall;
}

}  // namespace

void EliminateReact::PropReactions(const List<EliminateReactInfo>& reacts, float stagger, Callback onComplete) {
    // Settled ahead, because the first to fire may set off or destroy the others.
    List<bool> canFire;
    for (const EliminateReactInfo& react : reacts) {
        canFire.push_back(react.propItem && react.propItem->CanDestroy(ItemType::All));
    }
    const int count = static_cast<int>(std::ranges::count(canFire, true));
    if (count == 0) onComplete();

    // Counts just the pieces that passed the check. With 3 of 5 able to fire, onComplete runs
    // after the third report; counting all 5 would leave it waiting for ever.
    const Callback onOneComplete = count > 0 ? AfterAll(count, std::move(onComplete)) : nullptr;
    for (int i = 0; i < reacts.Count(); ++i) {
        const float delay = stagger > 0 ? Random::Range(0.0f, stagger) : kNoDelay;
        if (canFire[i]) Start(DelayPropReaction(delay, reacts[i], false, false, kNoReactionIndex, onOneComplete));
    }
}

Routine EliminateReact::DelayPropReaction(float delay, EliminateReactInfo react, bool isExchangeReact,
                                          bool isStepToProp, int reactionIndex, Callback onComplete) {
    SetExchangeTypesTaken(react, true);
    // The piece may be destroyed during the wait, so it is held through a handle and asked for
    // again afterwards.
    const PieceHandle prop(react.propItem);
    if (delay > 0) co_await WaitToFire(prop, delay);
    if (!prop.Alive() || !ArmProp(react)) {
        // A ball that does not fire frees its colours here. One that does keeps them until the end
        // of ExchangeBallReaction.
        SetExchangeTypesTaken(react, false);
        onComplete();
        co_return;
    }

    if (react.reactType != EliminateReactType::exchangeBall) DestroyMixPropItem(react.mixItem);
    if (react.reactType == EliminateReactType::lineBomb) {
        co_await LineBombReaction(react, onComplete);
    } else {
        FireProp(react, isExchangeReact, reactionIndex, onComplete);
    }
    if (!isExchangeReact) manager->score.CountReactionScore(react.reactType, !isStepToProp);
}

Routine EliminateReact::WaitToFire(PieceHandle prop, float delay) {
    // A piece that is still falling is waited for even when the delay has run out, while a dead
    // one ends the wait at once.
    while (prop.Alive() && (delay > kTimeSlack || prop.Alive()->IsFalling())) {
        delay -= Time::Delta();
        isWinPropReact = true;
        somethingFlying = true;
        co_await NextFrame();
    }
}

bool EliminateReact::ArmProp(const EliminateReactInfo& react) {
    react.propItem->UnLockItem();
    react.propItem->ExchangeShineOver();
    // Asked again at the moment of firing, since the answer PropReactions got may have changed
    // during the wait.
    if (!react.propItem->CanDestroy(ItemType::All)) {
        somethingFlying = true;
        return false;
    }
    react.propItem->LockItem();
    if (react.mixItem) react.mixItem->UnLockItem();
    return !(manager->isWin && manager->isWinBonusTimeEnd);
}

void EliminateReact::FireProp(const EliminateReactInfo& react, bool isExchangeReact, int reactionIndex,
                              Callback onComplete) {
    using enum EliminateReactType;
    switch (react.reactType) {
        case missle:
        case horizonMissle:
        case verticalMissle:
        case bombMissle: MissleReaction(react, isExchangeReact, onComplete); break;
        case trippleMissle:
            TrippleMissleReaction(react, onComplete);
            manager->ShakeScreen(ScreenShakeArea::TrippleMissle, true, true);
            break;
        case horizon: HorizonReaction(react, onComplete); break;
        case vertical: VerticalReaction(react, onComplete); break;
        case cross: {
            // Read before HorizonReaction is given the piece, because the column still needs the
            // cell after the row has been set off.
            const Cell centre = CellOf(react.propItem->parentGrid);
            const Callback onLineComplete = AfterAll(2, onComplete);
            HorizonReaction(react, onLineComplete);
            VerticalReaction(centre.h, centre.w, true, false, onLineComplete);
            break;
        }
        case bomb: BombReaction(react, !isExchangeReact, false, reactionIndex, onComplete); break;
        case bigBomb: BombBombReaction(react, onComplete); break;
        case exchangeBall:
        case missleBall:
        case lineBall:
        case bombBall: Start(ExchangeBallReaction(react, {}, onComplete)); break;
        case ruinBall: Start(RuinBallReaction(react, kRuinBallChargeSeconds, onComplete)); break;
        // A type with no reaction here still reports, or the count of its group would never run
        // out.
        default: onComplete();
    }
}

Routine EliminateReact::LineBombReaction(EliminateReactInfo react, Callback onComplete) {
    // Settled before SpendProp uses up the piece. If both pieces sit in row 4, the rows are fired
    // first; with no mixItem, or one in another row, the columns are.
    const bool alongRow = react.mixItem && react.mixItem->parentGrid->hIndex == react.propItem->parentGrid->hIndex;
    const Ref<EliminateGrid> centre = SpendProp(react.propItem, ReactionCount(), kLesserPropCoins);
    manager->ShakeScreen(ScreenShakeArea::BombLineReaction, false, true);
    manager->PlaySound(EliminateSoundType::LineBomb, centre->Position());
    co_await Delay(kLineBombChargeSeconds);

    // The number has to match the fire calls below: three rows and three columns, at offsets 0, 1
    // and -1. With lines.h at 4, the rows are 4, 5 and 3.
    const Callback onLineComplete = AfterAll(kLineBombLines, onComplete);
    const GridTable* grids = manager->GetCurrentGrids();
    const Cell lines = grids ? LineBombCentre(*grids, CellOf(centre)) : CellOf(centre);
    const auto fire = [&](bool isRow, int offset, bool shouldPlaySound) {
        if (isRow) {
            HorizonReaction(lines.h + offset, centre->wIndex, shouldPlaySound, false, onLineComplete);
        } else {
            VerticalReaction(centre->hIndex, lines.w + offset, shouldPlaySound, false, onLineComplete);
        }
    };
    fire(alongRow, 0, false);
    fire(alongRow, 1, false);
    fire(alongRow, -1, false);
    fire(!alongRow, 1, true);
    fire(!alongRow, 0, false);
    fire(!alongRow, -1, false);
    manager->ShakeScreen(ScreenShakeArea::BombLineReaction, true, false);
}

void EliminateReact::SetExchangeTypesTaken(const EliminateReactInfo& react, bool isTaken) {
    if (!TakesColours(react.reactType)) return;
    for (const ItemType colour : react.exchangeTypes) manager->SetMatchTypeExchangeState(colour, isTaken);
}

}  // namespace core
