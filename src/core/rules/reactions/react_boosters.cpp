// The boosters that the player aims at a cell: the hammer and the two sweeps.

#include "core/presentation/particle.h"
#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

/// How far below the lowest cell of the page the cannon stands.
constexpr float kCannonDrop = 1.6f * GRID_SIDE_SIZE;

struct ArmKind {
    EliminateDirection direction;
    std::string_view hook;
};

constexpr ArmKind kArms[] = {
    {EliminateDirection::Up, "shuxiao_1"},
    {EliminateDirection::Down, "shuxiao_3"},
    {EliminateDirection::Left, "shuxiao_4"},
    {EliminateDirection::Right, "shuxiao_2"},
};

/// One arm of the cross sweep.
struct Arm {
    Cell step;
    Ref<Node> hook;
    Cell next;
    bool carriesGrass;
};

/// Whether a hook that moves by `step` has come as far as the position. One that is missing holds nothing up.
bool HasReached(Ref<Node> hook, Cell step, Vec3 position) {
    // The projection on the step is zero at the position and positive past it, so one test serves
    // all four directions. A hook going left, with step -1, that stands at x = 3 has passed x = 5,
    // since -2 * -1 = 2.
    return !hook || glm::dot(Vec2(hook->Position() - position), Vec2(step.w, step.h)) >= 0;
}

Ref<EliminateItem> TopmostItem(Ref<EliminateGrid> grid) {
    // Later layers lie on top, and a layer may be empty.
    for (int layer = grid->items.Count() - 1; layer >= 0; --layer) {
        if (grid->items[layer]) return grid->items[layer];
    }
    return nullptr;
}

float LowestY(const GridTable& grids) {
    float lowest = std::numeric_limits<float>::max();
    for (const Cell cell : kAllCells) {
        if (At(grids, cell)) lowest = std::min(lowest, At(grids, cell)->Position().y);
    }
    return lowest;
}

}  // namespace

// Looks only at the topmost item, whatever lies beneath it. Some types refuse outright, others
// once their lifeIndex is 0, and a type that is not listed can be hit.
bool EliminateReact::CanHammerHit(Ref<EliminateGrid> hammerGrid) const {
    const Ref<EliminateItem> item = TopmostItem(hammerGrid);
    if (!item) return false;
    switch (item->itemType) {
        case ItemType::DoughNut:
        case ItemType::DoughNut1:
        case ItemType::CollectorPlaceHoder:
        case ItemType::CollectRocketListener: return false;
        case ItemType::LinkListener1:
        case ItemType::LinkListener2: return item->lifeIndex != 0;
        case ItemType::PenguinListener: return item->itemController && item->itemController->lifeIndex != 0;
        case ItemType::Generator3: return generatorGenerateMatch6LeftCount > 0;
        case ItemType::PiggyBank: return item->EnableDestroy(ItemType::All);
        default: return true;
    }
}

// Scallops and flowers may get a step of their own first, and the ordinary hit at the end follows
// in either case. A flower with lifeIndex above 0 is thus struck twice in one blow, under two
// reaction indices, and only the second hit can carry grass.
void EliminateReact::HammerReaction(Ref<EliminateGrid> hammerGrid) {
    const Ref<EliminateItem> item = hammerGrid->GetMatchItem();
    const ItemType type = item ? item->itemType : ItemType::None;
    if (type == ItemType::Scallop || type == ItemType::ScallopFold) {
        if (!item->EnableDestroy(ItemType::All) && !hammerGrid->GetTopCoverItem()) {
            item->Start(item->DelayChangeDiamondRingState(ItemType::All, false));
        }
    } else if (type == ItemType::Flower && item->lifeIndex > 0) {
        DestroyOneGridOneLife(hammerGrid, ItemType::Missle, ReactionCount(), false);
    }
    DestroyOneGridOneLife(hammerGrid, ItemType::Missle, ReactionCount(), IsWholeGridsExistGrass());
}

Routine EliminateReact::UICrossReaction(Ref<EliminateGrid> grid, Ref<Node> effectRoot, Callback onComplete) {
    if (!manager->GetCurrentGrids()) {
        onComplete();
        co_return;
    }
    // A copy, so that the sweep keeps to the cells it began with over all the frames it takes.
    const GridTable grids = *manager->GetCurrentGrids();
    const int reactionIndex = ReactionCount();
    DestroyOneGridOneLife(grid, ItemType::Missle, reactionIndex, false);
    // Has to come before the arms are set up, since they take their grass from this cell.
    if (IsWholeGridsExistGrass()) grid->SpreadGrass();

    List<Arm> arms;
    for (const ArmKind& kind : kArms) {
        const Cell step = StepOf(kind.direction);
        const Ref<Node> hook = effectRoot ? effectRoot->FindDescendant(kind.hook) : nullptr;
        arms.push_back({step, hook, CellOf(grid) + step, grid->ExistGrass()});
    }
    // Strikes each cell that the hook has reached by now and stops at the first one still ahead,
    // so a slow frame skips none. Without a hook the arm runs to the edge of the board in one go.
    const auto advance = [&](Arm& arm) {
        for (; IsOnBoard(arm.next); arm.next = arm.next + arm.step) {
            if (!HasReached(arm.hook, arm.step, manager->GetGridPosition(arm.next.h, arm.next.w))) return;
            const Ref<EliminateGrid> passed = At(grids, arm.next);
            if (!passed) continue;
            DestroyOneGridOneLife(passed, ItemType::Missle, reactionIndex, arm.carriesGrass);
            // Grass met on the way is carried on to the cells after this one.
            if (passed->ExistGrass()) arm.carriesGrass = true;
        }
    };
    for (bool isSweeping = true; isSweeping;) {
        std::ranges::for_each(arms, advance);
        // Goes on while the effect is shown and some arm is still on the board. Without an effect,
        // the one pass above has already dealt with every cell.
        isSweeping = effectRoot && effectRoot->ActiveSelf() &&
                     std::ranges::any_of(arms, [](const Arm& arm) { return IsOnBoard(arm.next); });
        co_await NextFrame();
    }
    onComplete();
    co_await NextFrame();
}

Routine EliminateReact::UILineReaction(Ref<EliminateGrid> grid, bool isHorizon, Callback onComplete) {
    if (!manager->GetCurrentGrids()) {
        onComplete();
        co_return;
    }
    const GridTable grids = *manager->GetCurrentGrids();
    const Cell step = StepOf(isHorizon ? EliminateDirection::Right : EliminateDirection::Up);
    Vec3 start = grid->Position();
    if (isHorizon) {
        start.x = manager->GetScreenCornerPosition(EliminateSceneCorner::TopLeft).x;
    } else {
        // Measured from the lowest cell of the whole page, so the cannon stands at the same height
        // whichever column it is aimed at.
        start.y = LowestY(grids) - kCannonDrop;
    }
    const auto effect = ShowBaseParticle(isHorizon ? PARTICLE_UI_PROP_BRUSH : PARTICLE_UI_PROP_CANNON, start);
    co_await NextFrame();

    // Asked once before the first hit, so either the whole line carries grass or none of it does,
    // whereas the arms of the cross sweep pick it up as they go.
    const bool existGrass = IsWholeGridsExistGrass();
    const int reactionIndex = ReactionCount();
    for (Cell cell = isHorizon ? Cell{grid->hIndex, 0} : Cell{0, grid->wIndex}; IsOnBoard(cell); cell = cell + step) {
        const Ref<EliminateGrid> next = At(grids, cell);
        if (!next) continue;
        // Should the effect end early, the rest of the line is struck at once.
        while (effect && effect->GetNode()->ActiveSelf() &&
               !HasReached(effect->uiPropMoveHook, step, next->Position())) {
            co_await NextFrame();
        }
        DestroyOneGridOneLife(next, ItemType::Missle, reactionIndex, existGrass);
    }
    co_await NextFrame();
    onComplete();
    // Raised once more after the last hit, so that IsReactingEnd can find the flag up and report
    // the end at a later call.
    isReactionForDynamicStrategy = true;
    co_await NextFrame();
}

bool EliminateReact::IsWholeGridsExistGrass() const {
    const GridTable* grids = manager->GetCurrentGrids();
    return grids && std::ranges::any_of(kAllCells,
                                        [&](Cell cell) { return At(*grids, cell) && At(*grids, cell)->ExistGrass(); });
}

}  // namespace core
