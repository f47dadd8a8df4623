// Virus, plasticine and grass.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/mechanisms/obstacles/placement.h"
#include "core/rules/random_pick.h"
#include "core/rules/react.h"

namespace core {
namespace {

constexpr float kUnrollStepSeconds = 0.05f;
constexpr int kThrownGrassCount = 3;
constexpr Vec3 kGrassThrowOffset{0.38f, -0.38f, 0};

// What sets one spreading kind apart from another, as tests on a cell, so that Frontier can serve
// them all.
struct Creeper {
    bool (EliminateGrid::*isIn)() const;
    bool (EliminateGrid::*canEnter)() const;
    bool stopsAtWalls;
};

// Walls between cells hold the virus back but not the plasticine.
constexpr Creeper kVirus{&EliminateGrid::ExistVirus, &EliminateGrid::CanVirusSpread, true};
constexpr Creeper kPlasticine{&EliminateGrid::ExistPlasticine, &EliminateGrid::CanPlasticineSpread, false};

/// The cells that it does not hold yet and could take next.
GridList Frontier(const GridTable* grids, const Creeper& creeper) {
    if (!grids) return {};
    Board<bool> rounds{};
    for (const Cell cell : kAllCells) {
        const EliminateGrid* held = (*grids)[cell.h][cell.w].Get();
        if (!held || !(held->*creeper.isIn)()) continue;
        for (const EliminateDirection side : kSides) {
            const Cell next = cell + StepOf(side);
            // Only marks the neighbour; whether it can be entered is tested below. The wall is
            // looked up on the side of the cell that is already held.
            if (IsOnBoard(next) && !(creeper.stopsAtWalls && held->ExistClapBoard(side))) rounds[next.h][next.w] = true;
        }
    }
    // Filtering the marks lists a cell once even if several held cells touch it, so it is no
    // likelier to be drawn than the others.
    return GridsWhere(*grids, [&](const EliminateGrid& grid) {
        return rounds[grid.hIndex][grid.wIndex] && (grid.*creeper.canEnter)() && !(grid.*creeper.isIn)();
    });
}

}  // namespace

Ref<EliminateGrid> EliminateReact::VirusSpread() {
    return SpreadInto(Frontier(manager->GetCurrentGrids(), kVirus), ItemType::Virus);
}

Ref<EliminateGrid> EliminateReact::PlasticineSpread() {
    return SpreadInto(Frontier(manager->GetCurrentGrids(), kPlasticine), ItemType::Plasticine);
}

// Puts one new piece of the type on a random candidate and returns that cell, or null when there
// is nowhere to go.
Ref<EliminateGrid> EliminateReact::SpreadInto(const GridList& candidates, ItemType type) {
    if (candidates.empty()) return nullptr;
    const int draw = Random::Range(0, 2 * candidates.Count());
    // Each candidate answers to exactly two draws, so the odds are even: with 3 candidates the
    // draws are 0 to 5, and both 1 and 4 give index 1.
    const Ref<EliminateGrid> grid = candidates[draw % candidates.Count()];

    const Ref<EliminateItem> item = EliminateItem::Take(manager, type);
    // Clears the layer that the new item is about to take, which is why the item is fetched first:
    // its layer has to be known.
    ForceDestroyOneItem(grid->GetItemInLayer(item->GetItemLayer()));
    grid->Born(item, false, false);
    manager->PlaySound(type == ItemType::Virus ? EliminateSoundType::VirusSpread : EliminateSoundType::PlasticineSpread,
                       grid->Position());
    manager->FreshTarget(type, 1, false);
    return grid;
}

void EliminateReact::GrassSpread(const GridList& spreadGrids) {
    // One cell with grass is enough to spread it to the whole group, even if that cell is itself
    // covered. Null entries are allowed here and in the loop.
    if (std::ranges::none_of(spreadGrids, [](const auto& grid) { return grid && grid->ExistGrass(); })) return;
    for (const Ref<EliminateGrid>& grid : spreadGrids) {
        // A cell with a top cover is passed over and gets no grass.
        if (grid && !grid->GetTopCoverItem()) grid->SpreadGrass();
    }
}

// The list is taken by value because the routine goes on across several frames, after the caller's
// own list may be gone.
Routine EliminateReact::UnpackGrass(GridList grassGrids, bool isHorizon) {
    const GridTable* current = manager->GetCurrentGrids();
    std::erase(grassGrids, nullptr);
    if (!current || grassGrids.empty()) co_return;
    // A copy of the table, so that the roll finishes on the cells it began with even if the
    // current page changes during the waits.
    const GridTable grids = *current;
    manager->PlaySound(ItemType::GrassPack, grassGrids[0]->Position(), true, -1);

    // A roll unrolls across its own length, so one that lies level runs up and down.
    const Cell step = StepOf(isHorizon ? EliminateDirection::Up : EliminateDirection::Right);
    for (Cell reach;; reach = reach + step) {
        bool isStillOnBoard = false;
        for (const Ref<EliminateGrid>& packGrid : grassGrids) {
            const Cell origin{packGrid->hIndex, packGrid->wIndex};
            // Works outwards both ways at once: for a pack cell in column 2 unrolling sideways, a
            // reach of 1 covers columns 1 and 3.
            for (const Cell cell : {origin + reach, origin - reach}) {
                // Tests the board's bounds and not whether a cell exists, so a hole does not stop
                // the roll. It ends once both ends are off the board for all pack cells.
                isStillOnBoard |= IsOnBoard(cell);
                if (const Ref<EliminateGrid> grid = At(grids, cell)) grid->SpreadGrass();
            }
        }
        if (!isStillOnBoard) co_return;
        co_await Seconds(kUnrollStepSeconds);
    }
}

void EliminateReact::GenerateUnderGrass(Ref<EliminateGrid> generatorGrid) {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return;
    GridList candidates =
        GridsWhere(*grids, [](const EliminateGrid& grid) { return IsOpenToThrow(grid) && grid.CanSpreadGrass(); });

    // Drops the generator's depth to 0 and sets off a little to the right of and below its centre.
    const Vec3 start = Vec3(Vec2(generatorGrid->Position()), 0) + kGrassThrowOffset;
    for (int i = 0; i < kThrownGrassCount && !candidates.empty(); ++i) {
        // The drawn cell leaves the list, so the tufts land on different cells; with fewer than
        // three open cells, fewer are thrown.
        const Ref<EliminateGrid> grid = TakeAtRandom(candidates);
        GenerateOneItemFly(ItemType::GrassGenerator, ItemType::Grass, ItemType::None, start, {grid},
                           manager->GetEffect(EliminateConstant::FLY_GRASS, false));
    }
}

}  // namespace core
