/*
 * Moves pieces along a path of cells in timed steps. Convey queues a step and starts the belt if
 * it stands still; Update then advances `rate` from 0 to 1 and draws pieces and arrows at that
 * progress. The cells exchange their contents at the start of a step, so the board is ahead of the
 * picture until the step ends. At the end the loads are set down, and either the next queued step
 * picks up again or FinishConveying lets the board go on. `moveGrids`, `moveSegments` and
 * `arrowList` are built in conveying order, but only the arrows change places.
 */
#include "core/mechanisms/belt/conveyer_belt.h"

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/level_data.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"

namespace core {

ENGINE_COMPONENT(EliminateConveyerBelt);

namespace {

/// The record lists its path from the far end backwards.
List<Cell> CellsInConveyingOrder(const EliminateItemData& record) {
    // A record at {0, 0} whose path lists {0, 3}, {0, 2}, {0, 1} gives {0, 0}, {0, 1}, {0, 2}, {0,
    // 3}.
    List<Cell> cells{Cell{record.gridH, record.gridW}};
    for (int i = record.pathH.Count() - 1; i >= 0; --i) cells.push_back({record.pathH[i], record.pathW[i]});
    return cells;
}

EliminateDirection DirectionBetween(Cell from, Cell to) {
    return EliminateUtility::GridToGridDirection(from.h, from.w, to.h, to.w);
}

bool StaysBehind(ItemType type) {
    return type == ItemType::CoverGrass || type == ItemType::CoverGrass2 || type == ItemType::Tile;
}

/// What leaves the end of an open belt shrinks away in the first half of a step and grows back in the second.
Vec3 JumpScale(float rate) {
    // Rate 0 gives 1, 0.25 gives 0.5, 0.5 gives 0 and 1 gives 1 again.
    const float size = std::abs(1 - 2 * rate);
    return {size, size, 1};
}

constexpr float kJumpRate = 0.5f;
constexpr Vec3 kFullSize{1, 1, 1};

}  // namespace

bool EliminateConveyerBelt::Load::IsSamePiece() const {
    return item && item->UseCount() == useCount;
}

void EliminateConveyerBelt::Initialize(Ref<EliminateManager> levelManager, const EliminateItemData& itemData,
                                       const GridTable& grids, Ref<Node> root) {
    manager = levelManager;
    const List<Cell> cells = CellsInConveyingOrder(itemData);
    const Cell gap = cells.back() - cells.front();
    // A belt is a loop when its last cell touches its first, as in {0, 0}, {0, 1}, {1, 1}, {1, 0},
    // where the gap is {1, 0}. Two cells always touch, so they are ruled out by the count.
    isLoop = cells.Count() > 2 && std::abs(gap.h) + std::abs(gap.w) == 1;
    InitializeArrow(cells, root);
    InitializeGrids(cells, grids);
}

void EliminateConveyerBelt::InitializeArrow(const List<Cell>& cells, Ref<Node> root) {
    // An open belt runs straight on through both its ends.
    const int last = cells.Count() - 1;
    // For an open belt from {0, 0} to {0, 1} this is {0, -1}, so the first cell is entered in the
    // direction in which it is left. That takes at least two cells.
    const Cell before = isLoop ? cells[last] : cells[0] + (cells[0] - cells[1]);
    const Cell after = isLoop ? cells[0] : cells[last] + (cells[last] - cells[last - 1]);

    for (int i = 0; i <= last; ++i) {
        const Ref<Node> holder = manager->GetInstance(EliminateConstant::CONVEYER_BELT_MOVE_ARROW, false);
        holder->SetParent(root);
        holder->SetPosition(manager->GetGridPosition(cells[i].h, cells[i].w));
        const auto move = holder->GetComponent<EliminateConveyerBeltMove>();
        move->SetMoveSegments(DirectionBetween(i > 0 ? cells[i - 1] : before, cells[i]),
                              DirectionBetween(cells[i], i < last ? cells[i + 1] : after));
        moveSegments.Append(move->MoveSegments());
    }
    for (EliminateConveyerBeltSegment& segment : moveSegments) {
        // Comes after the holders are placed, because Initialize records the positions of the
        // segment's points.
        segment.Initialize();
        arrowList.push_back(segment.arrow);
    }
    InitializeArrowPositionAndAngle();
}

void EliminateConveyerBelt::InitializeGrids(const List<Cell>& cells, const GridTable& grids) {
    for (const Cell cell : cells) {
        moveGrids.push_back(At(grids, cell));
        moveGrids.back()->SetConveryBelt(true);
    }
}

void EliminateConveyerBelt::InitializeArrowPositionAndAngle() {
    for (int i = 0; i < arrowList.Count(); ++i) moveSegments[i].RestArrow(*arrowList[i]);
}

// While a step is running only the count grows; Update starts the queued step when the current one
// ends.
void EliminateConveyerBelt::Convey() {
    if (++conveyCount == 1) ConveyItemsToNextGrid();
}

void EliminateConveyerBelt::Update() {
    if (conveyCount == 0) return;
    if (rate > 1) {
        --conveyCount;
        // The overshoot carries into a queued step, so 1.04 goes on at 0.04 and the motion stays
        // even; with nothing queued the belt returns to 0. The count is lowered first because the
        // two calls below read it to tell whether the belt stops.
        rate = conveyCount > 0 ? rate - 1 : 0;
        MoveArrowOneRound();
        ConveyItemsToNextGrid();
        if (conveyCount == 0) return;
    }
    MoveArrow();
    MoveItems();
    rate += Time::Delta() * speed;
}

void EliminateConveyerBelt::ConveyItemsToNextGrid() {
    for (const Load& load : loads) SetDown(load);
    loads.clear();
    if (conveyCount == 0) return FinishConveying();

    // Every cell is emptied before any is filled, so nothing can block the belt.
    PickUpLoads();
    for (const Load& load : loads) moveGrids[load.toIndex]->FallTo(load.item);
}

void EliminateConveyerBelt::PickUpLoads() {
    for (int i = 0; i < moveGrids.Count(); ++i) {
        const int toIndex = (i + 1) % moveGrids.Count();
        // Held by value, since LeaveFrom is called on the same cell inside the loop.
        const EliminateGrid::Slots items = moveGrids[i]->GetAllItems();
        for (const Ref<EliminateItem>& item : items) {
            if (!item || StaysBehind(item->GetItemType())) continue;
            item->StartConvey();
            const Vec3 start = item->Position();
            loads.push_back({item, item->UseCount(), start, moveGrids[toIndex]->Position() - start, toIndex});
            moveGrids[i]->LeaveFrom(item, 0);
        }
    }
}

/// Also for a piece that has been hidden on the way, as behind a bubble: it would otherwise come back busy for ever.
void EliminateConveyerBelt::SetDown(const Load& load) const {
    if (!load.IsSamePiece()) return;
    load.item->FinishConvey();
    load.item->GetNode()->SetLocalPosition({});
    // The last drawn rate usually falls short of 1: at 0.98 the piece would be left at a scale of
    // 0.96.
    if (JumpsToStart(load)) load.item->GetNode()->SetLocalScale(kFullSize);
}

void EliminateConveyerBelt::FinishConveying() {
    for (const Ref<EliminateGrid>& grid : moveGrids) {
        manager->TryExitMove(grid);
        if (const Ref<EliminateItem> dyed = grid->DyeItem()) manager->GridDye(dyed);
    }
    manager->OnOneItemFallFinish();
    manager->CheckFall(false);
}

void EliminateConveyerBelt::MoveItems() {
    for (const Load& load : loads) {
        if (!load.IsSamePiece() || !load.item->IsActive()) continue;
        Node& node = *load.item->GetNode();
        if (JumpsToStart(load)) {
            // The position switches at the moment the scale reaches 0, so the jump across the
            // board is not seen.
            node.SetPosition(rate < kJumpRate ? load.start : load.start + load.way);
            node.SetLocalScale(JumpScale(rate));
        } else {
            node.SetPosition(load.start + load.way * rate);
        }
    }
}

void EliminateConveyerBelt::MoveArrowOneRound() {
    if (arrowList.empty()) return;
    if (!isLoop) arrowList.back()->SetLocalScale(kFullSize);
    // Each arrow has reached the next segment, so the list shifts to match: a, b, c becomes c, a,
    // b.
    std::rotate(arrowList.begin(), arrowList.end() - 1, arrowList.end());
    if (conveyCount == 0) InitializeArrowPositionAndAngle();
}

void EliminateConveyerBelt::MoveArrow() {
    for (int i = 0; i < arrowList.Count(); ++i) {
        const int next = (i + 1) % arrowList.Count();
        if (next == 0 && !isLoop) {
            ScaleOneArrow(*arrowList[i]);
        } else {
            MoveOneArrow(*arrowList[i], moveSegments[i], moveSegments[next]);
        }
    }
}

void EliminateConveyerBelt::MoveOneArrow(Node& arrow, const EliminateConveyerBeltSegment& from,
                                         const EliminateConveyerBeltSegment& to) const {
    // Divides the step by distance, so the arrow keeps an even pace across the border between
    // cells. With all distances 1 the split is 0.5: rate 0.25 puts the arrow at 0.75 of `from`,
    // and rate 0.75 at 0.25 of `to`.
    const float split = from.stayToEndDistance / (from.stayToEndDistance + to.startToStayDistance);
    if (rate < split) {
        from.PlaceArrow(arrow, from.startToStayRate + rate / split * from.stayToEndRate);
    } else {
        to.PlaceArrow(arrow, (rate - split) / (1 - split) * to.startToStayRate);
    }
}

void EliminateConveyerBelt::ScaleOneArrow(Node& arrow) const {
    if (rate >= kJumpRate) {
        moveSegments[0].RestArrow(arrow);
        arrow.SetPosition(moveSegments[0].stayPoint->Position());
    }
    arrow.SetLocalScale(JumpScale(rate));
}

}  // namespace core
