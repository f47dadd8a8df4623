// Obstacle reactions whose whole effect is a hit or a credit.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/mechanisms/obstacles/placement.h"
#include "core/presentation/random_looks.h"
#include "core/rules/react.h"
#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"

namespace core {
namespace {

constexpr float kBabyTargetDelay = 0.1f;

// A fragstone's flight
constexpr float kPopSeconds = 0.5f;
// A tenth more than the longer side of the panel, which leaves a margin around the picture.
constexpr float kPanelMargin = 1.1f;
constexpr Vec3 kMidwayShadowOffset{0.152f, -1.14f, 0};
constexpr float kReleaseDelay = 1;

/// Makes a piece of the board's display part of a flight, which is seen beyond the board's edge too.
void LiftOffBoard(Node& node, engine::LayerMask layer) {
    node.SetLayer(layer);
    const auto renderer = node.GetComponent<engine::Renderer>();
    // The material is replaced only where there is a mask to turn off. OwnMaterial is used for the
    // change, because other pieces on the board draw with the shared one.
    if (renderer && renderer->SharedMaterial() && renderer->SharedMaterial()->masked) {
        renderer->OwnMaterial()->masked = false;
    }
    for (const auto& child : node.Children()) LiftOffBoard(*child, layer);
}

/// Hands a fragstone's picture and shadow to its flying copy. The copy is scaled up and they are scaled down, so that
/// they look as before and shrink to the size of an icon along with it.
void BoardFlight(Node& stone, Node& shadow, Node& flyGO) {
    LiftOffBoard(stone, flyGO.Layer());
    const Vec2 size = stone.Find("anima/panel")->GetComponent<engine::SpriteRenderer>()->size;
    // For a panel of two cells by one this is 2 * 1.1 = 2.2. The parts get 1 / 2.2, and the two
    // scales cancel out until the copy shrinks.
    const float scale = std::max(size.x, size.y) * kPanelMargin / EliminateConstant::GRID_SIDE_SIZE;
    flyGO.SetPosition(stone.Position());
    flyGO.SetLocalScale({scale, scale, 1});

    stone.SetParent(flyGO.Find("show"));
    // The shadow leaves the stone's tree here, so destroying the stone no longer removes it.
    shadow.SetParent(flyGO.Find("shadow"));
    for (Node* part : {&stone, &shadow}) part->SetLocalScale({1 / scale, 1 / scale, 1});
}

}  // namespace

// Hits an item once and settles the reward, returning false if the item refuses the hit. Just one
// of four ways applies, in this order: a collector, a flight to the target, extra steps, or a
// plain change of the counter. A target flight needs a flyList; with null the credit falls through
// to the later ways.
bool EliminateReact::NormalDestroyItem(Ref<EliminateItem> item, ItemType destroyType, int targetAddCount,
                                       FlyList* flyList, int reactionIndex, float delayTime) {
    // Read before the hit, which can change the life and with it what the item reports.
    const EliminateFlyType flyType = item->FlyType();
    const ItemType goal = item->TargetType();
    const int stepAdd = item->StepAdd();
    const int lifeBefore = item->LifeIndex();
    const bool isTarget = manager->IsTarget(goal);
    const Ref<EliminateItem> collector = GetTypeCollector(goal);
    if (!item->NormalDestroy(isTarget || collector, reactionIndex, true, destroyType, delayTime)) return false;

    bool flies = true;
    if (collector) {
        CollectFlyReaction(FlyInfo().SetFlyInfo(item, goal), collector);
    } else if (flyType != EliminateFlyType::None && isTarget && flyList) {
        flyList->push_back(FlyInfo().SetFlyInfo(item, goal));
    } else if (stepAdd > 0) {
        StepAddFlyReaction(item->parentGrid->Position(), item->itemType, stepAdd);
    } else {
        // The one place where targetAddCount matters, as the flights do their own counting.
        manager->FreshTarget(goal, targetAddCount, false);
        flies = false;
    }

    // A flight normally takes the place of the particle, unless the item asks for both.
    if (!flies || item->playParticleWhenTargetFly) {
        ShowBaseParticle(EliminateConstant::GetParticleName(item->itemType, item->dying, item->LifeIndex()),
                         item->Position(), {.hook = item->enableParticleFollow ? item->GetNode() : nullptr});
    }
    // The sound goes by the life before the hit, while the particle goes by the life after it.
    manager->PlaySound(item->itemType, item->Position(), true, lifeBefore);
    item->parentGrid->ShowGridEffect();
    // A second destruction follows only if this hit was the last.
    if (item->enableSecondDestroy && item->dying) SecondDestroy(item, true, reactionIndex);
    CheckBabyTarget(item, item->itemType, item->Position(), kBabyTargetDelay);
    return true;
}

void EliminateReact::ItemGenerateTarget(Ref<EliminateItem> item, ItemType targetType) {
    manager->PlaySound(item->itemType, item->Position(), true, -1);
    FlyInfo flight = FlyInfo().SetFlyInfo(item, targetType);
    if (targetType == ItemType::Train) {
        if (const auto look = item->GetNode()->GetComponentInChildren<EliminateRandonSprite>(true)) {
            // Flies the sprite that the item shows at this moment. Without such a component the
            // flight keeps the sprite it was given.
            flight.sprite = look->GetNode()->GetComponent<engine::SpriteRenderer>()->sprite;
        }
    }
    TargetFlyReaction(FlyList{flight}, false);
}

// Hits the piece in a dyed cell once and credits a cherry if cherries are a target.
// PlaceSingleItem calls it for a new piece, and CheckGridDyeAtFirst for the pieces found on the
// whole board.
void EliminateReact::GridDye(Ref<EliminateItem> item) {
    manager->PlaySound(ItemType::Cherry, item->Position(), true, item->LifeIndex());
    const int reactionIndex = ReactionCount();
    const bool isTarget = manager->IsTarget(ItemType::Cherry);
    // A piece that refuses the hit stays, and would be credited again whenever the cell is next looked at.
    if (!item->NormalDestroy(isTarget, reactionIndex, true, ItemType::All, EliminateItem::kDelayDestroyTime)) return;
    if (isTarget) TargetFlyReaction(FlyList{FlyInfo().SetFlyInfo(item, ItemType::Cherry)}, false);
}

void EliminateReact::CheckGridDyeAtFirst() {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(*grids, cell);
        // The cell is tested first, since a place on the board may have none.
        if (const Ref<EliminateItem> dyed = grid ? grid->DyeItem() : nullptr) GridDye(dyed);
    }
}

void EliminateReact::LetterFly(Ref<EliminateItem> letter) {
    if (!manager->IsTarget(ItemType::Letter)) return;
    const FlyStart start = letter->GetTargetFlyInfo();
    // Uses the letter's own place, size and angle, so the flight starts exactly where it is seen.
    const FlyInfo flight =
        FlyInfo().SetFlyInfo(start.position, start.scale, start.angle, ItemType::Letter, letter->FlyTypeOnDestroy());
    TargetFlyReaction(FlyList{flight}, false);
}

// Moves the picture of a fragstone into a flying copy, lets it pop for half a second and sends it
// to the target's icon. The picture is taken out of the item's node and destroyed at the end, so
// this can be done once for each stone.
Routine EliminateReact::FragStoneFly(Ref<EliminateItem> fragstone) {
    manager->PlaySound(EliminateSoundType::FragstoneCollect, fragstone->Position());
    const Ref<Node> flyGO = TakeThrownCopy(*manager, ItemType::Fragstone, FlyType::Target, false);
    const Ref<Node> stone = fragstone->GetNode()->Find("wave/show/fragstone");
    // Must be found before BoardFlight, which moves it out from under the stone.
    const Ref<Node> shadow = stone->Find("anima/shadow");
    BoardFlight(*stone, *shadow, *flyGO);
    flyGO->SetActive(true);
    EliminateAnimator::Play(stone->Find("anima")->GetComponent<engine::Animator>(), "pop");

    for (float left = kPopSeconds; left > 0; left -= Time::Delta()) {
        somethingFlying = true;
        co_await NextFrame();
    }
    // The wait is over, but the flag is needed for this frame too, until the flight keeps the
    // board busy by itself.
    somethingFlying = true;

    const auto release = [this, flyGO, stone, shadow] {
        // The picture and the shadow hang in the copy, which is released for reuse. If they
        // stayed, they would show up in a later flight.
        stone->Destroy();
        shadow->Destroy();
        Start(DelayReleaseFlyGO(flyGO, kReleaseDelay));
    };
    // Without an icon to fly to, the copy is released and the target is not changed.
    const std::optional<TargetPose> icon = manager->GetTargetInfo(ItemType::Fragstone);
    if (!icon) {
        release();
        co_return;
    }

    // It dips down and to the left before it rises, but not off the board.
    const Vec3 start = flyGO->Position();
    const float dipX = start.x - EliminateConstant::GRID_HALF_SIDE_SIZE;
    const float leftmost = manager->GetGridPosition(0, 0).x + EliminateConstant::GRID_HALF_SIDE_SIZE;
    // With a cell side of 1 and column 0 at x = 0, leftmost is 0.5. A stone at 1.5 dips to 1,
    // while one at 0.5 would reach 0 and so goes straight down.
    const Vec3 dip{dipX < leftmost ? start.x : dipX, start.y - EliminateConstant::GRID_SIDE_SIZE, 0};
    const float scale = flyGO->LocalScale().x;

    // The change with true is taken back on arrival, so it lasts for the flight. What remains is
    // the -1 with false.
    manager->FreshTarget(ItemType::Fragstone, 1, true);
    const Callback arrive = Bind([this, release] {
        release();
        manager->FreshTarget(ItemType::Fragstone, -1, true);
        manager->FreshTarget(ItemType::Fragstone, -1, false);
    });
    // The three shadow offsets belong to the three points: the shadow parts from the stone at the
    // dip and rejoins it at the icon.
    manager->SegmentMove(flyGO, {start, dip, icon->position}, SegmentMoveType::Normal, {0, 0, 0}, {scale, scale, 1},
                         {Vec3(0), kMidwayShadowOffset, Vec3(0)}, -1, BusyUntilArrival(arrive), true, false);
}

}  // namespace core
