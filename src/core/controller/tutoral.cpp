/*
 * Runs a list of taught steps with `waveCount` as the cursor: InitialTutoral loads them,
 * ShowTutoral displays the pending one and NextTutoral moves on. FreshTutotalGrids turns the
 * step's coordinates into cell lists that the permission queries, the hint and the display share,
 * so it must follow every change of the cursor that leaves a step pending. The display waits in
 * the ShowStep routine, then makes a mask texture from temporary tiles and places a hand or an
 * arrow. Past the last step the lists keep their old contents, and ShouldTutoral is what keeps
 * them from being used.
 */
#include "core/controller/tutoral.h"

#include "core/board/grid.h"
#include "core/board/grid_background.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "core/presentation/cover_ui.h"
#include "engine/render/camera.h"

namespace core {

ENGINE_COMPONENT(EliminateTutoral);

namespace {

// What a step's `target` points at.
constexpr int kMovesCounter = 0;
constexpr int kGoalsPanel = 1;

using Tile = EliminateGridBackground;
using TilePart = Ref<Node> Tile::*;

/// A quarter of a mask tile: the way to its corner, and the parts that can fill it.
struct Quarter {
    // As {row, column} offsets, with rows growing upwards: {1, -1} is the upper left neighbour.
    Cell corner;
    TilePart full, small, outerCorner, innerCorner;
    TilePart flatEdge;     ///< Along the top or the bottom.
    TilePart uprightEdge;  ///< Along the left or the right.
};

constexpr Quarter kQuarters[] = {
    {{1, -1},
     &Tile::backgroundLeftTop,
     &Tile::backgroundLeftTopSmall,
     &Tile::outTopLeft,
     &Tile::inTopLeft,
     &Tile::topLeft,
     &Tile::leftUp},
    {{1, 1},
     &Tile::backgroundRightTop,
     &Tile::backgroundRightTopSmall,
     &Tile::outTopRight,
     &Tile::inTopRight,
     &Tile::topRight,
     &Tile::rightUp},
    {{-1, -1},
     &Tile::backgroundLeftBottom,
     &Tile::backgroundLeftBottomSmall,
     &Tile::outBottomLeft,
     &Tile::inBottomLeft,
     &Tile::bottomLeft,
     &Tile::leftDown},
    {{-1, 1},
     &Tile::backgroundRightBottom,
     &Tile::backgroundRightBottomSmall,
     &Tile::outBottomRight,
     &Tile::inBottomRight,
     &Tile::bottomRight,
     &Tile::rightDown},
};

/// The parts of a cell's tile that give the bright cells together one rounded outline.
List<TilePart> MaskParts(const Board<bool>& shown, Cell cell) {
    List<TilePart> parts;
    for (const Quarter& quarter : kQuarters) {
        const bool beside = At(shown, cell + Cell{0, quarter.corner.w});
        const bool beyond = At(shown, cell + Cell{quarter.corner.h, 0});
        const bool diagonal = At(shown, cell + quarter.corner);

        // A dark cell contributes only where bright cells meet around its corner: with bright
        // cells to its left and above it, it gets the upper left inner corner.
        if (!At(shown, cell)) {
            if (beside && beyond) parts.push_back(quarter.innerCorner);
        } else if (!beside && !beyond && !diagonal) {
            parts.Append({quarter.small, quarter.outerCorner});
        } else {
            parts.push_back(quarter.full);
            // An edge is needed where just one of the two sides is bright. With only {4, 4} and
            // {4, 5} bright, the upper right quarter of {4, 4} has a bright cell beside it and
            // none above, so it gets the full part and the flat edge; its upper left quarter took
            // the rounded branch above.
            if (!diagonal && beside != beyond) parts.push_back(beside ? quarter.flatEdge : quarter.uprightEdge);
        }
    }
    return parts;
}

// The lists are read in pairs and index the board directly, so `columns` must be at least as long
// as `rows` and each pair must lie on the board.
void Mark(Board<bool>& board, const List<int>& rows, const List<int>& columns, bool value) {
    for (int i = 0; i < rows.Count(); ++i) board[rows[i]][columns[i]] = value;
}

/// Holes are left out.
List<Ref<EliminateGrid>> GridsAt(const GridTable& grids, const List<int>& rows, const List<int>& columns) {
    List<Ref<EliminateGrid>> found;
    for (int i = 0; i < rows.Count(); ++i) {
        // Skipping a hole moves later cells up, so an index into the result counts the cells
        // found, not the entries in the step's data.
        if (const Ref<EliminateGrid> grid = At(grids, {rows[i], columns[i]})) found.push_back(grid);
    }
    return found;
}

}  // namespace

void EliminateTutoral::InitialTutoral(const EliminateTutoralData& tutoralData, Ref<EliminateManager> owner,
                                      Ref<EliminateCoverUI> cover) {
    manager = owner;
    waves = tutoralData.waves;
    waveCount = 0;
    // The marks add up from call to call, because the board is not cleared first.
    for (const TutoralWave& wave : waves) Mark(allShowGrids, wave.showGridsH, wave.showGridsW, true);

    coverUI = cover;
    coverUI->InitialCoverUI(manager);
    coverUI->HideHandAndArrow();

    if (!waves.empty()) FreshTutotalGrids();
    enableTutoral = true;
    tutoralForbidInteraction = false;
}

void EliminateTutoral::CloseTutoral() {
    HideTutoral();
    // Without this, a ShowStep still waiting out its delay could bring the mask back after it was
    // hidden.
    StopAllRoutines();
    coverUI->StopAllRoutines();
    tutoralMask.reset();
}

// Changes what is allowed at once but draws nothing; the new step appears with the next
// ShowTutoral.
void EliminateTutoral::NextTutoral() {
    if (++waveCount < waves.Count()) FreshTutotalGrids();
}

void EliminateTutoral::FreshTutotalGrids() {
    const TutoralWave& wave = Wave();
    const GridTable& grids = *manager->GetCurrentGrids();
    interGrids = GridsAt(grids, wave.interactGridsH, wave.interactGridsW);
    showGrids = GridsAt(grids, wave.showGridsH, wave.showGridsW);

    // A step that lists missile cells permits only those: with {2, 3} listed, the whole board
    // becomes true, meaning barred, and then [2][3] false. With an empty list everything is false
    // and nothing is barred.
    for (auto& row : missleGrids) row.fill(!wave.missleGridH.empty());
    Mark(missleGrids, wave.missleGridH, wave.missleGridW, false);
}

bool EliminateTutoral::IsInteractGrid(Ref<EliminateGrid> grid, int order, bool isTap) const {
    if (!ShouldTutoral()) return true;
    if (isTap && !Wave().enableTap) return false;
    // For an ordered step with cells A and B, order 0 accepts only A and order 1 only B; an
    // unordered step accepts either for both. An empty list refuses every cell.
    return Wave().isInOrder ? order < interGrids.Count() && interGrids[order] == grid : interGrids.Contains(grid);
}

bool EliminateTutoral::IsNoInteractTutoral() const {
    return ShouldTutoral() && interGrids.empty() && Wave().uiProp == PropType::None;
}

bool EliminateTutoral::ExistUIProp(PropType propType) const {
    for (int i = waveCount; i < waves.Count(); ++i) {
        if (waves[i].uiProp == propType) return true;
    }
    return false;
}

std::optional<EliminateHintInfo> EliminateTutoral::TutoralHintInfo() const {
    if (!ShouldTutoral() || interGrids.empty()) return std::nullopt;
    // A step with a single cell gives that cell as both ends of the swap.
    return EliminateHintInfo{.isMatch = true,
                             .switchFromGrid = interGrids[0],
                             .switchToGrid = interGrids[interGrids.Count() > 1 ? 1 : 0],
                             .otherGrids = showGrids};
}

List<Ref<EliminateGrid>> EliminateTutoral::ShowGrids() const {
    return ShouldTutoral() ? showGrids : List<Ref<EliminateGrid>>();
}

bool EliminateTutoral::ShowTutoral(float delay) {
    if (!ShouldTutoral()) {
        HideTutoral();
        return false;
    }
    coverUI->HideHandAndArrow();
    Start(ShowStep(delay));
    manager->TutoralFinishStep(waveCount);
    return true;
}

void EliminateTutoral::HideTutoral() {
    coverUI->HideHandAndArrow();
    coverUI->HideTutoral();
}

void EliminateTutoral::TutoralInteractionDone() {
    coverUI->HideHandAndArrow();
}

Routine EliminateTutoral::ShowStep(float delay) {
    while (delay > 0) {
        delay -= Time::Delta();
        // Set again in each frame of the wait, because ShouldForbidInteraction clears the flag as
        // it reads it.
        tutoralForbidInteraction = true;
        co_await NextFrame();
    }
    if (!ShouldTutoral()) co_return;  // A booster's button can end the last step during the wait.
    ShowMask();
    ShowPointer();
}

void EliminateTutoral::ShowMask() {
    const TutoralWave& wave = Wave();
    manager->PlaySound(EliminateSoundType::TutoralShow);
    OwnNode().SetLocalScale({1, 1, 1});

    // The holes exist only for as long as it takes to photograph them.
    coverUI->ShowTutoralUIHole(wave.target == kGoalsPanel, wave.target == kMovesCounter, wave.uiProp);
    const List<Ref<Node>> tiles = InitialMaskBackgroundGrids();
    EliminateUtility::CreateTutoralMask(manager->maskCamera, tutoralMask);
    coverUI->HideTutoralUIHole();
    for (const Ref<Node>& tile : tiles) {
        tile->SetActive(false);
        tile->Destroy();
    }

    coverUI->ShowTutoral(wave.info, ToScreen(manager->GetGridPosition(wave.infoH, wave.infoW)), tutoralMask);
}

List<Ref<Node>> EliminateTutoral::InitialMaskBackgroundGrids() const {
    Board<bool> shown{};
    for (const Ref<EliminateGrid>& grid : showGrids) shown[grid->hIndex][grid->wIndex] = true;

    List<Ref<Node>> tiles;
    for (const Cell cell : kAllCells) {
        const List<TilePart> parts = MaskParts(shown, cell);
        if (parts.empty()) continue;

        const Ref<Node> node = Instantiate(maskBGGrid, maskBGGrid->Parent());
        node->SetActive(true);
        node->SetPosition(manager->GetGridPosition(cell.h, cell.w));
        node->SetEulerAngles({});
        Tile& tile = *node->GetComponent<Tile>();
        // Parts are only switched on here, so a part left active in the `maskBGGrid` template
        // would show in every tile.
        for (const TilePart part : parts) (tile.*part)->SetActive(true);
        tiles.push_back(node);
    }
    return tiles;
}

void EliminateTutoral::ShowPointer() {
    const TutoralWave& wave = Wave();
    coverUI->HideHandAndArrow();
    // A booster or a screen target takes precedence over cells; a negative `target` without a
    // booster falls through to the hand.
    if (wave.uiProp != PropType::None || wave.target >= 0) {
        coverUI->ShowTutoralArrow(wave.target == kGoalsPanel, wave.target == kMovesCounter, wave.uiProp);
    } else if (interGrids.Count() == 1) {
        coverUI->ShowHand(ToScreen(interGrids[0]->Position()), EliminateDirection::None);
    } else if (interGrids.Count() > 1 && interGrids[0] != interGrids[1]) {
        // Needs two different cells for a direction; if the first two entries are the same cell,
        // no hand is shown.
        const EliminateGrid& from = *interGrids[0];
        const EliminateGrid& to = *interGrids[1];
        coverUI->ShowHand(ToScreen(from.Position()),
                          EliminateUtility::GridToGridDirection(from.hIndex, from.wIndex, to.hIndex, to.wIndex));
    }
}

Vec2 EliminateTutoral::ToScreen(Vec3 position) const {
    return Vec2(manager->baseCamera->WorldToScreenPoint(position));
}

}  // namespace core
