/*
 * Finds what a lightning strikes and links the targets that touch. TargetScan walks the cells,
 * lets the topmost relevant piece of each decide through kAims, and marks the cells a target
 * covers so that it is not found again from another one. LinkLightningTargets then sorts the
 * result into clusters and records who passes the lightning on to whom. Groups and links are
 * indices into the target list, so its order must not change afterwards.
 */
#include "core/mechanisms/lightning/lightning_targets.h"

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/type_table.h"
#include "core/controller/manager.h"

namespace core {
namespace {

/// How the lightning treats the topmost piece of a cell.
enum class Aim {
    Obstacle,        ///< Struck if it can be hit.
    IfWanted,        ///< Struck if a goal or a collector wants it; otherwise the lightning looks beneath it.
    Shield,          ///< Neither it nor anything beneath it is struck.
    Train,           ///< Once for its whole track.
    EachListener,    ///< Every cell that can be hit shakes on its own.
    Whole,           ///< Once for all its cells.
    CandyStripe,     ///< At its head.
    Penguin,         ///< As `Whole`, while it is in the ice.
    Magnet,          ///< At both heads.
    MilkSlot,        ///< Every slot that can be hit.
    GrassGenerator,  ///< Once for all its bands.
    OtherLightning   ///< As `Whole`, while it can be charged.
};

// Where a row pairs a type with its listener, the scan may meet either one first and treats both
// alike. No row names Obstacle, so its case in Examine is reached only by types that are left out
// here.
constexpr TypeTable<Aim> kAims = [] {
    using enum EliminateItemType;
    return TypeTable<Aim>{
        {{Match1, Exchange}, Aim::IfWanted},
        {Grass, Aim::Shield},
        {Letter, Aim::Shield},
        {{Letter1x2, Letter6x3}, Aim::Shield},
        {Linker, Aim::Shield},
        {Collector, Aim::Shield},
        {CollectorPlaceHoder, Aim::Shield},
        {{Jigsaw, JigsawListener}, Aim::Shield},
        {WaferBiscuits, Aim::Shield},
        {{CollectRocket, CollectRocketListener}, Aim::Shield},
        {MilkConveyer, Aim::Shield},
        {Train, Aim::Train},
        {TrainPathListener, Aim::Train},
        {LinkListener1, Aim::EachListener},
        {LinkListener2, Aim::EachListener},
        {WaferBiscuitsListener, Aim::EachListener},
        {{UFO, IcecreamListener}, Aim::Whole},
        {{Bottles, BottlesListener}, Aim::Whole},
        {{HardBottles, HardBottleListener}, Aim::Whole},
        {{IceGenerator, IceGeneratorListener}, Aim::Whole},
        {{BearGenerator, BearGeneratorListener}, Aim::Whole},
        {{Bulb, BulbListener}, Aim::Whole},
        {{Coke, CokeListener}, Aim::Whole},
        {{FishBiscuitBox, WhackAMoleListener}, Aim::Whole},
        {{ChickenTarget, ChickenTargetListener}, Aim::Whole},
        {{CandyStripeHard, CandyStripeSoftListener}, Aim::CandyStripe},
        {{Penguin, PenguinListener}, Aim::Penguin},
        {{Magnet, MagnetListener}, Aim::Magnet},
        {MilkConveyerListener, Aim::MilkSlot},
        {{GrassGenerator, GrassGeneratorListener}, Aim::GrassGenerator},
        {{ChargeLightning, ChargeLightningListener}, Aim::OtherLightning},
    };
}();

// False for an empty reference, so callers may pass a lookup that found nothing.
bool CanBeHit(const Ref<EliminateItem>& piece) {
    return piece && piece->CanDestroy(ItemType::All);
}

// Made for a single scan: Run moves the targets out and can therefore only be called on a
// temporary or moved object.
class TargetScan {
public:
    TargetScan(Ref<EliminateManager> manager, Ref<EliminateItem> source) : manager(manager), source(source) {
        const auto* collectors = manager->GetCollectors();
        // Without collectors, collected stays empty and only the goals decide what is wanted.
        if (!collectors) return;
        for (const Cell cell : kAllCells) {
            if (const Ref<EliminateItem> collector = At(*collectors, cell))
                collected.push_back(collector->CollectType());
        }
    }

    List<LightningItem> Run(const GridTable& grids) && {
        for (const Cell cell : kAllCells) {
            const Ref<EliminateGrid> grid = At(grids, cell);
            // Cells covered by a target found earlier are passed over, which is what keeps a large
            // obstacle from being added once per cell.
            if (!grid || At(visited, cell)) continue;
            if (const Ref<EliminateItem> piece = DecidingPiece(*grid)) Examine(piece, grid);
        }
        return std::move(targets);
    }

private:
    // Searches from the top layer down and passes over only IfWanted pieces that nobody wants. An
    // unwanted Match1 on top of an obstacle yields the obstacle, while a Shield is returned itself
    // and so ends the search. The result is null if nothing is left.
    Ref<EliminateItem> DecidingPiece(const EliminateGrid& grid) const {
        for (int layer = grid.items.Count() - 1; layer >= 0; --layer) {
            const Ref<EliminateItem>& piece = grid.items[layer];
            if (!piece) continue;
            const ItemType type = piece->GetItemType();
            if (kAims[type] != Aim::IfWanted || manager->IsTarget(type) || collected.Contains(type)) return piece;
        }
        return nullptr;
    }

    void Examine(Ref<EliminateItem> piece, Ref<EliminateGrid> grid) {
        // A piece without a controller stands for itself.
        const Ref<EliminateItem> controller = piece->itemController ? piece->itemController : piece;
        switch (kAims[piece->GetItemType()]) {
            case Aim::Shield: break;
            // No further test is needed, since DecidingPiece lets such a piece through only when
            // it is wanted.
            case Aim::IfWanted: Add(piece, grid, piece->Position()); break;
            case Aim::Train: AddTrain(controller, grid); break;
            case Aim::Whole: AddWhole(controller, grid); break;
            case Aim::CandyStripe: AddCandyStripe(controller, grid); break;
            case Aim::GrassGenerator: AddGrassGenerator(controller, grid); break;
            case Aim::EachListener:
                if (CanBeHit(piece)) Add(piece, grid, piece->Position());
                break;
            case Aim::Penguin:
                if (controller->LifeIndex() > 0) AddWhole(controller, grid);
                break;
            case Aim::Magnet:
                if (piece->itemController) AddMagnet(controller);
                break;
            case Aim::MilkSlot:
                // The slot's controller is what shakes, but the bolt ends at the slot, so one
                // controller can appear in several targets.
                if (CanBeHit(piece)) Add(piece->itemController, grid, grid->Position());
                break;
            case Aim::OtherLightning:
                // The machine that releases the lightning must not become its own target.
                if (CanBeHit(piece) && controller != source) AddWhole(controller, grid);
                break;
            case Aim::Obstacle:
                if (CanBeHit(piece)) AddObstacle(piece, controller, grid);
                break;
        }
    }

    void Visit(const Ref<EliminateGrid>& grid) {
        if (grid) visited[grid->hIndex][grid->wIndex] = true;
    }

    // For a target found in one cell: that cell links it to its neighbours and also takes the hit.
    void Add(Ref<EliminateItem> item, Ref<EliminateGrid> grid, Vec3 end) {
        targets.push_back({item, {grid}, grid, end});
        Visit(grid);
    }

    // All listener cells belong to the target, so it can touch neighbours along its whole outline.
    // The hit goes to the cell where the scan met it, while the bolt ends at the controller.
    void AddWhole(Ref<EliminateItem> controller, Ref<EliminateGrid> grid) {
        targets.push_back({controller, controller->GetListenerGrids(), grid, controller->Position()});
        for (const Ref<EliminateGrid>& cell : targets.back().belongGrids) Visit(cell);
    }

    void AddTrain(Ref<EliminateItem> train, Ref<EliminateGrid> grid) {
        Add(train, grid, train->Position());
        for (const Ref<EliminateGrid>& cell : train->pathGrids) {
            const Ref<EliminateItem> piece = cell ? cell->GetMatchItem() : nullptr;
            // Only track cells whose match item is still the path listener are marked; one holding
            // another match item is left to be examined by itself.
            if (piece && piece->GetItemType() == ItemType::TrainPathListener) Visit(cell);
        }
    }

    void AddCandyStripe(Ref<EliminateItem> stripe, Ref<EliminateGrid> grid) {
        const auto& listeners = stripe->GetCandyStripeListeners();
        // Without a first listener there is no head to aim at, so nothing is added.
        if (listeners.empty() || !listeners[0]) return;
        const Ref<EliminateGrid> head = listeners[0]->parentGrid;
        Add(stripe, grid, head->Position());
        // Add has set the cell where the stripe was met; the hit is moved to the head, where the
        // bolt ends, while that first cell still serves for linking.
        targets.back().destroyGrid = head;
        for (const Ref<EliminateGrid>& cell : stripe->GetListenerGrids()) Visit(cell);
    }

    void AddMagnet(Ref<EliminateItem> magnet) {
        for (const Ref<EliminateItem>& listener : magnet->GetListeners()) {
            if (!listener || !listener->IsAlive() || listener->GetItemType() != ItemType::MagnetListener) continue;
            // Marked even if this head cannot be hit, since AddMagnet deals with all heads in one
            // go and a later cell must not start it again.
            Visit(listener->parentGrid);
            if (CanBeHit(listener)) Add(magnet, listener->parentGrid, listener->parentGrid->Position());
        }
    }

    void AddGrassGenerator(Ref<EliminateItem> generator, Ref<EliminateGrid> grid) {
        Add(generator, grid, generator->Position());
        for (const Ref<EliminateItem>& listener : generator->GetListeners()) {
            // The bands are only marked, not added to belongGrids, so links to neighbours start
            // from the cell where the generator was met.
            if (listener && listener->IsAlive()) Visit(listener->parentGrid);
        }
    }

    /// Where the obstacle is ground, it is the piece on it that is seen to be struck.
    void AddObstacle(Ref<EliminateItem> piece, Ref<EliminateItem> controller, Ref<EliminateGrid> grid) {
        // If the match item can be hit as well, it shakes in place of the ground piece; the cell
        // that takes the hit is the same either way.
        const bool isCovered = piece->GetItemLayer() < EliminateLayer::Middle && CanBeHit(grid->GetMatchItem());
        const Ref<EliminateItem> shaken = isCovered ? grid->GetMatchItem() : controller;
        Add(shaken, grid, shaken->Position());
    }

    Ref<EliminateManager> manager;
    Ref<EliminateItem> source;
    List<ItemType> collected;  ///< What the page's collectors take.
    Board<bool> visited{};
    List<LightningItem> targets;
};

// Diagonal cells count as touching.
constexpr Cell kAround[] = {{1, -1}, {1, 0}, {1, 1}, {0, -1}, {0, 1}, {-1, -1}, {-1, 0}, {-1, 1}};

/// The first target that stands on each cell.
Board<std::optional<int>> Owners(const List<LightningItem>& targets) {
    Board<std::optional<int>> owners{};
    for (int i = 0; i < targets.Count(); ++i) {
        for (const Ref<EliminateGrid>& grid : targets[i].belongGrids) {
            // The first target keeps a shared cell, so a cell leads to one target at most.
            if (grid && !owners[grid->hIndex][grid->wIndex]) owners[grid->hIndex][grid->wIndex] = i;
        }
    }
    return owners;
}

}  // namespace

List<LightningItem> FindLightningTargets(Ref<EliminateManager> manager, const GridTable& grids,
                                         Ref<EliminateItem> source) {
    return TargetScan(manager, source).Run(grids);
}

// Searches breadth first from each target that is not yet taken, and every target ends up in
// exactly one group. Three targets in a row, each touching the next, give the group 0, 1, 2 and
// the neighbours {1}, {0, 2} and {1}. A target that touches nothing forms a group of its own.
List<List<int>> LinkLightningTargets(List<LightningItem>& targets) {
    const Board<std::optional<int>> owners = Owners(targets);
    List<bool> taken(targets.size(), false);
    List<List<int>> groups;

    for (int first = 0; first < targets.Count(); ++first) {
        if (taken[first]) continue;
        taken[first] = true;
        List<int>& group = groups.emplace_back(1, first);
        // The group is its own queue.
        for (int i = 0; i < group.Count(); ++i) {
            const int member = group[i];
            for (const Ref<EliminateGrid>& grid : targets[member].belongGrids) {
                if (!grid) continue;
                for (const Cell step : kAround) {
                    const std::optional<int> neighbour = At(owners, Cell{grid->hIndex, grid->wIndex} + step);
                    // Being taken also rules out the member itself and targets already linked, so
                    // a group of n targets has n - 1 links and no loops.
                    if (!neighbour || taken[*neighbour]) continue;
                    taken[*neighbour] = true;
                    group.push_back(*neighbour);
                    targets[member].neighborSet.push_back(*neighbour);
                    // Links go both ways because the first bolt may enter a group at any member:
                    // entering the row above at 2, the lightning still reaches 1 and then 0.
                    targets[*neighbour].neighborSet.push_back(member);
                }
            }
        }
    }
    return groups;
}

}  // namespace core
