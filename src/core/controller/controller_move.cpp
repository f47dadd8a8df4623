/*
 * Keeps a piece of several cells rigid while its first part falls like a single piece.
 * `Initialize` must run first: it records each part's offset from the lowest, leftmost part. The
 * remaining methods then pass that part's start, motion, departure and landing on to the parts
 * still present.
 */
#include "core/controller/controller_move.h"

#include <algorithm>

#include "core/board/grid.h"
#include "core/board/item.h"

namespace core {

void ControllerMove::Initialize(Ref<EliminateItem> listener) {
    controller = listener->GetItemController();
    parts.clear();
    for (const Ref<EliminateItem>& item : controller->GetListeners()) {
        if (item) parts.push_back({.item = item, .offsetIndex = CellOf(*item->parentGrid)});
    }
    std::ranges::stable_sort(parts, {},
                             [](const Part& part) { return std::pair(part.offsetIndex.h, part.offsetIndex.w); });

    const Vec3 origin = parts[0].item->Position();
    // A copy is needed, because the loop below zeroes the first part's own index before the others
    // subtract it.
    const Cell originCell = parts[0].offsetIndex;
    controllerOffset = controller->Position() - origin;
    controllerIndex = 0;
    for (int i = 0; i < parts.Count(); ++i) {
        parts[i].offset = parts[i].item->Position() - origin;
        parts[i].offsetIndex = parts[i].offsetIndex - originCell;
        if (parts[i].item->parentGrid == controller->parentGrid) controllerIndex = i;
    }

    // In a 2x2 piece the part at row 1, column 0 gets `columnCount` 2 and `nextItemIndex` 0, while
    // bottom parts keep -1.
    for (Part& part : parts) {
        for (int i = 0; i < parts.Count(); ++i) {
            if (parts[i].offsetIndex.w != part.offsetIndex.w) continue;
            ++part.columnCount;
            if (parts[i].offsetIndex.h == part.offsetIndex.h - 1) part.nextItemIndex = i;
        }
    }
}

bool ControllerMove::IsPresent(const Part& part) const {
    return part.item && part.item->IsActive() && part.item->GetItemController() == controller;
}

void ControllerMove::ForEachOther(auto visit) {
    // Starts at 1 because the first part is moved by its own fall.
    for (int i = 1; i < parts.Count(); ++i) {
        if (IsPresent(parts[i])) visit(parts[i]);
    }
}

List<Ref<EliminateGrid>> ControllerMove::FrontGrids() const {
    List<Ref<EliminateGrid>> grids;
    for (const Part& part : parts) {
        if (part.offsetIndex.h == 0 && IsPresent(part)) grids.push_back(part.item->parentGrid);
    }
    return grids;
}

void ControllerMove::StartFall() {
    ForEachOther([](const Part& part) { part.item->StartFall(false); });
}

void ControllerMove::UpdatePosition() {
    if (!parts[0].item) return;
    // Places are set from the origin, not added up step by step, so rounding cannot pull the parts
    // away from each other.
    const Vec3 origin = parts[0].item->Position();
    ForEachOther([origin](const Part& part) { part.item->GetNode()->SetPosition(origin + part.offset); });
    if (controller) controller->GetNode()->SetPosition(origin + controllerOffset);
}

void ControllerMove::LeaveFrom(float speed) {
    ForEachOther([speed](const Part& part) { part.item->parentGrid->LeaveFrom(part.item, speed); });
}

void ControllerMove::FinishFall() {
    ForEachOther([](const Part& part) { part.item->FinishFall(); });
}

void ControllerMove::SettleUncarried() {
    // Carried parts are skipped, so the belt's motion is not overwritten.
    ForEachOther([](const Part& part) {
        if (!part.item->IsConveying()) part.item->GetNode()->SetPosition(part.item->parentGrid->Position());
    });
    // Where the first part is carried to.
    if (controller && parts[0].item && parts[0].item->parentGrid)
        controller->GetNode()->SetPosition(parts[0].item->parentGrid->Position() + controllerOffset);
}

}  // namespace core
