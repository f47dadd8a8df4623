/*
 * Runs a bar that shortens from both ends. Set-up makes one link per cell, rests a head on each
 * end and copies a bar piece onto each cell between them. A hit on a head's cell only raises that
 * side's count; a routine per side then works the count off cell by cell, moving the side's index
 * inward. Both routines share the links and LifeCount(), and once no cell is left between the
 * indexes, the routine that finishes last plays the snap and destroys the magnet's item.
 */
#include "core/mechanisms/magnet/magnet.h"

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "core/mechanisms/display.h"
#include "core/presentation/particle.h"
#include "core/rules/react.h"
#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"

namespace core {

ENGINE_COMPONENT(EliminateMagnet);

namespace {

// Both tables are indexed by the value of EliminateDirection, so their order must match the
// enum's.
constexpr Array<std::string_view, 4> kLowerCaseSides = {"up", "down", "left", "right"};
constexpr Array<std::string_view, 4> kCapitalSides = {"Up", "Down", "Left", "Right"};
constexpr std::string_view kPictureRect = "_MainTexRect";
constexpr int kHeadCount = 2;

void SetHeadDirection(Node& head, EliminateDirection direction) {
    const Ref<Node> looks = head.Find("shake");
    for (const EliminateDirection side : kSides) {
        looks->Find(kLowerCaseSides[static_cast<int>(side)])->SetActive(side == direction);
    }
}

}  // namespace

// Needs at least two listeners, because each head takes its facing from the next cell inward. Five
// listeners give the indexes 0 and 4, bar pieces on 1 to 3 and a LifeCount() of 3.
void EliminateMagnet::InitializeMagnet(Ref<EliminateManager> levelManager, Ref<EliminateItem> controller,
                                       const List<Ref<EliminateItem>>& listeners) {
    manager = levelManager;
    magnetItem = controller;
    for (const Ref<EliminateItem>& listener : listeners) links.push_back({listener, listener->parentGrid, nullptr});
    start.index = 0;
    end.index = links.Count() - 1;

    for (const Side* side : {&start, &end}) RestHead(*side);
    for (int i = 1; i < end.index; ++i) MakeBar(i);
    for (const Side* side : {&start, &end}) side->movingHead->GetNode()->SetActive(false);
    SetLightingUV();
}

EliminateDirection EliminateMagnet::ToDirection(int fromIndex, int toIndex) const {
    const EliminateGrid& from = *links[fromIndex].grid;
    const EliminateGrid& to = *links[toIndex].grid;
    return EliminateUtility::GridToGridDirection(from.hIndex, from.wIndex, to.hIndex, to.wIndex);
}

/// Names the two steps along the bar from a cell, as in "upLeft".
std::string EliminateMagnet::TurnName(int fromIndex, int step) const {
    const int first = static_cast<int>(ToDirection(fromIndex, fromIndex + step));
    const int second = static_cast<int>(ToDirection(fromIndex + step, fromIndex + 2 * step));
    return fmt::format("{}{}", kLowerCaseSides[first], kCapitalSides[second]);
}

Vec3 EliminateMagnet::PositionAt(int index) const {
    return links[index].grid->Position();
}

void EliminateMagnet::RestHead(const Side& side) const {
    side.restingHead->SetPosition(PositionAt(side.index));
    SetHeadDirection(*side.restingHead, ToDirection(side.index, side.index + side.step));
    side.restingHead->SetActive(true);
}

void EliminateMagnet::MakeBar(int index) {
    // The piece is picked by its bend: for cell 2, the name joins the step from 1 to 2 with the
    // step from 2 to 3.
    const Ref<Node> bar = CopyTo(magnetPathGO->Find(TurnName(index - 1, 1)), magnetPathGO->Parent(), PositionAt(index));
    // Neighbours overlap, so they must not tie.
    bar->Find("picture")->GetComponent<engine::SpriteRenderer>()->sortingOrder += index % 2;
    bar->SetActive(true);
    links[index].bar = bar;
}

/// Tells the sparks' shader where their picture lies. Texture coordinates always span exactly the sprite, so this holds
/// for every frame of the heads' clips.
void EliminateMagnet::SetLightingUV() const {
    for (const Side* side : {&start, &end}) {
        const Ref<Node> path = side->movingHead->GetNode()->Find("path");
        for (const auto& renderer : path->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            const engine::MaterialPtr& material = renderer->SharedMaterial();
            if (material && material->HasProperty(kPictureRect)) material->SetVector(kPictureRect, {0, 0, 1, 1});
        }
    }
}

void EliminateMagnet::LightningStart() {
    PlayOnHeads("lightningShake");
}

void EliminateMagnet::LightningEnd() {
    PlayOnHeads("idle");
}

void EliminateMagnet::PlayOnHeads(std::string_view state) const {
    for (const Side* side : {&start, &end}) {
        EliminateAnimator::Play(side->restingHead->Find("shake")->GetComponent<engine::Animator>(), state);
    }
}

// The indexes move inward, so a listener inside the bar becomes a valid target as soon as a head
// sets out for its cell.
bool EliminateMagnet::IsListenerCanDestroy(Ref<EliminateItem> listener) const {
    return listener == links[start.index].item || listener == links[end.index].item;
}

void EliminateMagnet::FromListenerDestroy(Ref<EliminateItem> listener, int reactionIndex) {
    if (LifeCount() <= 0 || !IsListenerCanDestroy(listener)) return;

    const bool isStart = listener == links[start.index].item;
    Side& side = isStart ? start : end;
    Link& link = links[side.index];
    // A reaction counts once per cell, however often it reports the hit. A negative index is never
    // filtered, and the next cell inward has its own record, so the same reaction can count again
    // there.
    if (reactionIndex >= 0 && reactionIndex == link.reactionIndex) return;

    link.reactionIndex = reactionIndex;
    ++side.destroyCount;
    // A running routine sees the raised count in its loop; a second one would move the same head
    // twice at once.
    if (!side.shrinking) side.shrinking = Start(PlayShrinkAnimation(isStart));
}

// Works off the hits on one side. LifeCount() is read again before each cell because the other
// head may have taken the last one during the wait; hits still open by then have no effect.
Routine EliminateMagnet::PlayShrinkAnimation(bool isStart) {
    Side& side = isStart ? start : end;
    const Side& other = isStart ? end : start;

    side.movingHead->GetNode()->SetActive(true);
    side.restingHead->SetActive(false);
    while (side.destroyCount > 0 && LifeCount() > 0) co_await ShrinkOneCell(isStart);
    side.movingHead->GetNode()->SetActive(false);

    // When the heads meet, the one that arrives last does the rest, and until then neither rests.
    if (LifeCount() > 0) {
        RestHead(side);
    } else if (!other.shrinking) {
        co_await SnapTogether();
    }
}

Routine EliminateMagnet::ShrinkOneCell(bool isStart) {
    Side& side = isStart ? start : end;
    const int from = side.index;
    // The index moves before the first wait, so LifeCount() drops at once and the other side
    // cannot claim the same cell. With indexes 1 and 3, a step from the start gives 2 and 3, and
    // LifeCount() goes from 1 to 0.
    side.index += side.step;
    --side.destroyCount;

    // The node is placed on the cell it leaves and is not moved again during the step. The clip's
    // name looks two cells ahead, which stays inside the bar because LifeCount() was above 0
    // before the step.
    side.movingHead->GetNode()->SetPosition(PositionAt(from));
    EliminateAnimator::Play(side.movingHead, TurnName(from, side.step));
    manager->PlaySound(EliminateSoundType::MagnetMove, PositionAt(from));
    SetShown(links[side.index].bar, false);
    // This piece was hidden when the head entered the cell. The two end cells never had one, hence
    // the check.
    if (links[from].bar) links[from].bar->Destroy();
    co_await MoveFor(shrinkTime / 2);

    const Ref<EliminateItem> left = std::exchange(links[from].item, nullptr);
    // Halfway through the step the piece left behind is destroyed, but only if it still belongs to
    // this magnet.
    if (left && left->itemController == magnetItem) left->ForceDestroy(EliminateReact::kNoReactionIndex, -1);
    manager->CheckFall(false);
    co_await MoveFor(shrinkTime / 2);
}

Routine EliminateMagnet::SnapTogether() {
    const bool isLevel = links[start.index].grid->hIndex == links[end.index].grid->hIndex;
    const Vec3 middle = (PositionAt(start.index) + PositionAt(end.index)) * 0.5f;

    // From here one moving head stands for both, centred between the last two cells.
    end.movingHead->GetNode()->SetActive(false);
    start.movingHead->GetNode()->SetActive(true);
    start.movingHead->GetNode()->SetPosition(middle);
    EliminateAnimator::Play(start.movingHead, isLevel ? "endHorizon" : "endVertical");
    manager->PlaySound(EliminateSoundType::MagnetDestroy, middle);
    if (const auto effect = manager->ShowBaseParticle(EliminateConstant::PARTICLE_MAGNET, middle)) {
        effect->GetNode()->Find("vertical")->SetLocalAngle(isLevel ? 90 : 0);
    }
    start.restingHead->SetActive(false);
    end.restingHead->SetActive(false);
    co_await MoveFor(lastDestroyTime);

    // The goal drops by two, one for each head, and only after the snap has had its time.
    manager->FreshTarget(ItemType::Magnet, -kHeadCount, false);
    magnetItem->ForceDestroy(EliminateReact::kNoReactionIndex, -1);
    manager->CheckFall(false);
}

/// Waits while keeping the board busy.
Routine EliminateMagnet::MoveFor(float seconds) {
    // IsMoving() clears the flag when it is read, so it is raised again each frame.
    for (; seconds > 0; seconds -= Time::Delta()) {
        isMoving = true;
        co_await NextFrame();
    }
}

}  // namespace core
