/*
 * Runs the tween of two pieces that trade places, or of one that slides onto the other, and starts
 * the reactions of a move that sets off a prop and a match together. Switch chooses the effects
 * and starts SwitchTween, a coroutine that moves only the nodes, through two Swappers, and leaves
 * the rest to onComplete. Pieces can die between frames, so whatever is needed after a wait is
 * kept through PieceHandle and asked for again.
 */
#include "core/controller/move.h"
#include "core/presentation/particle.h"
#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

bool IsLine(ItemType type) {
    return type == ItemType::Horizon || type == ItemType::Vertical;
}

std::string_view SwitchEffect(Cell step) {
    if (step == StepOf(EliminateDirection::Up)) return PARTICLE_SWITCH_UP;
    if (step == StepOf(EliminateDirection::Down)) return PARTICLE_SWITCH_DOWN;
    if (step == StepOf(EliminateDirection::Left)) return PARTICLE_SWITCH_LEFT;
    if (step == StepOf(EliminateDirection::Right)) return PARTICLE_SWITCH_RIGHT;
    return {};
}

/// One of the two pieces of a swap, and the cell that it starts from. One that dies on the way, or that a belt
/// carries off its cell, is left alone from then on.
class Swapper {
public:
    explicit Swapper(Ref<EliminateGrid> grid) : grid(grid), piece(grid->GetMatchItem()), wasAlive(IsAlive()) {}

    // A cell that was empty from the start does not count as a death, so it does not cancel the
    // swap.
    bool DiedOnTheWay() const { return wasAlive && !IsAlive(); }
    /// A belt that steps while the swap runs takes the piece to its next cell.
    bool WasCarriedOff() const { return IsAlive() && grid->GetMatchItem() != piece.Alive(); }

    // Unlike MoveTo, this still reaches a piece that a belt has carried off, so the flag raised at
    // the start is lowered wherever the piece is now.
    void SetSwitching(bool isSwitching) const {
        if (IsAlive()) piece.Alive()->SetSwitching(isSwitching);
    }

    void MoveTo(Vec3 position) const {
        if (IsAlive() && !WasCarriedOff()) piece.Alive()->GetNode()->SetPosition(position);
    }

private:
    bool IsAlive() const { return static_cast<bool>(piece.Alive()); }

    Ref<EliminateGrid> grid;
    PieceHandle piece;
    // Must stay declared below piece: its initialiser calls IsAlive, which reads piece.
    bool wasAlive;
};

}  // namespace

void EliminateReact::Switch(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG, bool isUniDirection, float delay,
                            bool isSwitchBack, Callback onComplete) {
    bool areBombs = false;
    if (isUniDirection && !isSwitchBack) {
        const Ref<EliminateItem> moving = fromG->GetMatchItem();
        const Ref<EliminateItem> resting = toG->GetMatchItem();
        if (!moving || !resting || moving->EnableMatch()) return;

        const ItemType from = moving->GetItemType();
        const ItemType to = resting->GetItemType();
        // Horizon onto Bomb and Bomb onto Vertical both qualify, two lines do not. No tween
        // starts, so onComplete is called at once.
        if ((IsLine(from) && to == ItemType::Bomb) || (from == ItemType::Bomb && IsLine(to))) {
            // The effect shows the two pieces meeting, so they need not move.
            if (const auto effect = ShowBaseParticle(PARTICLE_LINE_BOMB, toG->Position())) {
                effect->LineBombRotate(fromG, toG);
            }
            onComplete();
            return;
        }
        areBombs = from == ItemType::Bomb && to == ItemType::Bomb;
        if (areBombs) {
            manager->ShakeScreen(ScreenShakeArea::TwoBombReaction, false, true);
        } else {
            moving->Upper();
        }
    }
    Start(SwitchTween(fromG, toG, isUniDirection, delay, isSwitchBack, std::move(onComplete)));
    if (areBombs) ShowBaseParticle(PARTICLE_BOMB_BOMB, toG->Position());
}

// The parameters are taken by value because the coroutine keeps its own copies across waits;
// references into Switch would dangle once it returns.
Routine EliminateReact::SwitchTween(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG, bool isUniDirection, float delay,
                                    bool isSwitchBack, Callback onComplete) {
    // Built before the delay, so that a piece lost during the delay also counts as lost.
    const Swapper moving(fromG);
    const Swapper other(toG);
    co_await BusyFor(delay, &EliminateReact::switching);

    const Vec3 fromPos = fromG->Position();
    const Vec3 toPos = toG->Position();
    if (!isUniDirection && !isSwitchBack) {
        ShowBaseParticle(SwitchEffect(CellOf(toG) - CellOf(fromG)), (fromPos + toPos) * 0.5f);
    }

    moving.SetSwitching(true);
    other.SetSwitching(true);
    const float speed = Config().switchSpeed;
    // With switchSpeed 4 and frames of 0.1 s the rate goes 0.4, 0.8 and then 1.2, which ends the
    // loop. The curve is not evaluated at 1; the exact end position is set below, also when a long
    // first frame skips the loop.
    for (float rate = Time::Delta() * speed; rate < 1;) {
        const Vec3 travelled = (toPos - fromPos) * manager->mover->switchCurve.Evaluate(rate);
        moving.MoveTo(fromPos + travelled);
        if (!isUniDirection) other.MoveTo(toPos - travelled);
        rate += Time::Delta() * speed;
        switching = true;
        co_await NextFrame();
    }

    switching = true;
    moving.SetSwitching(false);
    other.SetSwitching(false);
    // Without both pieces in their cells there is nothing to exchange: what is left goes back where it was.
    if (moving.DiedOnTheWay() || other.DiedOnTheWay() || moving.WasCarriedOff() || other.WasCarriedOff()) {
        // MoveTo ignores a dead or carried-off piece, so only one still in its cell returns, and
        // onComplete is not called.
        moving.MoveTo(fromPos);
        other.MoveTo(toPos);
    } else {
        moving.MoveTo(toPos);
        if (!isUniDirection) other.MoveTo(fromPos);
        onComplete();
    }
    co_await NextFrame();
}

void EliminateReact::SyntheticAndPropReactions(const EliminateReactInfo& propReact,
                                               const EliminateReactInfo& syntheticReact) {
    const Callback onMoveComplete = Bind([this] { manager->OnInteractionReactionComplete(); });
    // A busy prop leaves only the match to run, so the match gets onMoveComplete; otherwise the
    // prop's reaction gets it. This path also skips the lock, the score and the strategy flag.
    if (propReact.propItem->IsItemBusy()) {
        DelaySyntheticReaction(syntheticReact, onMoveComplete);
        return;
    }

    propReact.propItem->LockItem();
    if (propReact.reactType == EliminateReactType::exchangeBall) {
        SetExchangeTypesTaken(propReact, true);
        Start(ExchangeBallReaction(propReact, DeferredMatch(syntheticReact), onMoveComplete));
    } else {
        DelaySyntheticReaction(syntheticReact);
        FireProp(propReact, false, kNoReactionIndex, onMoveComplete);
    }
    manager->score.CountReactionScore(propReact.reactType, true);
    isReactionForDynamicStrategy = true;
}

// Keeps handles beside the copied record, because pieces may die before the callback runs. The
// list is rebuilt at that moment: of three pieces with one gone, two are passed on, and with none
// left nothing starts.
Callback EliminateReact::DeferredMatch(const EliminateReactInfo& react) {
    const List<PieceHandle> pieces(react.matchItems.begin(), react.matchItems.end());
    return Bind([this, match = react, pieces]() mutable {
        match.matchItems.clear();
        for (const PieceHandle& piece : pieces) {
            if (piece.Alive()) match.matchItems.push_back(piece.Alive());
        }
        if (!match.matchItems.empty()) DelaySyntheticReaction(match);
    });
}

}  // namespace core
