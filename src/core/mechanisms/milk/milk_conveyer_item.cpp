/*
 * Switches one slot display between sliding and resting. Both modes first hide all the looks in
 * `points` and then show the ones they need, while the box and bottle are turned on and off at
 * their roots, so contents and motion can change independently.
 */
#include "core/mechanisms/milk/milk_conveyer_item.h"

#include "core/board/animator.h"
#include "core/board/table.h"
#include "core/mechanisms/display.h"
#include "engine/animation/animator.h"

namespace core {

ENGINE_COMPONENT(EliminateMilkConveyerItem);

namespace {

constexpr Array<std::string_view, 4> kSlideStates = {"up", "down", "left", "right"};

/// Positive for a left turn, negative for a right turn.
int TurnBetween(EliminateDirection from, EliminateDirection to) {
    // The cross product of the two steps. With w to the right and h upward, right then up gives 1
    // * 1 - 0 * 0 = 1. Straight on gives 0, and so does a reversal.
    const Cell a = StepOf(from), b = StepOf(to);
    return a.w * b.h - a.h * b.w;
}

}  // namespace

void EliminateMilkConveyerItem::Play(EliminateDirection fromDirection, EliminateDirection toDirection, bool isShow,
                                     bool isHide) {
    HideEach(points);
    animator->SetEnabled(true);
    if (fromDirection == EliminateDirection::None) return;

    const int side = static_cast<int>(fromDirection);
    EliminateAnimator::Play(animator, kSlideStates[side]);

    const auto choose = [&](const Ref<Node>& normal, const Ref<Node>& entering, const Ref<Node>& leaving) {
        if (isShow) SetShown(entering, true);
        if (isHide) SetShown(leaving, true);
        if (!isShow && !isHide) SetShown(normal, true);
    };
    for (const Rider* rider : {&table, &box, &bottle}) choose(rider->normal, rider->show[side], rider->hide[side]);

    // A bend takes precedence over the entering and leaving arrows.
    if (const int turn = TurnBetween(fromDirection, toDirection); turn != 0) {
        SetShown(turn > 0 ? arrow.turnLeft : arrow.turnRight, true);
    } else {
        choose(arrow.normal, arrow.show, arrow.hide);
    }
}

void EliminateMilkConveyerItem::HideAnimator(EliminateDirection direction) {
    HideEach(points);
    // The animator goes off before the roots are reset, as it could otherwise overwrite their
    // positions and angles.
    animator->SetEnabled(false);
    for (const Ref<Node>& root : {table.root, arrow.root, bottle.root, box.root}) {
        root->SetLocalPosition({});
        root->SetLocalAngle(0);
    }
    // A normal look shown here stays invisible while its root is off, so an emptied slot does not
    // regain its box.
    for (const Rider* rider : {&table, &box, &bottle}) SetShown(rider->normal, true);
    if (direction != EliminateDirection::None) SetShown(arrow.resting[static_cast<int>(direction)], true);
}

void EliminateMilkConveyerItem::SetBottle(bool enable) {
    bottle.root->SetActive(enable);
}

void EliminateMilkConveyerItem::SetBox(bool enable) {
    box.root->SetActive(enable);
}

}  // namespace core
