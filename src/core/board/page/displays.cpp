// The page's side of its displays.

#include "core/board/page/displays.h"

#include "core/board/grid.h"
#include "core/presentation/material_hook.h"

namespace core {

using namespace EliminateConstant;

namespace {

// Virus and plasticine share one display class. They differ in their assets and in the member
// function at the end, which tests whether a cell holds the liquid.
constexpr LiquidDisplay::Kind kVirus{"virus", VIRUS_SHOW, VIRUS_NERGE_SHOW, VIRUS_SPREAD_ANIMATION,
                                     &EliminateGrid::ExistNotDestroyedVirus};
constexpr LiquidDisplay::Kind kPlasticine{"plasticine", PLASTICINE_SHOW, PLASTICINE_MERGE_SHOW, "",
                                          &EliminateGrid::ExistNotDestroyedPlasticine};

}  // namespace

// Plasticine hangs under the background node and so sorts beneath the pieces; virus hangs under
// the page node, outside that sorting group.
PageDisplays::PageDisplays(const PageNodes& nodes)
    : virus(nodes, kVirus, nodes.page.GetNode()),
      plasticine(nodes, kPlasticine, nodes.backgroundShow),
      grass(nodes),
      background(nodes),
      trains(nodes),
      linkers(nodes),
      wafers(nodes),
      honey(nodes),
      belts(nodes) {}

void EliminatePage::RefreshGrassShow() {
    // Like all the forwarding methods here, this needs the displays that `InitialPage` creates.
    displays->grass.Refresh();
}

void EliminatePage::RefreshVirusShow() {
    displays->virus.Refresh();
}

void EliminatePage::RefreshPlasticineShow() {
    displays->plasticine.Refresh();
}

void EliminatePage::RefreshCoverGrassHoneyShow() {
    displays->honey.Refresh();
}

void EliminatePage::PlayVirusSpreadAnimation(Ref<EliminateGrid> virusGrid) {
    // For a null cell nothing happens at all, not even a refresh.
    if (virusGrid) displays->virus.PlaySpread(*virusGrid);
}

void EliminatePage::PlayPlasticineSpreadAnimation(Ref<EliminateGrid> plasticineGrid) {
    if (plasticineGrid) displays->plasticine.PlaySpread(*plasticineGrid);
}

void EliminatePage::TrainPathShrink(Ref<EliminateGrid> grid) {
    // Unlike the spread methods, this one needs a real cell.
    displays->trains.Shrink(CellOf(*grid));
}

void EliminatePage::RemoveLinkerPath(Ref<EliminateItem> linker, const Items& linkerListeners) {
    displays->linkers.Remove(linker, linkerListeners);
}

void EliminatePage::DestroyOneWholeWaferBiscuits(Ref<EliminateItem> waferBiscuits, Ref<EliminateItem> destroyListener,
                                                 const Items& listeners) {
    displays->wafers.Burst(waferBiscuits, destroyListener, listeners);
}

Ref<Node> EliminatePage::GetGrassShowRoot() const {
    return displays->grass.Root();
}

void EliminatePage::SetCollectorDecal() {
    // The rendered picture doubles as the mark that the work is done, so later calls return at
    // once.
    if (displays->collectorDecal) return;
    const Ref<Node> decal = PlaceInstance(*this, ITEM_COLLECTOR_DECAL, GetNode(), gridsRoot->Position());
    RenderTiles(*this, displays->collectorDecal);
    // The decal instance is needed only for its material hook. The picture is kept in `displays`,
    // so the instance can be discarded right after.
    decal->GetComponent<EliminateMaterialHook>()->SetCollectBlanketMaterialCover(displays->collectorDecal);
    Discard(decal);
}

void EliminatePage::SetGridBackground(engine::RenderTexturePtr pageGridTexture, float xScale, float yScale) {
    // The quad is made by `LayTiles`, the last step of `InitialPage`, so this must not be called
    // earlier. It sets the picture and size but leaves the quad hidden or shown as it was.
    Node& quad = *displays->background.Quad();
    SetTextures(quad, {{"_MainTex", pageGridTexture}});
    quad.SetLocalScale({xScale, yScale, 1});
}

void EliminatePage::ShowPageGridBackground(bool show) {
    // Switches the quad alone. To swap it for the tiles, the static pieces must be hidden by a
    // separate call, or both are active together.
    displays->background.Quad()->SetActive(show);
}

void EliminatePage::HideBackgroundStaticPieces() {
    // Takes the dye markers away along with the static parts of the tiles.
    displays->background.SetStaticPiecesShown(false);
}

void EliminatePage::ShowBackgroundStaticPieces() {
    displays->background.SetStaticPiecesShown(true);
}

}  // namespace core
