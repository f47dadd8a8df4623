// The colour ball, alone or with a missile, a line or a bomb.

#include "core/rules/random_pick.h"
#include "core/rules/reactions/charge_counter.h"
#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

// Runs a colour ball from its first shot to the end of what it sets off. ExchangeBallReaction
// keeps an ExchangeBall alive while Run opens, shoots, waits for the shots to land and then goes
// on to ClearAll or SetOffAll. The shots are routines of their own that overlap; they meet Run in
// shineCount, which tells how many are still under way, and in shineItems, which gathers the
// pieces they have marked. During the shooting and the waits, somethingFlying is raised again
// frame by frame.
constexpr float kShineTimeGap = 0.06f;
constexpr float kShineGapMinFactor = 0.9f;
constexpr float kShineGapMaxFactor = 1.1f;
/// How long a shot's effect stays after it has landed, and the afterglow after the ball has gone.
constexpr float kShotLinger = 3;
constexpr float kAfterglowSeconds = 1;
constexpr float kFadeSpeed = 3.6f;
/// The lock that lets go of the ball's cell.
constexpr float kReleaseLock = 0.02f;
/// In super mode a bomb that the ball made goes off a second time this much later.
constexpr float kSecondBlastDelay = 0.5f;
/// The longest wait for the special pieces that the ball made.
constexpr float kMaxWaitTime = 50;

constexpr std::string_view kShotEffects[] = {PARTICLE_EXCHANGE_SHOOT1, PARTICLE_EXCHANGE_SHOOT2,
                                             PARTICLE_EXCHANGE_SHOOT3, PARTICLE_EXCHANGE_SHOOT4,
                                             PARTICLE_EXCHANGE_SHOOT5, PARTICLE_EXCHANGE_SHOOT1};
// Indexed by ColourIndexOf, so the order of the entries has to follow the colour indices.
constexpr std::string_view kHitEndEffects[] = {PARTICLE_EXCHANGE_HIT_END1, PARTICLE_EXCHANGE_HIT_END2,
                                               PARTICLE_EXCHANGE_HIT_END3, PARTICLE_EXCHANGE_HIT_END4,
                                               PARTICLE_EXCHANGE_HIT_END5, PARTICLE_EXCHANGE_HIT_END6};

std::string_view ShotEffect(ItemType type) {
    return kShotEffects[IsMatchItemType(type) ? ColourIndexOf(type) : 0];
}

ItemType PropMadeBy(EliminateReactType reactType) {
    if (reactType == EliminateReactType::missleBall) return ItemType::Missle;
    if (reactType == EliminateReactType::bombBall) return ItemType::Bomb;
    // Drawn anew for each piece, so one ball can leave a mix of rows and columns.
    return Random::Range(0, 2) == 0 ? ItemType::Horizon : ItemType::Vertical;
}

}  // namespace

/// One colour ball at work. It shoots at every piece of its colours in turn. When the last shot has landed it clears
/// them all together or, if they were turned into special pieces, sets those off.
class EliminateReact::ExchangeBall : public std::enable_shared_from_this<ExchangeBall> {
public:
    ExchangeBall(EliminateReact& react, EliminateReactInfo info)
        : react(react), manager(react.manager), info(std::move(info)) {}

    Routine Run(Callback onShineComplete) {
        Open();
        co_await ShootAll();
        // The shots have to land first, because ClearAll and SetOffAll go through shineItems as it
        // stands and would miss a piece marked later.
        while (shineCount > 0) {
            HoldBoard();
            co_await NextFrame();
        }
        EndShooting();
        onShineComplete();

        if (info.reactType == EliminateReactType::exchangeBall) {
            ClearAll();
        } else {
            co_await SetOffAll();
        }
    }

private:
    /// A piece that a shot has marked, or the special piece that took its place.
    struct Shining {
        PieceHandle piece;
        Ref<Node> glow;
        FlyList flights;  ///< Of the piece that was replaced; they leave when its successor goes off.
    };

    // Shooting

    void Open() {
        const Ref<EliminateItem> ball = info.propItem;
        react.isReactionForDynamicStrategy = true;
        manager->PlaySound(EliminateSoundType::Exhange, ball->Position());

        reactionIndex = react.ReactionCount();
        exchangeGrid = ball->parentGrid;
        ball->UnLockItem();
        // Remembered until EndShooting, which adds the bonus coins only if the ball was destroyed.
        ballDestroyed = react.DestroyPropItem(ball, reactionIndex, true, kHitDelay);

        exchangeSelf = react.PlaceEffect(PARTICLE_EXCHANGE, exchangeGrid->Position());
        react.ShowSuperForm(exchangeSelf, "setout", "setout_super");
        manager->ShakeScreen(ScreenShakeArea::ExchangeReaction, true, true);
        // Read once from the ball's own cell. Cells that are cleared or changed later spread grass
        // if it is set.
        existGrass = exchangeGrid->ExistGrass();
        exchangeGrid->FallLockCountDown(kUntilReleased);

        // With nothing to shoot there is nothing to count, so no pop is placed and charge stays as
        // it was constructed.
        if (manager->enableExchangeChargeCountPop && (!Candidates(0).empty() || !Candidates(1).empty())) {
            charge = ChargeCounter(react.PlaceEffect(PARTICLE_EXCHANGE_POP, exchangeGrid->Position()));
        }
    }

    void HoldBoard() {
        exchangeGrid->FallLockCountDown(kUntilReleased);
        react.somethingFlying = true;
    }

    // Looks over the board afresh at each call, because pieces fall, change or vanish between
    // shots. Cells already picked are left out, and without a board the list is empty.
    List<Ref<EliminateItem>> Candidates(int typeIndex) const {
        List<Ref<EliminateItem>> candidates;
        const GridTable* grids = manager->GetCurrentGrids();
        if (!grids) return candidates;
        for (const Cell cell : kAllCells) {
            const Ref<EliminateGrid> grid = At(isExchangeShoot, cell) ? nullptr : At(*grids, cell);
            if (!grid) continue;
            if (const auto item = grid->TryExchangeShine(info.exchangeTypes[typeIndex])) candidates.push_back(item);
        }
        return candidates;
    }

    // Null means that the colour has run out, which ends the loop in ShootColour.
    Ref<EliminateItem> Pick(int typeIndex) const {
        const List<Ref<EliminateItem>> candidates = Candidates(typeIndex);
        return candidates.empty() ? nullptr : PickAtRandom(candidates);
    }

    Routine ShootAll() {
        co_await ShootColour(0, Pick(0));
        if (info.exchangeTypes[1] == ItemType::None) co_return;
        // The first piece of the second colour is chosen before the pause, and shot after it.
        const PieceHandle first = Pick(1);
        // Kept apart from the handle, because after the pause an empty handle could also mean that
        // the chosen piece has died. If there was none to begin with, the second colour is
        // skipped; if it died, another is picked.
        const bool hasFirst = static_cast<bool>(first.Alive());
        co_await react.BusyFor(Config().exchangeBallTwoTypeGap, &EliminateReact::somethingFlying);
        if (!hasFirst) co_return;
        co_await ShootColour(1, first.Alive() ? first.Alive() : Pick(1));
    }

    /// Shoots `item` first, then the rest of the colour.
    Routine ShootColour(int typeIndex, Ref<EliminateItem> item) {
        for (; item; item = Pick(typeIndex)) {
            ++pickCounts[typeIndex];
            isExchangeShoot[item->parentGrid->hIndex][item->parentGrid->wIndex] = true;
            react.isReactionForDynamicStrategy = true;
            if (item->IsFalling()) {
                react.somethingFlying = true;
                co_await NextFrame();
                continue;
            }

            item->ExchangeShine();
            // Raised before the shot starts, so that Run cannot find a count of 0 while this one
            // is still to come.
            ++shineCount;
            react.Start(Shoot(shared_from_this(), item));
            // Spaces the shots by 0.054 to 0.066 seconds, which is 0.06 times a factor from 0.9 to
            // 1.1, rounded to frames. The flight itself is not waited for, so several shots can be
            // in the air.
            for (float left = kShineTimeGap * Random::Range(kShineGapMinFactor, kShineGapMaxFactor);
                 left > kTimeSlack;) {
                left -= Time::Delta();
                HoldBoard();
                co_await NextFrame();
            }
            manager->AddExchangeChargeCount(1);
            charge.SetCount(charge.Count() + 1);
        }
    }

    /// Takes the ball by `shared_ptr`, because a shot's effect outlasts the reaction.
    static Routine Shoot(std::shared_ptr<ExchangeBall> ball, Ref<EliminateItem> item) {
        EliminateReact& react = ball->react;
        const PieceHandle piece(item);
        const Vec3 start = ball->exchangeGrid->Position();
        const Vec3 end = item->parentGrid->Position();
        react.manager->PlaySound(EliminateSoundType::ExchangeShoot, start);
        const Ref<Node> shot = react.PlaceEffect(ShotEffect(item->GetItemType()), start);
        react.ShowSuperForm(shot, "normal", "super");

        for (float lineRate = 0; lineRate < 1;) {
            // The rate is a share of the way, so the distance does not matter: at a speed of 2,
            // near and far shots both take about half a second.
            lineRate += Time::Delta() * Config().exchangeBallShootSpeed;
            if (shot) shot->SetPosition(engine::Lerp(start, end, std::min(lineRate, 1.0f)));
            react.somethingFlying = true;
            react.isReactionForDynamicStrategy = true;
            co_await NextFrame();
        }
        // There is no pause between this and OnShotLanded, so when Run sees 0 the last piece has
        // been dealt with as well.
        --ball->shineCount;
        react.manager->ShakeScreen(ScreenShakeArea::ExchangeHit, true, true);
        if (piece.Alive()) ball->OnShotLanded(item);

        co_await Delay(kShotLinger);
        react.ReleaseEffect(shot);
        co_await NextFrame();
    }

    void OnShotLanded(Ref<EliminateItem> item) {
        const Ref<EliminateGrid> grid = item->parentGrid;
        item->ExchangeShineOver();
        // A cover takes the hit in place of the piece beneath it, which gets no mark from this
        // shot.
        if (const Ref<EliminateItem> cover = grid->GetTopCoverItem()) return HitCover(cover);
        // The type is checked again on landing, because the piece may no longer have the colour
        // for which it was picked.
        if (grid->EnableInDisableOut() || std::ranges::count(info.exchangeTypes, item->GetItemType()) == 0) return;

        if (info.reactType != EliminateReactType::exchangeBall) {
            TurnIntoProp(item);
        } else if (item->ExchangeShine()) {
            item->PlayExchangeShineHitAnimation();
            shineItems.push_back({item, Glow(item->Position()), {}});
        }
    }

    void HitCover(Ref<EliminateItem> cover) {
        // Taken before ExchangeDestroy, which needs counts from it. If the cover does not give
        // way, nothing is credited, shown or played.
        const Worth worth = react.Appraise(cover);
        if (!cover->ExchangeDestroy(worth.counts, reactionIndex)) return;
        if (react.Credit(worth, nullptr)) react.ShowDestroyEffect(worth);
        react.PlayDestroySound(worth);
        worth.grid->ShowGridEffect();
    }

    void TurnIntoProp(Ref<EliminateItem> item) {
        // The cell and the position are noted first, because the item is destroyed before its
        // successor and the glow are placed.
        const Ref<EliminateGrid> grid = item->parentGrid;
        const Vec3 position = item->Position();
        const ItemType type = PropMadeBy(info.reactType);
        const Ref<EliminateItem> prop = EliminateItem::Take(manager, type);
        react.CountAndShowSyntheticPop(type, grid->Position());

        FlyList flights;
        // The occupant of the layer can be the item itself. If the first destruction below
        // finishes it, the handle comes back empty and the second one is skipped, so it is not
        // credited twice.
        const PieceHandle occupant(grid->GetItemInLayer(item->layer));
        item->SetPop(true);
        react.ForceDestroyAndCredit(item, reactionIndex, &flights);
        if (occupant.Alive()) react.ForceDestroyAndCredit(occupant.Alive(), reactionIndex, &flights);

        grid->ReplaceItem(prop, true, false, true);
        prop->PlayExchangeShineHitAnimation();
        prop->ExchangeShine();
        shineItems.push_back({prop, Glow(position), std::move(flights)});
        if (existGrass) grid->SpreadGrass();
    }

    Ref<Node> Glow(Vec3 position) {
        return react.IsLowPerformance() ? nullptr : react.PlaceEffect(PARTICLE_EXCHANGE_HIT, position);
    }

    void EndShooting() {
        exchangeGrid->FallLockCountDown(kReleaseLock);
        manager->CheckFresh();
        if (ballDestroyed) react.AddBonusCountAfterPropReact(kGreaterPropCoins, exchangeGrid->Position());
        react.Start(DelayHideExchangeSelfEffect(shared_from_this()));
    }

    static Routine DelayHideExchangeSelfEffect(std::shared_ptr<ExchangeBall> ball) {
        EliminateReact& react = ball->react;
        const Ref<Node> self = ball->exchangeSelf;
        const Vec3 position = ball->exchangeGrid->Position();
        react.manager->PlaySound(EliminateSoundType::ExhangeFade, position);
        react.manager->StopSound(EliminateSoundType::Exhange);
        ball->charge.End();

        List<Vec3> scales;
        // The sizes are noted before the shrinking, because each step scales from the original: at
        // a rate of 0.5 a child of scale 2 is set to 1, whatever it was a frame earlier.
        for (int i = 0; self && i < self->ChildCount(); ++i) scales.push_back(self->Child(i)->LocalScale());
        const auto scaleTo = [&](float rate) {
            for (int i = 0; self && i < scales.Count(); ++i) self->Child(i)->SetLocalScale(scales[i] * rate);
        };
        const Ref<Node> afterglow = react.PlaceEffect(PARTICLE_EXCHANGE_END_LIGHT, position);
        // Falls by 3.6 a second, so the fade takes about 0.28 seconds.
        for (float rate = 1; rate > 0;) {
            scaleTo(rate);
            rate -= kFadeSpeed * Time::Delta();
            react.somethingFlying = true;
            co_await NextFrame();
        }
        react.ReleaseEffect(self);
        // Undoes the shrinking once the effect is released, so that its children do not keep their
        // last small scale.
        scaleTo(1);

        co_await react.BusyFor(kAfterglowSeconds, &EliminateReact::somethingFlying);
        react.ReleaseEffect(afterglow);
        react.ReleaseEffect(ball->charge.Effect());
    }

    // Clearing the marked pieces

    void ClearAll() {
        // One list for each colour, because DestroyInfluenceItems is called with the colour that
        // was cleared. A piece that is not of the first colour goes into the second list.
        Array<List<Ref<EliminateGrid>>, 2> cleared{};
        FlyList flights;
        for (const Shining& shining : shineItems) {
            const Ref<EliminateItem> item = shining.piece.Alive();
            if (!item) continue;
            const Ref<EliminateGrid> grid = item->parentGrid;
            const ItemType colour = item->GetItemType();
            if (Clear(item, flights)) cleared[colour == info.exchangeTypes[0] ? 0 : 1].push_back(grid);
            if (!react.IsLowPerformance() && IsMatchItemType(colour)) {
                react.ShowBaseParticle(kHitEndEffects[ColourIndexOf(colour)], grid->Position());
            }
        }

        // Goes through the marks again, because the loop above skips a piece that has died, and
        // its glow would otherwise stay.
        for (const Shining& shining : shineItems) react.ReleaseEffect(shining.glow);
        react.TargetFlyReaction(flights, false);
        for (int i = 0; i < cleared.Count(); ++i) {
            if (cleared[i].empty()) continue;
            react.DestroyInfluenceItems(cleared[i], info.reactType, Config().itemDestroyLockGridFall,
                                        info.exchangeTypes[i]);
        }
        ShowPops({cleared[0].Count(), cleared[1].Count()});
    }

    bool Clear(Ref<EliminateItem> item, FlyList& flights) {
        item->ExchangeShineOver();
        const Worth worth = react.Appraise(item);
        // On false the cell stays out of the cleared list, so it affects no neighbours and is
        // missing from the count in the pop.
        if (!item->ExchangeDestroy(worth.counts, reactionIndex)) return false;

        if (react.Credit(worth, &flights)) react.ShowDestroyEffect(worth);
        react.HitSheltered(worth, false, reactionIndex);
        react.CheckBabyTarget(item, worth.itemType, item->Position(), kHitDelay);
        react.OnGridDestroy(CellOf(worth.grid));
        if (existGrass) worth.grid->SpreadGrass();
        worth.grid->ShowGridEffect();
        worth.grid->FallLockCountDown(Config().itemDestroyLockGridFall);
        item->SetPop(true);
        return true;
    }

    void ShowPops(const Array<int, 2>& counts) {
        for (int i = 0; i < counts.Count(); ++i) {
            react.ShowCollectPop(info.exchangeTypes[i], counts[i], exchangeGrid->Position());
        }
    }

    // Setting off the special pieces

    Routine SetOffAll() {
        const bool areBombs = info.reactType == EliminateReactType::bombBall;
        const float gap = areBombs ? Config().exchangeBallBombTriggerGap : kShineTimeGap;
        // Drawn before the pieces go off. The extra blasts of super mode share this index, while
        // the regular ones run under that of the ball.
        const int secondReactionIndex = react.ReactionCount();
        if (areBombs) manager->ShakeScreen(ScreenShakeArea::BombExchangeReaction, true, true);
        ShowPops(pickCounts);

        for (int i = 0; i < shineItems.Count(); ++i) {
            if (i > 0) co_await react.BusyFor(gap, &EliminateReact::somethingFlying);
            if (const Ref<EliminateItem> prop = shineItems[i].piece.Alive()) SetOff(prop, secondReactionIndex);
            react.ReleaseEffect(shineItems[i].glow);
            // The flights leave even if the new piece has gone in the meantime, since they belong
            // to the pieces it replaced and those still have to reach their goals.
            for (const FlyInfo& flight : shineItems[i].flights) Send(flight);
        }
        // Ends when the pieces set off have reported, or after 50 seconds, so that one missing
        // report cannot hold up the reaction for ever.
        for (float left = kMaxWaitTime; completeLeft > 0 && left > 0;) {
            left -= Time::Delta();
            react.somethingFlying = true;
            co_await NextFrame();
        }
    }

    void SetOff(Ref<EliminateItem> prop, int secondReactionIndex) {
        prop->ExchangeShineOver();
        const EliminateReactInfo own = manager->Combine(prop, nullptr);
        // Left before the count goes up, because a piece that has no reaction is not started and
        // would never report.
        if (own.reactType == EliminateReactType::none) return;

        const Ref<EliminateGrid> grid = prop->parentGrid;
        const bool goesOffTwice = manager->isSuperExchangeMode && own.reactType == EliminateReactType::bomb;
        // Raised before Start, so that a report that comes back at once finds its piece already
        // counted.
        ++completeLeft;
        prop->ExchangeShine();
        react.Start(react.DelayPropReaction(goesOffTwice ? kSecondBlastDelay : kNoDelay, own, true, false,
                                            reactionIndex,
                                            react.Bind([ball = shared_from_this()] { --ball->completeLeft; })));
        // This blast goes off from the cell at once, while the piece itself is fired by
        // DelayPropReaction 0.5 seconds later. It is given no callback, so completeLeft drops once
        // for the two blasts.
        if (goesOffTwice) {
            react.BombReaction(grid->hIndex, grid->wIndex, grid->Position(), false, existGrass, secondReactionIndex,
                               {});
        }
        react.OnGridDestroy(CellOf(grid));
    }

    void Send(const FlyInfo& flight) {
        // The collector is looked up at the moment of sending, because the flight was held back
        // and the collectors may have changed since the piece was credited.
        if (const Ref<EliminateItem> collector = react.GetTypeCollector(flight.targetType)) {
            react.CollectFlyReaction(flight, collector);
        } else {
            react.TargetFlyReaction({flight}, false);
        }
    }

    EliminateReact& react;  ///< It owns every routine and callback that holds this ball.
    Ref<EliminateManager> manager;
    EliminateReactInfo info;

    Ref<EliminateGrid> exchangeGrid;
    Ref<Node> exchangeSelf;
    ChargeCounter charge;
    int reactionIndex = kNoReactionIndex;
    bool ballDestroyed = false;
    bool existGrass = false;

    Board<bool> isExchangeShoot{};  ///< No cell is picked twice.
    Array<int, 2> pickCounts{};     ///< For each of the two colours.
    int shineCount = 0;             ///< Shots in the air.
    List<Shining> shineItems;       ///< In the order of landing.
    int completeLeft = 0;           ///< Special pieces set off and not yet done.
};

Routine EliminateReact::ExchangeBallReaction(EliminateReactInfo reactInfo, Callback onShineComplete,
                                             Callback onComplete) {
    // Held by this routine, so the ball lives at least until Run is over. Shots and the fading
    // effect hold it longer through pointers of their own.
    const auto ball = std::make_shared<ExchangeBall>(*this, reactInfo);
    co_await ball->Run(onShineComplete);
    // Frees the colours that DelayPropReaction marked as taken, before the caller hears that the
    // ball is done.
    SetExchangeTypesTaken(reactInfo, false);
    onComplete();
}

}  // namespace core
