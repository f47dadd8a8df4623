/*
 * Keeps a straight line of cells leading away from the phonograph, of which the first `gridCount`
 * are covered. Initialize collects the cells, and InitializeGridCount then restores the starting
 * length. After that InteractionDone extends the line and OnGridDestroyed frees it, both through
 * ChangeGridCount, which also updates sound, staff and notes. A flag shared by all phonographs
 * stops each of them from growing while it is set.
 */
#include "core/mechanisms/phonograph/phonograph.h"

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/controller/manager.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace core {

ENGINE_COMPONENT(EliminatePhonograph);

namespace {

/// What all phonographs know together.
struct PhonographHits {
    bool isSomePhonographDestroyed = false;
};

bool CanCover(const EliminateGrid& grid) {
    const Ref<EliminateItem> piece = grid.GetMatchItem();
    return !grid.IsFallFreezed() && piece && piece->enableFall;
}

void SetCovered(EliminateGrid& grid, bool covered) {
    grid.SetEnableDoubleTap(!covered);
    grid.SetEnableSwitch(!covered);
    grid.SetEnableInDisableOut(covered);
}

}  // namespace

bool EliminatePhonograph::IsSomePhonographDestroyed() {
    return World::Shared<PhonographHits>().isSomePhonographDestroyed;
}

void EliminatePhonograph::SetSomePhonographDestroyed(bool value) {
    World::Shared<PhonographHits>().isSomePhonographDestroyed = value;
}

void EliminatePhonograph::Validate(const engine::Value& definition) {
    // FadeNote loops until its alpha arrives, so a note speed of 0 would keep it running for ever.
    // A negative staff speed would move the staff away from its target.
    if (lineAlphaChangeSpeed <= 0 || lineAlphaHideSpeed <= 0 || noteAlphaChangeSpeed <= 0) {
        definition.Fail("the speeds of the staff and of the notes' fades must be above 0");
    }
    // From no covered cell to all but the phonograph's own.
    const int counts = StepOf(growDirection).h != 0 ? kRows : kColumns;
    if (lineAlphaRates.Count() < counts || GRIDtoNOTE.Count() < counts) {
        definition.Fail(fmt::format("lineAlphaRates and GRIDtoNOTE need {} entries each", counts));
    }
}

void EliminatePhonograph::Initialize(Ref<EliminateManager> levelManager, Ref<EliminateGrid> belongedGrid) {
    manager = levelManager;
    initialized = true;
    ownCell = {belongedGrid->hIndex, belongedGrid->wIndex};
    EliminatePage& page = *belongedGrid->parentPage;
    page.AddOnGridDestroyListener(Bind([this](int h, int w) { OnGridDestroyed(h, w); }));

    lineGrids.clear();
    if (growDirection != EliminateDirection::None) {
        const Cell step = StepOf(growDirection);
        // The walk starts beside the phonograph and ends at the first place without a cell. Since
        // the nearest comes first, `gridCount` is also the index of the next cell to cover.
        for (Cell cell = ownCell + step; At(page.grids, cell); cell = cell + step) {
            lineGrids.push_back(At(page.grids, cell));
        }
    }
    NoteInitialize();
    LineSetAlphaRate();
}

Routine EliminatePhonograph::InitializeGridCount(EliminateItemData itemData) {
    // The cells of the line may not have their pieces yet.
    const Ref<EliminatePhonograph> self = this;
    co_await NextFrame();
    if (!self) co_return;

    // Only the farthest path cell counts: indexes 0 and 2 lead to three calls, which try cell 1 as
    // well. Without a path cell on the line, -1 leads to none.
    int farthest = -1;
    for (int i = 0; i < itemData.pathH.Count(); ++i) {
        farthest = std::max(farthest, LineIndexOf({itemData.pathH[i], itemData.pathW[i]}));
    }
    for (int i = 0; i <= farthest; ++i) ChangeGridCount(1, false);
}

int EliminatePhonograph::LineIndexOf(Cell cell) const {
    for (int i = 0; i < lineGrids.Count(); ++i) {
        if (cell == Cell{lineGrids[i]->hIndex, lineGrids[i]->wIndex}) return i;
    }
    return -1;
}

void EliminatePhonograph::OnGridDestroyed(int h, int w) {
    // A silent phonograph ignores hits and leaves the shared flag alone. This also drops further
    // hits after the first has freed the line.
    if (gridCount <= 0) return;
    const int index = LineIndexOf({h, w});
    if ((index < 0 || index >= gridCount) && Cell{h, w} != ownCell) return;

    ChangeGridCount(-1, true);
    SetSomePhonographDestroyed(true);
}

void EliminatePhonograph::InteractionDone() {
    if (!IsSomePhonographDestroyed()) ChangeGridCount(1, true);
}

void EliminatePhonograph::ChangeGridCount(int count, bool playSpreadAnimation) {
    // A full line of 3 cells asked for a fourth stays at 3, without sound or animation. Past this
    // check, a positive count means that lineGrids[gridCount] exists.
    if (const int wanted = gridCount + count; wanted < 0 || wanted > lineGrids.Count()) {
        gridCount = std::clamp(wanted, 0, lineGrids.Count());
        return;
    }

    if (count <= 0) {
        // The size of the count does not matter here: -1 takes a line of 3 straight to 0.
        gridCount = 0;
        for (const Ref<EliminateGrid>& grid : lineGrids) SetCovered(*grid, false);
    } else if (CanCover(*lineGrids[gridCount])) {
        SetCovered(*lineGrids[gridCount], true);
        gridCount += count;
    }
    manager->PlaySound(count > 0 ? EliminateSoundType::PhonographSpread : EliminateSoundType::PhotographShrink,
                       OwnNode().Position());
    LineChangeAlpha(gridCount, playSpreadAnimation);
    NoteChangeCount(gridCount);
}

void EliminatePhonograph::Update() {
    if (!initialized) return;
    DiskRotate();
    NoteWave();
}

}  // namespace core
