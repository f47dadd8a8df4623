/*
 * Moves and animates a piece on the board: birth, fall, sway, refused swap, tap and lightning. The
 * flags animating, falling and bornFallLock tell whether it is busy; Born and StartFall change
 * them, and OnBornLockDone, DisableAnimator and FinishFall bring them back to rest. Slides and
 * sways run as routines that advance once per frame. The sway works on the "wave" child and not on
 * the piece's own node, so it can run while the piece itself is being moved.
 */
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/spine.h"
#include "core/controller/manager.h"
#include "core/mechanisms/companions/panda.h"
#include "core/mechanisms/grass/grass_generator.h"
#include "core/mechanisms/magnet/magnet.h"
#include "core/mechanisms/milk/milk_conveyer.h"
#include "core/presentation/sorting_order.h"
#include "engine/animation/animator.h"
#include "engine/animation/skeleton.h"
#include "engine/render/sprite_renderer.h"

namespace core {

namespace {

// Added to the order recorded by Upper, not to the current one.
constexpr int kSwapRaise = 10;

// How far a swaying piece swings back past its place, and then forward again.
constexpr float kFirstRebound = 0.152f;
constexpr float kSecondRebound = 0.038f;
/// A piece that is already off its place gives way less.
constexpr float kSwayStiffness = 10;

/// `None` for an exact diagonal.
EliminateDirection MainDirection(Vec3 drag) {
    if (std::abs(drag.y) > std::abs(drag.x)) return drag.y > 0 ? EliminateDirection::Up : EliminateDirection::Down;
    if (std::abs(drag.x) > std::abs(drag.y)) return drag.x > 0 ? EliminateDirection::Right : EliminateDirection::Left;
    return EliminateDirection::None;
}

// Leaves a machine alone unless it shows its idle clip, so a tap cannot cut off a running
// animation.
void PlayIfIdle(Ref<engine::Animator> machine, std::string_view state) {
    if (EliminateAnimator::IsPlayClip(machine, EliminateAnimator::kIdleClip)) EliminateAnimator::Play(machine, state);
}

void ChangeState(Ref<engine::Animator> machine, std::string_view from, std::string_view to) {
    if (EliminateAnimator::IsPlayState(machine, from)) EliminateAnimator::Play(machine, to);
}

}  // namespace

void EliminateItem::Born(bool isPropBorn, bool shouldLock, bool isBonusTime) {
    // Without an animator no clip would ever end the locks, so none are taken.
    if (!animator) return;
    // Events of the clip end both locks.
    if (shouldLock) animating = bornFallLock = true;
    animator.Born(isPropBorn, isBonusTime);
}

// Ends only the lock on falling. animating is settled by DisableAnimator, which has to find
// bornFallLock cleared to let go of it.
void EliminateItem::OnBornLockDone() {
    bornFallLock = false;
    if (parentGrid) manager->CheckFall(false);
}

void EliminateItem::DisableAnimator() {
    // A tap on a walking train or its track, or a refused swap, ends in "idle" too: the walk still holds the train.
    animating = bornFallLock || train.walking;
    // The animator stays on while a birth, a fall or a death still needs it, even if animating has
    // just become false.
    if (!bornFallLock && !falling && !dying) animator.SetEnable(false);
}

void EliminateItem::StartFall(bool isSpawnFall) {
    falling = true;
    // From here on falling marks the piece as busy, and a clip cut off by the fall must not leave
    // animating set.
    animating = false;
    animator.StartFall(isSpawnFall);
    if (spineAnimator) spineAnimator->Fall();
}

void EliminateItem::FallTo(Ref<EliminateGrid> toG) {
    JustSetParentGrid(toG);
    if (panda) panda->StateChanged();
}

void EliminateItem::FinishFall() {
    // Cleared before the test below, so that a piece switched off in mid-fall does not stay marked
    // as falling.
    falling = false;
    if (!IsActive()) return;
    if (parentGrid) animator.FinishFall(parentGrid->direction);
    if (spineAnimator) spineAnimator->FallFinish();
    if (itemController) itemController->FinishFall();
}

void EliminateItem::SomeItemFallToSameGrid() {
    EliminateAnimator::Play(tileAnimator, "wave");
}

void EliminateItem::OnBelongedGridRemoveItem() {
    if (panda) panda->OnBelongedGridItemMoved();
}

// Takes about 1 / syntheticSpeed seconds, so a speed of 4 gives a quarter of a second. With
// shouldMove false the piece waits the same time in place, which keeps it in step with those that
// slide.
Routine EliminateItem::SlideIntoBirth(Vec3 target, bool shouldMove) {
    const Vec3 start = Position();
    for (float rate = 0; rate < 1; rate += Time::Delta() * EliminateMoveConfig::Instance().syntheticSpeed) {
        if (shouldMove) OwnNode().SetPosition(engine::Lerp(start, target, rate));
        co_await NextFrame();
    }
    // Put back before the piece is destroyed, as the renderer may serve again. An empty optional
    // compares as less than any number, so the test also covers an order that was never recorded.
    if (spriteRenderer && originShowSortingOrder > 0) spriteRenderer->sortingOrder = *originShowSortingOrder;
    DestroyItem(false);
}

// Starts from wherever an interrupted sway left the node, so a new push does not make it jump.
void EliminateItem::Wave(Vec3 influenceForce, float delay) {
    swaying.Stop();
    // Without a speed the sway would never end.
    if (!waveTransform || EliminateMoveConfig::Instance().waveSpeed <= 0) return;

    const Vec3 start = waveTransform->LocalPosition();
    // A piece at rest takes the full force, since the divisor is 1. One that is 0.1 off its place
    // gives way half as far: 10 * 0.1 + 1 = 2.
    const Vec3 pushed = start + influenceForce / (kSwayStiffness * glm::length(Vec2(start)) + 1);
    const Vec3 back = -kFirstRebound * engine::Normalized(start + pushed);
    const Vec3 forth = -kSecondRebound * engine::Normalized(back);
    // Every second point is a curve's end and the ones between are its controls. From rest with a
    // push of 0.4 along x, the ends are 0, 0.2, -0.076 and 0, and the controls 0.4, -0.152 and
    // 0.038. The last end is zero and not start, so the sway also brings a displaced piece home.
    swaying = Start(Sway({start, pushed, pushed * 0.5f, back, back * 0.5f, forth, Vec3{}}, delay));
}

/// Follows three quadratic curves, each ending where the next begins.
Routine EliminateItem::Sway(Array<Vec3, 7> points, float delay) {
    co_await Delay(delay);
    // Seven points give curves starting at 0, 2 and 4; the end of one is the start of the next.
    for (int first = 0; first + 2 < points.Count(); first += 2) {
        const Vec3 a = points[first];
        const Vec3 b = points[first + 1];
        const Vec3 c = points[first + 2];
        const float size = glm::distance(a, b) + glm::distance(b, c) + glm::distance(a, c);
        // A longer curve takes more time, (size + 1) / waveSpeed seconds. The 1 keeps the divisor
        // above zero when the three points coincide.
        const float speed = EliminateMoveConfig::Instance().waveSpeed / (size + 1);
        for (float t = 0; t < 1; t += Time::Delta() * speed) {
            // Blending the two blends by the same t gives the point on the quadratic curve; b
            // pulls the path towards itself but is not reached in general.
            waveTransform->SetLocalPosition(engine::Lerp(engine::Lerp(a, b, t), engine::Lerp(b, c, t), t));
            co_await NextFrame();
        }
    }
    // The loop stops before t = 1 is drawn, so the exact end has to be set here.
    waveTransform->SetLocalPosition(points[points.Count() - 1]);
}

void EliminateItem::ResetWaveTransform() {
    if (waveTransform) waveTransform->ResetLocalTransform();
}

// The row is weighted by kColumns, so among pieces with the same flags the row decides before the
// column. Unless a flag says ascending, a higher gridH or gridW gives a lower order.
void EliminateItem::SetSortingOrder(int gridH, int gridW) {
    if (sortingGroup) {
        const int column = isSortingOrderWAscending ? gridW : kColumns - gridW;
        const int row = isSortingOrderHAscending ? gridH : kRows - gridH;
        sortingGroup->sortingOrder = column + row * kColumns;
    }
    for (const Ref<EliminateSortingOrder>& part : sortingOrders) {
        if (part) part->SetSortingOrder(gridH, gridW);
    }
}

void EliminateItem::Upper() {
    const auto renderer = showGO ? showGO->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!renderer) return;
    // Recorded once, so repeated calls do not add up: an order of 5 becomes 15 and stays 15.
    if (!switchOriginShowSortingOrder) switchOriginShowSortingOrder = renderer->sortingOrder;
    renderer->sortingOrder = *switchOriginShowSortingOrder + kSwapRaise;
}

void EliminateItem::ResetSwitchShowSortingOrder() {
    // A recorded order means that Upper found a renderer on showGO. The record is kept for the
    // next swap.
    if (switchOriginShowSortingOrder)
        showGO->GetComponent<engine::SpriteRenderer>()->sortingOrder = *switchOriginShowSortingOrder;
}

// Gives the position, scale, angles and delay from which a collected piece starts its flight.
// Several types set their own delay and ignore the one passed in.
FlyStart EliminateItem::GetTargetFlyInfo(float delay, ItemType subType) const {
    const Vec3 position = Position();
    const Vec3 angle = OwnNode().EulerAngles();
    // Testing by range relies on the DogBox values following one another in ItemType.
    if (IsBetween(itemType, ItemType::DogBox1, ItemType::DogBox5)) return {position, Vec3(1), angle, delay};

    switch (itemType) {
        case ItemType::Collector: return {position, {2, 2, 1}, angle, delay};
        case ItemType::PiggyBank: return {position + Vec3(0, 2, 0), Vec3(1), angle, 0.6333333f};
        case ItemType::Popcorn: return {position + Vec3(0, 1, 0), Vec3(1), angle, 0.6333f};
        case ItemType::HardBottles: return {position, Vec3(2), angle, -1};
        case ItemType::Penguin: return {position, Vec3(2), angle, 0.1f};
        case ItemType::Icecream:
            // Scoops of a colour go from the front, so the last hidden one is the latest.
            for (int i = icecreamShowGOs.Count() - 1; i >= 0; --i) {
                const Ref<Node> scoop = icecreamShowGOs[i];
                if (icereamTypes[i] == subType && !scoop->ActiveSelf())
                    return {scoop->Position(), Vec3(1), angle, delay};
            }
            // No hidden scoop of this colour was found, so the flight starts from the piece
            // itself.
            return {position, Vec3(1), angle, delay};
        default: return {position, OwnNode().LocalScale(), angle, delay};
    }
}

// A drag that is exactly diagonal, or has no length, gives no direction and plays nothing.
// Otherwise the longer axis wins: (0.3, -0.8) counts as Down.
void EliminateItem::SwitchFailed(Vec3 startPosition, Vec3 endPosition) {
    const EliminateDirection direction = MainDirection(endPosition - startPosition);
    if (!enableSwitch || direction == EliminateDirection::None) return;
    animator.PlaySwitchFail(direction);
    PlayIfIdle(lifeAnimator, EliminateAnimator::SwitchFailState(direction));
}

void EliminateItem::Clicked() {
    animator.PlayClick();
    if (itemController) itemController->Clicked();
    PlayIfIdle(lifeAnimator, "click");
    if (collector.rocket) EliminateAnimator::Play(collector.rocket->GetComponent<engine::Animator>(), "shake");
    if (itemType == ItemType::FragstoneLeaf) RustleLeaves();
    if (grassGenerator) grassGenerator->Clicked();
    if (milkConveyer) milkConveyer->Shake();
}

/// Only the untouched pile of leaves moves.
void EliminateItem::RustleLeaves() {
    constexpr int kFullPile = 2;
    constexpr float kSecondRustleDelay = 0.967f;
    // Index 2 means three lives left; after the first hit this is null and the tap leaves the
    // leaves still.
    const Ref<Node> pile = lifeIndex == kFullPile ? Entry(lifeShowGOs, kFullPile) : nullptr;
    const Ref<Node> leaves = pile && pile->ActiveSelf() ? pile->Find("leaves") : nullptr;
    const auto skeleton = leaves ? leaves->GetComponent<engine::Skeleton>() : nullptr;
    if (!skeleton) return;

    skeleton->Reset();
    // Without this, quick taps would pile up queued clips from earlier ones.
    skeleton->ClearTracks();
    skeleton->Play(0, "idle", false);
    // On a track of its own, so it does not replace the clip on track 0.
    skeleton->Queue(1, "idle2", false, kSecondRustleDelay);
}

/// The machine that trembles under lightning, if any.
Ref<engine::Animator> EliminateItem::LightningAnimator() const {
    if (itemType == ItemType::Train) return train.animator;
    if (itemType == ItemType::LinkListener2) {
        const Ref<Node> cup = Entry(lifeShowGOs, 1);
        // Only look 1 of this piece can tremble, and only while it is the one shown.
        return cup && cup->ActiveSelf() ? cup->GetComponent<engine::Animator>() : nullptr;
    }
    if (dying) return nullptr;
    // A piece without an animator of its own trembles through its life animator.
    return animator ? animator.Machine() : lifeAnimator;
}

void EliminateItem::LightningStart() {
    if (magnet) return magnet->LightningStart();
    ChangeState(LightningAnimator(), "idle", "lightningShake");
}

void EliminateItem::LightningEnd() {
    if (magnet) return magnet->LightningEnd();
    // Acts only if the shake is still playing, so a piece that has moved on to another state is
    // not pulled back to idle.
    ChangeState(LightningAnimator(), "lightningShake", "idle");
}

void EliminateItem::ShowPromptGlow() {
    if (promptGlowRenderer) promptGlowRenderer->GetNode()->SetActive(true);
}

void EliminateItem::HidePromptGlow() {
    if (promptGlowRenderer) promptGlowRenderer->GetNode()->SetActive(false);
}

}  // namespace core
