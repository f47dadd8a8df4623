// Obstacles that throw three things when they die: bears, cookies, drops and bubbles.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/mechanisms/obstacles/placement.h"
#include "core/rules/random_pick.h"
#include "core/rules/react.h"

namespace core {
namespace {

constexpr int kThrows = 3;

constexpr Array<Vec3, kThrows> kBearOffsets = {Vec3{0, 0.38f, 0}, Vec3{-0.38f, -0.38f, 0}, Vec3{0.38f, -0.38f, 0}};
constexpr int kMostBearPasses = 8;

constexpr std::string_view kCookieFlight = "e_coofly";
constexpr Vec3 kCookieOffset{0, 0.3f, 0};
constexpr float kCookieInterval = 0.03f;

constexpr std::string_view kDropSplash = "ef_mbottle";
constexpr float kDropDelay = 0.2f;
constexpr float kDropCornerScale = 2;

constexpr std::string_view kBubbleFlight = "e_bubblemfly";

/// The highest free cell of each column and, while those are too few, the next highest as well.
GridList BearLandings(const GridTable& grids) {
    GridList found;
    Array<int, kColumns> nextRow{};
    nextRow.fill(kRows - 1);
    // A pass takes at most one cell from each column and runs to its end, so more than three cells
    // may come back. Two free columns give two cells in the first pass and up to two more in the
    // second.
    for (int pass = 0; pass < kMostBearPasses && found.Count() < kThrows; ++pass) {
        for (int w = 0; w < kColumns; ++w) {
            while (nextRow[w] >= 0) {
                // The row index moves down before the cell is tested, so a column resumes below
                // its last find and no cell is listed twice. At -1 the column is used up.
                const Ref<EliminateGrid>& grid = grids[nextRow[w]--][w];
                if (!grid || !IsOpenToThrow(*grid)) continue;
                found.push_back(grid);
                break;
            }
        }
    }
    return found;
}

// A null piece gives false, so callers can hand over GetMatchItem() unchecked.
bool CanCarryBubble(const Ref<EliminateItem>& piece) {
    return piece && piece->IsAlive() && IsBetween(piece->GetItemType(), ItemType::Match1, ItemType::Match5);
}

/// Weighted by `rates`, moving on from the piece's own colour to the next that has a weight.
ItemType DrawBubbleColour(const Array<int, 6>& rates, int total, ItemType own) {
    // With weights 2, 0, 3 a draw of 2 falls to 0 at the first entry and gives Match1, while a
    // draw of 4 still has 2 left there and gives the type two after Match1. If the piece is itself
    // Match1, the draw of 2 walks on to that later type too.
    int left = Random::Range(0, total + 1);
    for (int i = 0; i < rates.Count(); ++i) {
        if (rates[i] <= 0) continue;
        left -= rates[i];
        if (left <= 0 && Offset(ItemType::Match1, i) != own) return Offset(ItemType::Match1, i);
    }
    // When the piece's own colour is the last one with a weight, the search wraps round to the
    // first. The own colour comes back if it alone has a weight, or if none has.
    for (int i = 0; i < rates.Count(); ++i) {
        if (rates[i] > 0) return Offset(ItemType::Match1, i);
    }
    return own;
}

}  // namespace

void EliminateReact::GenerateBears(Ref<EliminateItem> item, const List<ItemType>& generateTypes) {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return;
    GridList candidates = BearLandings(*grids);

    // Bounds both kBearOffsets and generateTypes: two types give two bears, and the third offset
    // goes unused.
    for (int i = 0; i < std::min(kThrows, generateTypes.Count()); ++i) {
        // A bear without a landing does not fly, but the target is still updated for it.
        if (candidates.empty()) {
            manager->FreshTarget(ItemType::DoughNut, -1, false);
            continue;
        }
        const Ref<EliminateGrid> grid = TakeAtRandom(candidates);
        GenerateOneItemFly(ItemType::BearGenerator, generateTypes[i], ItemType::None,
                           Vec3(Vec2(item->Position()), 0) + kBearOffsets[i], {grid},
                           TakeThrownCopy(*manager, generateTypes[i], FlyType::Target, false));
    }
}

Routine EliminateReact::CookieBoxGenerateCookies(Ref<EliminateGrid> generatorGrid) {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) co_return;
    GridList candidates = GridsWhere(*grids, IsOpenToThrow);
    SortGenerateGrids(candidates, *grids);

    for (int i = 0; i < kThrows; ++i) {
        // The first cookie leaves at once. The wait comes before the check for a landing, so a
        // cookie without one keeps its place in the rhythm.
        if (i > 0) co_await Seconds(kCookieInterval);
        if (i >= candidates.Count()) {
            manager->FreshTarget(ItemType::Cookie2, -1, false);
            continue;
        }
        GenerateOneItemFly(ItemType::CookieBox, ItemType::Cookie2, ItemType::None,
                           generatorGrid->Position() + kCookieOffset, {candidates[i]},
                           manager->GetEffect(kCookieFlight, false));
    }
}

void EliminateReact::MagicBottleGenerateDrops(Ref<EliminateItem> item) {
    const Ref<EliminateGrid> grid = item->parentGrid;
    ShowBaseParticle(EliminateConstant::PARTICLE_MAGIC_BOTTLE_OPEN, grid->Position());
    const Vec3 neck = grid->Position() + Vec3(0, EliminateConstant::GRID_SIDE_SIZE, 0);
    // Grass is read at the bottle's cell as the drops leave and travels along as a plain bool, so
    // later changes there do not affect the hit.
    for (int i = 0; i < kThrows; ++i) OneMagicBottleDropFlyReaction(neck, grid->ExistGrass());
}

void EliminateReact::OneMagicBottleDropFlyReaction(Vec3 startPosition, bool existGrass) {
    const Ref<EliminateGrid> target = manager->FindMostDestroyGrid(true, ItemType::MagicBottle).grid;
    // Leaving before the lock and the effect are taken means there is nothing to give back.
    if (!target) return;
    target->MissleLock(true, false);
    manager->PlaySound(EliminateSoundType::GeneratorCreateFly, startPosition);

    const Ref<Node> drop = manager->GetEffect(EliminateConstant::PARTICLE_MAGIC_BOTTLE_TAIL, false);
    // Arrival gives back what the launch took, the lock and the tail effect. The lock comes off
    // before the hit is reported, so OnOneMissleFlyComplete runs without this drop's lock on the
    // cell.
    const Callback splash = Bind([this, target, drop, existGrass] {
        target->MissleLock(false, false);
        OnOneMissleFlyComplete(target, target->Position(), existGrass);
        manager->ReleaseEffect(drop);
        ShowBaseParticle(kDropSplash, target->Position());
    });
    ThrowInArc(*manager, drop, startPosition, target->Position(), kDropDelay, kDropCornerScale,
               BusyUntilArrival(splash));
}

void EliminateReact::GenerateBubbles(Ref<EliminateItem> machine) {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return;
    // CanCarryBubble must come first: it rejects a cell without a piece, which the next test would
    // dereference.
    GridList candidates = GridsWhere(*grids, [](const EliminateGrid& grid) {
        return CanCarryBubble(grid.GetMatchItem()) && !grid.GetMatchItem()->ExistBubbleItem() && IsOpenToThrow(grid);
    });

    for (int i = 0; i < kThrows && !candidates.empty(); ++i) {
        const Ref<EliminateGrid> grid = TakeAtRandom(candidates);
        const ItemType colour = DrawBubbleColour(dyeRates, dyeRateTotalCount, grid->GetMatchItem()->GetItemType());
        GenerateOneBubbleItemFly(colour, machine->Position(), grid);
    }
}

void EliminateReact::GenerateOneBubbleItemFly(ItemType colour, Vec3 startPosition, Ref<EliminateGrid> grid) {
    grid->FallLockCountDown(kLockUntilReleased);
    const Ref<Node> bubble = manager->GetEffect(kBubbleFlight, true);

    const FlyProgress progress = Bind([this, colour, grid, bubble](bool isFinished, float /*rate*/, float /*speed*/) {
        somethingFlying = true;
        if (isFinished) {
            manager->ReleaseEffect(bubble);
            LandBubble(colour, grid);
        }
        // The cell holds on to its piece, but lets another in if it loses that one.
        const bool wantsPiece =
            !grid->GetMatchItem() && grid->GetFallLockCountDown() > EliminateConstant::FLOAT_MAXVALUE_HALF;
        // While the cell is empty and its countdown is above half the float maximum,
        // kReleasingLock replaces the long lock. A later call that finds a lower countdown sets
        // the long lock again. After landing, kReleasingLock is set in every case.
        grid->FallLockCountDown(isFinished || wantsPiece ? kReleasingLock : kLockUntilReleased);
    });
    ThrowInArc(*manager, bubble, startPosition, grid->Position(), -1, 1, progress);
}

void EliminateReact::LandBubble(ItemType colour, Ref<EliminateGrid> grid) {
    const Ref<EliminateItem> piece = grid->GetMatchItem();
    // The piece is looked up anew, since it may have gone or changed during the flight. If what is
    // there cannot carry a bubble, the bubble bursts at the cell and the target is updated.
    if (!CanCarryBubble(piece)) return GenerateBubbleTargetFly(nullptr, grid->Position());
    if (piece->ExistBubbleItem()) return;

    const Ref<EliminateItem> partner = EliminateItem::Take(manager, colour);
    partner->InitialItem(grid);
    partner->SetDynamicStrategyID(piece->DynamicStrategyID());
    // The link runs both ways: the piece in the cell holds the partner and the partner holds the
    // piece, each with a bubble instance of its own. The partner's node is then hidden, so the
    // piece stays the visible one.
    piece->SetBubbleItem(manager->GetInstance(EliminateConstant::BUBBLE_MACHINE_BUBBLE, true), partner, true);
    partner->SetBubbleItem(manager->GetInstance(EliminateConstant::BUBBLE_MACHINE_BUBBLE, true), piece, false);
    partner->GetNode()->SetActive(false);
    manager->PlaySound(EliminateSoundType::BubbleMachineBubbleDrop, piece->Position());
}

void EliminateReact::GenerateBubbleTargetFly(Ref<EliminateItem> /*bubbleItem*/, Vec3 position) {
    manager->FreshTarget(ItemType::BubbleMachine, -1, false);
    ShowBaseParticle(EliminateConstant::PARTICLE_BUBBLE_MATCHINE_BUBBLE_BLAST, position);
    manager->PlaySound(EliminateSoundType::BubbleMachineBubbleBlast, position);
}

}  // namespace core
