/*
 * Draws the wafer sheets in two merged layers, one for sheets that stand and one for sheets that
 * burst. `Add` collects the sheets with their tiles hidden, and `Merge` renders them to a texture
 * and shows it on a quad, with a pattern laid over it. `Burst` moves a sheet from the first layer
 * to the second and starts a routine that breaks its cells outwards from the hit, then drops the
 * sheet. The pattern is cut once for the sheets present at that time, so sheets are added before
 * the first `Merge`, and that comes before any `Burst`.
 */
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page/displays.h"
#include "core/controller/manager.h"
#include "core/mechanisms/regions/train_path.h"
#include "engine/render/renderer.h"

namespace core {

using namespace EliminateConstant;

namespace {

constexpr float kBurstSecondsPerCell = 0.1f;
// The cells above stay locked this long after the crumb has burst.
constexpr float kLockAfterBurst = 0.3f;
constexpr int kPatternSortingOrder = 100;

}  // namespace

WaferDisplay::WaferDisplay(const PageNodes& nodes)
    : page(nodes.page),
      root(nodes.RootOnBoard("waferBiscuitsPathRoot")),
      standing{{page, WAFER_BISCUITS_MERGE, nodes.LayerRoot(EliminateLayer::Middle)}},
      bursting{{page, WAFER_BISCUITS_DESTROY_MERGE, nodes.LayerRoot(EliminateLayer::Middle)}} {}

// The tiles are shaped by the listeners' cells and then hidden. They are active again only while a
// merge renders them.
void WaferDisplay::Add(Ref<EliminateItem> wafer, const EliminatePage::Items& listeners) {
    CornerTiles tiles(page, WAFER_BISCUITS_PART_SHOW, root);
    tiles.ShowPath<EliminateTrainPath>(MarkCells(listeners), false);
    tiles.SetActive(false);
    standing.sheets.push_back({wafer, std::move(tiles)});
}

void WaferDisplay::Merge() {
    // The private `Merge` uses `pattern` without a test as soon as a layer has a sheet, so it has
    // to be made before that.
    if (!pattern && !standing.sheets.empty()) PreparePattern();
    Merge(standing);
}

/// Cuts the pattern, once, to the shape of all the page's sheets.
void WaferDisplay::PreparePattern() {
    // Two renderings follow one another: the stencils give the shape, the decal gives the picture.
    // The stencils are discarded in between, or they would show up in the picture.
    List<Ref<Node>> stencils;
    for (const Sheet& sheet : standing.sheets) {
        for (const Ref<Node>& tile : sheet.tiles.All()) {
            stencils.push_back(PlaceInstance(page, WAFER_BISCUITS_DECAL_MASK, root, tile->Position()));
            stencils.back()->GetComponent<EliminateTrainPath>()->SetShow(
                tile->GetComponent<EliminateTrainPath>()->state);
        }
    }
    engine::RenderTexturePtr shape, picture;
    RenderTiles(page, shape);
    for (const Ref<Node>& stencil : stencils) Discard(stencil);

    pattern = PlaceInstance(page, WAFER_BISCUITS_DECAL, root, {});
    pattern->SetLocalScale({1, 1, 1});
    RenderTiles(page, picture);

    Node& cutOut = *pattern->Find("mask");
    SetTextures(cutOut, {{"_MainTex", picture}, {"_MaskTex", shape}});
    cutOut.GetComponent<engine::Renderer>()->sortingOrder = kPatternSortingOrder;
    cutOut.SetLocalScale({page.GetManager()->ScreenScale(), 1});
    cutOut.SetActive(true);
    // From here on the pattern node shows just the cut-out. It stays off except during the second
    // rendering of a merge.
    pattern->Find("decal")->SetActive(false);
    pattern->SetActive(false);
}

// Renders the sheets twice, plain and with the pattern on. The pattern covers the shape of all
// sheets, also those of the other layer, and the plain rendering serves as the mask that limits it
// to this layer's own.
void WaferDisplay::Merge(Layer& layer) {
    if (layer.sheets.empty()) return layer.quad.Hide();
    for (Sheet& sheet : layer.sheets) sheet.tiles.SetActive(true);
    RenderTiles(page, layer.plain);
    pattern->SetActive(true);
    RenderTiles(page, layer.patterned);
    pattern->SetActive(false);
    for (Sheet& sheet : layer.sheets) sheet.tiles.SetActive(false);
    layer.quad.Show({{"_MainTex", layer.patterned}, {"_MaskTex", layer.plain}});
}

void WaferDisplay::Burst(Ref<EliminateItem> wafer, Ref<EliminateItem> broken, const EliminatePage::Items& listeners) {
    const auto sheet = std::ranges::find(standing.sheets, wafer, &Sheet::wafer);
    if (sheet == standing.sheets.end()) return;
    // Splicing moves the list node itself, so `sheet` stays valid and `BurstAll` can later erase
    // by it.
    bursting.sheets.splice(bursting.sheets.end(), standing.sheets, sheet);
    Merge(standing);

    List<Crumb> crumbs;
    for (const Ref<EliminateItem>& listener : listeners) {
        if (!listener) continue;
        EliminateGrid& grid = *listener->parentGrid;
        const Cell offset = CellOf(grid) - CellOf(*broken->parentGrid);
        // The delay grows with the straight distance from the broken cell. An offset of {3, 4} is
        // 5 cells, so the crumb bursts after 0.5 s and its grid is locked for 0.8 s.
        const float delay = kBurstSecondsPerCell * std::sqrt(float(offset.h * offset.h + offset.w * offset.w));
        const Ref<Node> mask = PlaceInstance(page, WAFER_BISCUITS_DESTROY_ITEM_MASK, root, grid.Position());
        // The use count is noted so that `BurstOne` can tell whether the instance has been put to
        // another use by then.
        crumbs.push_back({mask, delay, listener, listener->UseCount()});
        grid.FallLockCountDown(delay + kLockAfterBurst);
    }
    Merge(bursting);
    page.Start(BurstAll(sheet, std::move(crumbs)));
}

Routine WaferDisplay::BurstAll(std::list<Sheet>::iterator sheet, List<Crumb> crumbs) {
    for (float time = 0; !crumbs.empty();) {
        // Walks backwards so that removing a crumb does not shift those still to be visited. The
        // broken cell's own crumb has a delay of 0 and goes in the first pass, before any frame is
        // awaited.
        for (int i = crumbs.Count() - 1; i >= 0; --i) {
            if (crumbs[i].delay > time) continue;
            BurstOne(crumbs[i]);
            crumbs.RemoveAt(i);
        }
        time += Time::Delta();
        co_await NextFrame();
    }
    sheet->tiles.Destroy();
    // Several sheets may burst at once. Erasing from a `std::list` leaves the iterators held by
    // the other routines valid.
    bursting.sheets.erase(sheet);
    Merge(bursting);
}

void WaferDisplay::BurstOne(const Crumb& crumb) {
    EliminateManager& manager = *page.GetManager();
    const Vec3 position = crumb.mask->Position();
    manager.PlaySound(EliminateSoundType::WaferBiscuitsBomb, position);
    manager.ShowBaseParticle(PARTICLE_WAFER_BISCTUIS_BOMB, position);
    Discard(crumb.mask);

    const Ref<EliminateItem> listener = crumb.listener;
    // Sound and particles have played in any case, but a listener that is gone, inactive or in use
    // again elsewhere must not be destroyed.
    if (!listener || listener->UseCount() != crumb.listenerUseCount || !listener->IsActive()) return;
    listener->SetItemController(nullptr);
    listener->FromControllerDestroy();
}

}  // namespace core
