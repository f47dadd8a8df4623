#include "core/rules/targeting/cell_valuer.h"

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/rules/piece_kinds.h"
#include "core/rules/rule.h"

namespace core {

namespace {

constexpr int kMiddleLayer = static_cast<int>(EliminateLayer::Middle);
constexpr int kTopLayer = static_cast<int>(EliminateLayer::Top);
constexpr int kBombRadius = 2;
/// How much more a bomb cares for the cell that it lands on than for the rest of its area.
constexpr int kBombCentreFactor = 10;

/// What a piece means for the rest of its cell.
struct Shelter {
    bool refusesGrass = false;
    bool hidesBelow = false;
    int penalty = 0;
};

Shelter ShelterOf(ItemType type) {
    switch (type) {
        case ItemType::Grass: return {.refusesGrass = true};
        case ItemType::Generator3:
        case ItemType::PiggyBank:
        case ItemType::PopsicleBucket: return {.refusesGrass = true, .hidesBelow = true};
        case ItemType::CoverGrass:
        case ItemType::CoverGrass2:
        case ItemType::Tile: return {.hidesBelow = true};
        case ItemType::JigsawListener:
        case ItemType::CollectorPlaceHoder: return {.hidesBelow = true, .penalty = 1};
        default: return {};
    }
}

Ref<EliminateItem> WholePiece(Ref<EliminateItem> item) {
    return item->itemController ? item->itemController : item;
}

/// The type under which a piece's weight is listed.
ItemType WeightKey(Ref<EliminateItem> item) {
    const bool isColourBox = IsBetween(item->itemType, ItemType::ObstacleColorRed1, ItemType::ObstacleColorPupple3);
    if (isColourBox && item->lifeIndex <= 2) return Offset(ItemType::ObstacleColorRed1, item->lifeIndex);
    return WholePiece(item)->GetItemType();
}

/// Whether the piece's lives are those of its controller, whichever of its cells is hit.
bool SharesLives(Ref<EliminateItem> item) {
    if (!item->itemController) return false;
    const ItemType type = item->itemController->itemType;
    return type != ItemType::Letter && type != ItemType::Linker && type != ItemType::MilkConveyer;
}

/// What the piece adds to the number of missiles heading for its cell: lives to spare take some off, and missiles
/// heading for its other cells add to it.
int LockSurplus(Ref<EliminateItem> item, Ref<EliminateGrid> grid) {
    const Ref<EliminateItem> controller = item->itemController;
    if (!controller || controller->itemType == ItemType::Letter) return -item->lifeIndex;
    if (!SharesLives(item)) return 1 - item->lifeIndex;

    int surplus = 1 - controller->BroadLifeCount();
    for (const Ref<EliminateGrid>& other : controller->GetListenerGrids()) {
        if (other && other != grid) surplus += other->MissleLockCount();
    }
    return surplus;
}

Ref<EliminateGrid> NextInFall(Ref<EliminateGrid> grid) {
    if (const auto portal = grid->ExistPortal()) return portal->outterGrid;
    for (const NextGrid& next : grid->GetNextGrids()) {
        if (next.grid && next.straight) return next.grid;
    }
    return nullptr;
}

bool IsInBombArea(Cell cell, Cell centre) {
    return std::abs(cell.h - centre.h) <= kBombRadius && std::abs(cell.w - centre.w) <= kBombRadius;
}

}  // namespace

CellValuer::CellValuer(Ref<EliminateManager> manager, const GridTable& grids, const EliminateItemWeight& weights,
                       bool ignoreUnderGrass)
    : manager(manager),
      grids(grids),
      weights(weights),
      ignoreUnderGrass(ignoreUnderGrass),
      tutoralLocks(manager->TutoralMissleGrids()) {
    const Board<Ref<EliminateItem>>* collectors = manager->GetCollectors();
    if (!collectors) return;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateItem> collector = At(*collectors, cell);
        if (collector && collector->CollectType() != ItemType::None) collectorTypes.push_back(collector->CollectType());
    }
}

void CellValuer::CountAll(int base) {
    for (auto& row : priority) row.fill(base);
    for (const Cell cell : kAllCells) {
        const int before = PriorityOf(cell);  // What the count adds to its own cell on the side is not kept.
        const int own = CountOneGridPriority(cell);
        PriorityOf(cell) = before + own;
    }
    const int highestOnTheWay = maximum;
    ResetMaximum();
    maximum = std::max(maximum, highestOnTheWay);
}

int CellValuer::CountOne(Cell counted) {
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        const Ref<EliminateItem> item = grid && !grid->IsFallFreezed() ? grid->GetMatchItem() : nullptr;
        if (!item || !IsFallingGoalType(WholePiece(item)->GetItemType())) continue;
        if (manager->IsTarget(item->TargetType()) || manager->IsTarget(item->TargetTypeOnDestroy()) ||
            manager->IsTarget(WholePiece(item)->TargetTypeOnDestroy())) {
            CountFallingGoal(item, grid, kMiddleLayer);
        }
    }
    visited = {};
    const int onFallPaths = PriorityOf(counted);
    return onFallPaths + CountOneGridPriority(counted);
}

bool CellValuer::InReach(Cell cell) const {
    return At(grids, cell) && !(tutoralLocks && At(*tutoralLocks, cell));
}

void CellValuer::ResetMaximum() {
    maximum = std::numeric_limits<int>::min();
    for (const auto& row : priority) maximum = std::max(maximum, std::ranges::max(row));
}

void CellValuer::ResetMaximumOverCells() {
    maximum = std::numeric_limits<int>::min();
    for (const Cell cell : kAllCells) {
        if (At(grids, cell)) maximum = std::max(maximum, PriorityOf(cell));
    }
}

// The pieces of one cell

int CellValuer::CountOneGridPriority(Cell cell) {
    if (!InReach(cell)) return kOutOfReach;

    const Ref<EliminateGrid> grid = At(grids, cell);
    int spareMissles = grid->MissleLockCount();  // A hit counts only while those under way leave a life to take.
    bool takesGrass = !ignoreUnderGrass;
    int result = 0;
    for (int layer = kTopLayer; layer >= 0; --layer) {
        const Ref<EliminateItem> item = grid->items[layer];
        if (!item || !item->IsAlive()) continue;

        spareMissles += LockSurplus(item, grid);
        const ItemType key = WeightKey(item);
        const auto pair = weights.Find(key);
        if (IsFallingGoalType(key)) {
            if (IsWanted(item)) result += CountFallingGoal(item, grid, layer);
        } else if (key != ItemType::Grass && spareMissles <= 0 && pair && item->CanDestroy(ItemType::All)) {
            const int controllerWeight = SharesLives(item) ? item->itemController->LifeHitWeight() : 0;
            const int amount = item->LifeHitWeight() + controllerWeight + pair->For(IsWanted(item));
            result += amount;
            RecordShare(cell, item->itemController, amount);
        }

        const Shelter shelter = ShelterOf(item->itemType);
        result -= shelter.penalty;
        if (shelter.refusesGrass) takesGrass = false;
        if (shelter.hidesBelow) break;
    }
    if (takesGrass) result += weights.Find(ItemType::Grass)->For(manager->IsTarget(ItemType::Grass));
    return result;
}

bool CellValuer::IsWanted(Ref<EliminateItem> item) const {
    const Ref<EliminateItem> whole = WholePiece(item);
    return manager->IsTarget(whole->GetItemType()) || manager->IsTarget(whole->TargetType()) ||
           manager->IsTarget(whole->TargetTypeOnDestroy()) ||
           (!item->itemController && collectorTypes.Contains(item->GetItemType()));
}

void CellValuer::RecordShare(Cell cell, Ref<EliminateItem> controller, int amount) {
    if (controller && EliminateRule::MultiGridLimitDestroyTimes(controller)) {
        shares.push_back({cell, controller, amount});
    }
}

// Goals that fall off the board

CellValuer::Footing CellValuer::GetControllerDownGrid(Ref<EliminateItem> controller, Ref<EliminateGrid> grid) {
    Footing footing{grid, grid->wIndex, grid->wIndex};
    if (!controller) return footing;
    for (const Ref<EliminateItem>& listener : controller->GetListeners()) {
        if (!listener) continue;
        const Ref<EliminateGrid> other = listener->parentGrid;
        footing.wMin = std::min(footing.wMin, other->wIndex);
        footing.wMax = std::max(footing.wMax, other->wIndex);
        if (other->wIndex < footing.lowest->wIndex || other->hIndex < footing.lowest->hIndex) footing.lowest = other;
    }
    return footing;
}

/// Returns what freeing the piece is worth when it is stuck. Otherwise raises the cells in its way, and returns 0.
int CellValuer::CountFallingGoal(Ref<EliminateItem> item, Ref<EliminateGrid> grid, int layer) {
    const Ref<EliminateItem> whole = WholePiece(item);
    const auto pair = weights.Find(whole->GetItemType());
    const int weight = pair ? pair->target : 0;

    const Footing footing = GetControllerDownGrid(item->itemController, grid);
    const Cell lowest{footing.lowest->hIndex, footing.lowest->wIndex};
    if (std::exchange(visited[lowest.h][lowest.w], true)) return 0;

    const bool isIcedIn = whole->GetItemType() == ItemType::Penguin && whole->lifeIndex >= 1;
    if (isIcedIn || footing.lowest->IsFallFreezed()) return weight + EliminateItemWeight::kTargetFallFreezeWeight;

    for (int above = layer + 1; above <= kTopLayer; ++above) {
        if (grid->items[above] && grid->items[above]->EnableFall()) PriorityOf(lowest) += weight;
    }
    RaiseFallPath(footing, weight + EliminateItemWeight::kTargetFallPathWeight);
    return 0;
}

void CellValuer::RaiseFallPath(const Footing& footing, int weight) {
    Board<bool> walked{};  // Portals and gravity can lead round in a circle.
    walked[footing.lowest->hIndex][footing.lowest->wIndex] = true;
    for (Ref<EliminateGrid> next = NextInFall(footing.lowest); next; next = NextInFall(next), --weight) {
        if (std::exchange(walked[next->hIndex][next->wIndex], true)) return;
        for (Cell cell{next->hIndex, footing.wMin}; cell.w <= footing.wMax; ++cell.w) {
            const Ref<EliminateGrid> grid = At(grids, cell);
            if (!grid) return;
            const Ref<EliminateItem> obstacle = grid->GetMatchItem();
            if (obstacle && !grid->IsMissleLock() && obstacle->itemType != ItemType::PenguinListener &&
                obstacle->CanDestroy(ItemType::All)) {
                PriorityOf(cell) += weight;
            }
            maximum = std::max(maximum, PriorityOf(cell));
        }
    }
}

// Payloads. A hole adds nothing to a line or an area. A cell that the tutorial keeps missiles from weighs on a line
// with its value, so that the line through the fewest of them wins. The best of the lines is then looked for among
// the cells alone: a hole in a line without such cells would otherwise come out on top, and leave the missile to a
// random cell. Within an area such a cell adds nothing, since the cell that a tutorial step lists has nothing but them
// round it, and the bomb would go elsewhere.

void CellValuer::AddPayload(ItemType payload) {
    switch (payload) {
        case ItemType::Vertical: AddLinePayload(&Cell::w); return ResetMaximumOverCells();
        case ItemType::Horizon: AddLinePayload(&Cell::h); return ResetMaximumOverCells();
        case ItemType::Bomb: AddBombPayload(); break;
        default: return;
    }
    ResetMaximum();
}

/// `line` is the coordinate that the cells of one line have in common.
void CellValuer::AddLinePayload(int Cell::*line) {
    Array<int, std::max(kRows, kColumns)> sums{};
    for (const Cell cell : kAllCells) {
        if (At(grids, cell)) sums[cell.*line] += PriorityOf(cell);
    }
    for (auto share = shares.begin(); share != shares.end(); ++share) {
        const bool countedAlready = std::any_of(shares.begin(), share, [&](const LimitedShare& earlier) {
            return earlier.controller == share->controller && earlier.cell.*line == share->cell.*line;
        });
        if (countedAlready) sums[share->cell.*line] -= share->amount;
    }
    for (const Cell cell : kAllCells) PriorityOf(cell) += sums[cell.*line];
}

void CellValuer::AddBombPayload() {
    Board<int> unsharedValues{};
    for (const Cell cell : kAllCells) {
        if (InReach(cell)) unsharedValues[cell.h][cell.w] = PriorityOf(cell);
    }
    for (const LimitedShare& share : shares) unsharedValues[share.cell.h][share.cell.w] -= share.amount;

    for (const Cell cell : kAllCells) {
        int& value = PriorityOf(cell);
        if (value >= 0) value = AreaValue(cell, unsharedValues) + kBombCentreFactor * value;
    }
}

int CellValuer::AreaValue(Cell centre, const Board<int>& unsharedValues) const {
    int total = 0;
    for (int dh = -kBombRadius; dh <= kBombRadius; ++dh) {
        for (int dw = -kBombRadius; dw <= kBombRadius; ++dw) total += At(unsharedValues, centre + Cell{dh, dw});
    }
    List<Ref<EliminateItem>> counted;
    for (const LimitedShare& share : shares) {
        if (!IsInBombArea(share.cell, centre) || counted.Contains(share.controller)) continue;
        counted.push_back(share.controller);
        total += std::ranges::find(shares, share.controller, &LimitedShare::controller)->amount;
    }
    return total;
}

}  // namespace core
