// The displays of what runs along a path: train tracks, linker chains and belts.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page/displays.h"
#include "core/controller/manager.h"
#include "core/mechanisms/belt/conveyer_belt_show.h"
#include "core/mechanisms/regions/liquid_animation.h"
#include "core/mechanisms/regions/train_path.h"

namespace core {

using namespace EliminateConstant;

namespace {

/// Between the ground layers and the pieces.
constexpr int kTrackSortingOrder = 35;

}  // namespace

// The quad is built from page and root, so both must stay declared before it in the class.
TrainDisplay::TrainDisplay(const PageNodes& nodes)
    : page(nodes.page), root(nodes.RootOnBoard("trainPathRoot")), quad(page, TRAIN_PATH_MERGE, root) {
    SetSortingGroup(*root, kTrackSortingOrder);
}

// The way must not be empty, as its last cell is taken for the goal and gets the marker. Each
// track keeps its own cells, tiles and animation; its tiles are made in Merge.
void TrainDisplay::Add(const List<Cell>& way) {
    const Ref<Node> animation = PlaceInstance(page, TRAIN_PATH_SHRINK_ANIMATION, root, root->Position());
    tracks.push_back({MarkCells(way), {page, TRAIN_PATH, root}, animation->GetComponent<EliminateLiquidAnimation>()});
    tracks.back().shrinkAnimation->Initialize();
    const Cell goal = way.back();
    goalMarkers[goal.h][goal.w] = PlaceInstance(page, TRAIN_FLOAT, root, page.GetGridPosition(goal.h, goal.w));
}

void TrainDisplay::Merge() {
    if (tracks.empty()) return;
    for (Track& track : tracks) track.tiles.ShowPath<EliminateTrainPath>(track.cells, true);
    quad.ShowTiles();
    // Also needed for shrinking: ShowPath only switches tiles on, so a corner that has lost its
    // cells would otherwise stay in the next picture.
    for (Track& track : tracks) track.tiles.SetActive(false);
}

void TrainDisplay::Shrink(Cell left) {
    for (Track& track : tracks) {
        // Clears the cell and tells in one step whether this track had it, so other tracks and
        // repeated calls play nothing.
        if (!std::exchange(track.cells[left.h][left.w], false)) continue;
        // The neighbours still on the track. On a straight track to the right, with the cell
        // behind already gone, only the right one counts and the mask is 8.
        const int mask = SpreadMask(left, [&](Cell other) { return At(track.cells, other); });
        track.shrinkAnimation->GetNode()->SetActive(true);
        track.shrinkAnimation->PlayAnimation(page.GetGridPosition(left.h, left.w), mask, std::nullopt, nullptr);
    }
    Merge();
    if (const Ref<Node> marker = std::exchange(goalMarkers[left.h][left.w], nullptr)) marker->Destroy();
}

LinkerDisplay::LinkerDisplay(const PageNodes& nodes)
    : page(nodes.page),
      root(nodes.RootOnBoard("linkerPathRoot")),
      quad(page, LINKER_PATH_MERGE, nodes.LayerRoot(EliminateLayer::Middle)) {}

// A chain keeps its shape, so its tiles get their masks once, here, and Merge just switches them.
// Enclosed corners are drawn too.
void LinkerDisplay::Add(Ref<EliminateItem> linker, const EliminatePage::Items& listeners) {
    CornerTiles tiles(page, LINKER_PATH_SHOW, root);
    tiles.ShowPath<EliminateTrainPath>(MarkCells(listeners), false);
    tiles.SetActive(false);
    chains.push_back({linker, std::move(tiles)});
}

void LinkerDisplay::Merge() {
    // Without this the quad would go on showing the last chain.
    if (chains.empty()) return quad.Hide();
    for (Chain& chain : chains) chain.tiles.SetActive(true);
    quad.ShowTiles();
    for (Chain& chain : chains) chain.tiles.SetActive(false);
}

void LinkerDisplay::Remove(Ref<EliminateItem> linker, const EliminatePage::Items& listeners) {
    const auto chain = std::ranges::find(chains, linker, &Chain::linker);
    if (chain == chains.end()) return;
    // CornerTiles has no destructor that discards its nodes, so this must come before the erase.
    chain->tiles.Destroy();
    chains.erase(chain);
    for (const Ref<EliminateItem>& listener : listeners) {
        if (listener) page.GetManager()->ShowBaseParticle(PARTICLE_LINKER_PATH, listener->Position());
    }
    Merge();
}

BeltDisplay::BeltDisplay(const PageNodes& nodes)
    : page(nodes.page),
      root(Node::Create("conveyerBeltRoot", nodes.gridsRoot)),
      quad(page, CONVEYER_BELT_MERGE_SHOW, root) {}

// Each belt has its own tiles, so belts that touch keep separate outlines. Destroy hides the tiles
// at once, which keeps them out of later pictures.
void BeltDisplay::Merge() {
    if (belts.empty()) return;
    List<CornerTiles> outlines;
    for (const Board<bool>& cells : belts) {
        outlines.emplace_back(page, CONVEYER_BELT_SHOW, root).ShowPath<EliminateConveyerBeltShow>(cells, true);
    }
    quad.ShowTiles();
    for (CornerTiles& outline : outlines) outline.Destroy();
}

}  // namespace core
