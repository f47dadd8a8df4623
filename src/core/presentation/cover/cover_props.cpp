/*
 * Covers the board with a mask while a booster is chosen, leaving some cells uncovered, and shows
 * a copy of the booster's button and hint. Both show methods copy the look of the real button,
 * switch on that one copy and pass a board of uncovered cells to `RenderPropMask`. That places
 * pooled tiles, has the mask camera draw them into a texture, gives it to the mask image and hides
 * the tiles again. Clicks on the copies go on to the gaming UI.
 */
#include "core/board/grid.h"
#include "core/board/grid_background.h"
#include "core/board/item.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "core/presentation/cover/mask_outline.h"
#include "core/presentation/cover_ui.h"
#include "core/presentation/gaming_ui.h"
#include "core/presentation/hud/free_time.h"
#include "engine/ui/text.h"

namespace core {
namespace {

struct HintTexts {
    int head;
    int contain;
};
// Text ids, in the order of `propCopies`.
constexpr Array<HintTexts, kPropTypeCount> kHintTexts = {{{512, 532}, {514, 534}, {516, 536}, {518, 538}}};

// Paths that must exist below both the real button and its copy; their active flags are what is
// copied.
constexpr std::string_view kCopiedParts[] = {"background/normal",
                                             "background/hard",
                                             "background/super_hard",
                                             "background/icon",
                                             "background/lock",
                                             "numberBG",
                                             "add",
                                             "free",
                                             "infinite"};
constexpr std::string_view kCopiedTexts[] = {"numberBG/num", "free/freeText"};

engine::Watched<std::string>& TextAt(Ref<Node> root, std::string_view path) {
    return root->Find(path)->GetComponent<engine::Text>()->text;
}

// `test` runs just on cells that have a grid; the others stay false.
Board<bool> CellsWhere(const GridTable& grids, bool (*test)(const EliminateGrid&)) {
    Board<bool> cells{};
    for (const auto [h, w] : kAllCells) cells[h][w] = grids[h][w] && test(*grids[h][w]);
    return cells;
}

bool HammerHasEffect(const EliminateGrid& grid) {
    if (!grid.TryNormalDestroy(ItemType::All).empty()) return true;
    // Dye bags count as targets even when the normal destruction finds nothing to do.
    const auto item = grid.GetMatchItem();
    return item && (item->GetItemType() == ItemType::DyeBag || item->GetItemType() == ItemType::DyeOnlyBag);
}

}  // namespace

void EliminateCoverUI::SetPropHintTexts() {
    for (int i = 0; i < kPropTypeCount; ++i) {
        TextAt(propCopies[i].hint, "head") = manager->GetLocalizationTextByID(kHintTexts[i].head);
        TextAt(propCopies[i].hint, "contain") = manager->GetLocalizationTextByID(kHintTexts[i].contain);
    }
}

void EliminateCoverUI::ShowPropMask(Ref<EliminateManager> owner, Ref<Node> propRoot, PropType propType) {
    UpdatePropShowState(propType, propRoot);
    ShowOnlyCopy(propType);
    // Without current grids the mask keeps the picture it last had.
    if (const GridTable* grids = owner->GetCurrentGrids()) {
        RenderPropMask(owner, CellsWhere(*grids, [](const EliminateGrid&) { return true; }));
    }
}

void EliminateCoverUI::ShowPropHammerMask(Ref<EliminateManager> owner, Ref<Node> hammerRoot) {
    manager = owner;
    UpdatePropShowState(PropType::Hammer, hammerRoot);
    ShowOnlyCopy(PropType::Hammer);
    if (const GridTable* grids = owner->GetCurrentGrids()) RenderPropMask(owner, CellsWhere(*grids, HammerHasEffect));
}

void EliminateCoverUI::HidePropMask() {
    ShowOnlyCopy(PropType::None);
}

void EliminateCoverUI::ShowOnlyCopy(PropType propType) {
    for (int i = 0; i < kPropTypeCount; ++i) {
        // Here a copy is found through `kPropTypes`, elsewhere by the type's own number, so entry
        // i of `kPropTypes` has to be the type numbered i.
        propCopies[i].button->SetActive(kPropTypes[i] == propType);
        propCopies[i].hint->SetActive(kPropTypes[i] == propType);
    }
    propMask.root->SetActive(propType != PropType::None);
}

void EliminateCoverUI::RenderPropMask(Ref<EliminateManager> owner, const Board<bool>& uncovered) {
    InitialUIPropMaskGrids(owner, uncovered);
    // The tiles must be placed and active by now, and the drawing done on return, because they are
    // hidden below.
    EliminateUtility::CreateTutoralMask(owner->maskCamera, propMask.texture);
    const auto image = propMask.root->Find("propMaskCanvas/propMask")->GetComponent<engine::Graphic>();
    image->OwnMaterial()->SetMainTexture(propMask.texture);
    for (const auto& tile : propMask.grids) tile->GetNode()->SetActive(false);
}

void EliminateCoverUI::InitialUIPropMaskGrids(Ref<EliminateManager> owner, const Board<bool>& uncovered) {
    if (!propMask.grid) return;
    // Starts again at the front of the pool. After a board of 60 tiles, one of 40 reuses the first
    // 40 and leaves 20 hidden.
    propMask.gridsUsed = 0;
    for (const Cell cell : kAllCells) {
        const List<MaskPart> parts = MaskPartsOf(uncovered, cell);
        if (parts.empty()) continue;
        EliminateGridBackground& tile = *NewOneUIPropMaskGrid(owner->GetGridPosition(cell.h, cell.w));
        for (const MaskPart part : parts) (tile.*part)->SetActive(true);
    }
}

Ref<EliminateGridBackground> EliminateCoverUI::NewOneUIPropMaskGrid(Vec3 position) {
    if (propMask.gridsUsed == propMask.grids.Count()) {
        propMask.grids.push_back(
            Instantiate(propMask.grid, propMask.gridRoot)->GetComponent<EliminateGridBackground>());
    }
    const auto tile = propMask.grids[propMask.gridsUsed++];
    // A reused tile still has the parts of its last use switched on.
    tile->HideAllPieces();
    tile->GetNode()->SetPosition(position);
    tile->GetNode()->SetEulerAngles(Vec3(0));
    tile->GetNode()->SetActive(true);
    return tile;
}

// Takes a snapshot: later changes of the real button don't reach the copy until this runs again.
// `propType` is used as an index, so it must not be `None`.
void EliminateCoverUI::UpdatePropShowState(PropType propType, Ref<Node> propTransform) {
    const Ref<Node> copy = propCopies[static_cast<int>(propType)].button;
    for (const auto part : kCopiedParts) copy->Find(part)->SetActive(propTransform->Find(part)->ActiveSelf());
    for (const auto text : kCopiedTexts) TextAt(copy, text) = TextAt(propTransform, text);
}

void EliminateCoverUI::UpdatePropFreeSeconds(PropType propType, int seconds) {
    if (propType == PropType::None) return;
    TextAt(propCopies[static_cast<int>(propType)].button, "infinite/time") = FreeTimeText(seconds);
}

void EliminateCoverUI::HammerButtonClicked() {
    // Clicks while `gamingUI` is unset are ignored, here and in the three methods below.
    if (gamingUI) gamingUI->OnHammerClicked();
}

void EliminateCoverUI::HorizonButtonClicked() {
    if (gamingUI) gamingUI->OnHorizonClicked();
}

void EliminateCoverUI::VerticalButtonClicked() {
    if (gamingUI) gamingUI->OnVerticalClicked();
}

void EliminateCoverUI::ShuffleButtonClicked() {
    if (gamingUI) gamingUI->OnShuffleClicked();
}

}  // namespace core
