/*
 * Runs a path of slots whose pieces move one cell onward per turn while the slot displays keep
 * their cells. Each turn slides the displays, hands the pieces from cell to cell halfway through,
 * and at the end redraws each slot from the life of the piece that has arrived. Hits change the
 * display at once and lower a shared life count; at zero the turning stops and the conveyer's item
 * is destroyed. Turns are counted and worked off by a single routine.
 */
#include "core/mechanisms/milk/milk_conveyer.h"

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "core/mechanisms/display.h"
#include "core/mechanisms/milk/milk_conveyer_item.h"
#include "core/rules/react.h"
#include "engine/animation/animator.h"

namespace core {

ENGINE_COMPONENT(EliminateMilkConveyer);

namespace {

// The life index of a slot's listener.
constexpr int kBoxLife = 2;
constexpr int kBottleLife = 1;

EliminateDirection DirectionBetween(const EliminateGrid& from, const EliminateGrid& to) {
    return EliminateUtility::GridToGridDirection(from.hIndex, from.wIndex, to.hIndex, to.wIndex);
}

}  // namespace

void EliminateMilkConveyer::Initialize(Ref<EliminateManager> levelManager, Ref<EliminateItem> controller,
                                       const List<Ref<EliminateGrid>>& cells, bool isClosed) {
    manager = levelManager;
    conveyerItem = controller;
    pathGrids = cells;
    isEndToEnd = isClosed;
    // Two lives per cell, one for the box and one for the bottle: six cells start at 12.
    milkLifeCount = kBoxLife * pathGrids.Count();
    InitializeDirections();

    List<Vec3> centres;
    for (const Ref<EliminateGrid>& grid : pathGrids) centres.push_back(grid->Position());
    track.Build(centres, pathDirections, isEndToEnd);
    InitializeSlots();
}

// Gives every cell a direction, which needs at least two cells. The last cell of an open path has
// no next one and repeats the direction before it; on a closed path it points back to the first. A
// closed square of four cells could read right, down, left, up, with up leading into the first
// cell.
void EliminateMilkConveyer::InitializeDirections() {
    for (int i = 0; i + 1 < pathGrids.Count(); ++i) {
        pathDirections.push_back(DirectionBetween(*pathGrids[i], *pathGrids[i + 1]));
    }
    const EliminateDirection first = pathDirections[0];
    const EliminateDirection last =
        isEndToEnd ? DirectionBetween(*pathGrids.back(), *pathGrids.front()) : pathDirections.back();
    pathDirections.push_back(last);
    pathDirectionFirstPre = isEndToEnd ? last : first;
    pathDirectionLastNext = isEndToEnd ? first : last;
}

void EliminateMilkConveyer::InitializeSlots() {
    for (int i = 0; i < pathGrids.Count(); ++i) {
        milkItems.push_back(MakeSlot(fmt::format("item{}", i), pathGrids[i]->Position(), pathDirections[i]));
    }
    if (isEndToEnd) return;

    const Cell step = StepOf(pathDirectionFirstPre);
    // One cell back from the first, against the path's direction, so that this extra slot can
    // slide into the first cell. A closed path needs none, as its last slot leads there.
    const Vec3 before = pathGrids[0]->Position() - Vec3(step.w, step.h, 0) * EliminateConstant::GRID_SIDE_SIZE;
    milkItemFirstPre = MakeSlot("item_pre", before, pathDirectionFirstPre);
    milkItemFirstPre->GetNode()->SetActive(false);
}

Ref<EliminateMilkConveyerItem> EliminateMilkConveyer::MakeSlot(std::string name, Vec3 position,
                                                               EliminateDirection direction) const {
    const Ref<Node> node = CopyTo(milkItemGO, milkItemGO->Parent(), position);
    node->SetName(std::move(name));
    const auto slot = node->GetComponent<EliminateMilkConveyerItem>();
    slot->SetBottle(false);
    slot->SetBox(true);
    slot->HideAnimator(direction);
    node->SetActive(true);
    return slot;
}

void EliminateMilkConveyer::ShowSlot(int index, bool box, bool bottle) {
    milkItems[index]->SetBox(box);
    milkItems[index]->SetBottle(bottle);
    // The extra slot stands for the last one re-entering at the front, so it must always carry the
    // same contents.
    if (milkItemFirstPre && index == milkItems.Count() - 1) {
        milkItemFirstPre->SetBox(box);
        milkItemFirstPre->SetBottle(bottle);
    }
}

void EliminateMilkConveyer::DestroyMilk(Ref<EliminateItem> listener) {
    const int index = pathGrids.IndexOf(listener->parentGrid);
    const int life = listener->LifeIndex();
    // Hits on a cell outside the path, or with a life other than 2 or 1, change nothing.
    if (index < 0 || (life != kBoxLife && life != kBottleLife)) return;

    const Vec3 position = pathGrids[index]->Position();
    // The life is read before it drops: at 2 the box gives way to the bottle, at 1 the slot
    // becomes empty.
    ShowSlot(index, false, life == kBoxLife);
    --milkLifeCount;
    if (life == kBoxLife) {
        manager->ShowBaseParticle(EliminateConstant::PARTICLE_MILK_CONVEYER_MILK_BOX, position);
        manager->PlaySound(EliminateSoundType::MilkConveyerBox, position);
    } else {
        manager->ShowBaseParticle(EliminateConstant::PARTICLE_MILK_CONVEYER_MILK_BOTTLE, position);
        // Only bottles count for the goal; breaking a box does not.
        manager->FreshTarget(ItemType::MilkConveyer, -1, false);
        manager->PlaySound(EliminateSoundType::MilkConveyerBottle, position);
    }
    if (milkLifeCount == 0) Clear(position);
}

void EliminateMilkConveyer::Clear(Vec3 hitPosition) {
    for (const Ref<EliminateGrid>& grid : pathGrids) {
        manager->ShowBaseParticle(EliminateConstant::PARTICLE_MILK_CONVEYER_PANEL, grid->Position());
    }
    // Stops a turn that is under way, so it cannot pass pieces on after the conveyer is gone.
    moveCoroutine.Stop();
    OwnNode().SetActive(false);
    conveyerItem->PropDestroy(false, EliminateReact::kNoReactionIndex, ItemType::Bomb);
    manager->PlaySound(EliminateSoundType::MilkConveyerPanel, hitPosition);
}

void EliminateMilkConveyer::Shake() {
    EliminateAnimator::Play(OwnNode().GetComponent<engine::Animator>(), "shake");
}

void EliminateMilkConveyer::MoveConveyer() {
    ++moveCount;
    // A running routine picks up the raised count after its current turn, so two quick calls give
    // two turns in a row and never two at once.
    if (!moveCoroutine) moveCoroutine = Start(Moving());
}

Routine EliminateMilkConveyer::Moving() {
    for (; moveCount > 0; --moveCount) {
        StartSliding();
        float time = 0;
        for (; time < moveTime / 2; time += Time::Delta()) {
            isMoving = true;
            co_await NextFrame();
        }
        PassSlotPiecesOn();
        // The time carries on from the first half, including any overshoot, so the turn as a whole
        // lasts about moveTime.
        for (; time < moveTime; time += Time::Delta()) {
            isMoving = true;
            co_await NextFrame();
        }
        // Until now each display has shown what it carried away. Its contents change only here,
        // when the slide is over, and a further turn starts without a frame between.
        ShowSlotContents();
    }
    if (milkItemFirstPre) milkItemFirstPre->GetNode()->SetActive(false);
    for (int i = 0; i < milkItems.Count(); ++i) milkItems[i]->HideAnimator(pathDirections[i]);
}

void EliminateMilkConveyer::StartSliding() {
    if (milkItemFirstPre) {
        milkItemFirstPre->GetNode()->SetActive(true);
        milkItemFirstPre->Play(pathDirectionFirstPre, pathDirections[0], true, false);
    }
    const int last = milkItems.Count() - 1;
    for (int i = 0; i < last; ++i) milkItems[i]->Play(pathDirections[i], pathDirections[i + 1], false, false);
    // The last slot of an open path shows its leaving look while the extra slot enters at the
    // front. On a closed path it slides on like the others.
    milkItems[last]->Play(pathDirections[last], pathDirectionLastNext, false, !isEndToEnd);
}

void EliminateMilkConveyer::PassSlotPiecesOn() {
    // Going from the back, each cell takes a piece that has not been replaced yet; only the last
    // would be lost, so it is kept aside. Pieces A, B, C become C, A, B, on open paths too.
    const Ref<EliminateItem> lastPiece = pathGrids.back()->GetMatchItem();
    for (int i = pathGrids.Count() - 1; i >= 0; --i) {
        pathGrids[i]->ReplaceItem(i > 0 ? pathGrids[i - 1]->GetMatchItem() : lastPiece, false, true, false);
    }
}

void EliminateMilkConveyer::ShowSlotContents() {
    for (int i = 0; i < pathGrids.Count(); ++i) {
        const Ref<EliminateItem> piece = pathGrids[i]->GetMatchItem();
        // A cell without a piece keeps its previous display.
        if (!piece) continue;
        const bool box = piece->LifeIndex() == kBoxLife;
        ShowSlot(i, box, piece->LifeIndex() == kBottleLife || (box && isEndToEnd));
    }
}

}  // namespace core
