// Building a page: its nodes, its cells, and the order in which everything else is added.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page/displays.h"
#include "core/board/resource.h"
#include "core/controller/manager.h"
#include "core/mechanisms/jigsaw/jigsaw.h"
#include "core/mechanisms/wind/wind.h"
#include "core/presentation/target_type.h"
#include "engine/render/camera.h"

namespace core {

using namespace EliminateConstant;

ENGINE_COMPONENT(EliminatePage);

namespace {

// Below layer 0, whose order is 0, so the backdrop lies under all pieces.
constexpr int kBackgroundSortingOrder = -10;
// Layer 3, for example, sorts at 30.
constexpr int kSortingOrderPerLayer = 10;
/// The board sits this far below the middle of the screen, to leave room for the goals.
constexpr float kBoardDrop = 0.5092f;

// The column gives x and the row gives y: row 2, column 3 lies 3 sides right and 2 sides up.
Vec3 LocalPositionOf(int h, int w) {
    return Vec3(w, h, 0) * GRID_SIDE_SIZE;
}

std::string GridName(int h, int w) {
    return fmt::format("grid_{}_{}", h, w);
}

}  // namespace

// Constructor and destructor are defined here because the header only declares `PageDisplays`, and
// destroying the `unique_ptr` to it needs the complete type.
EliminatePage::EliminatePage() = default;
EliminatePage::~EliminatePage() = default;

void EliminatePage::InitialPage(const EliminatePageData& pageData, Ref<EliminateManager> levelManager, int index) {
    manager = levelManager;
    pageIndex = index;
    pageMoveDirection = pageData.moveDirection;
    connectToPrePage = pageData.connectToPrePage == 1;
    forbidTapStep = pageData.forbidSingleTapStep;
    InitialPageTarget(pageData.targets);

    const Ref<Node> backgroundShow = Node::Create("backgroundShow", GetNode());
    SetSortingGroup(*backgroundShow, kBackgroundSortingOrder);
    CreateGridsRoot(pageData.grids);
    // Copies of the root nodes go in, so the roots must exist by now. The cells come later, as
    // building them already uses the displays.
    displays = std::make_unique<PageDisplays>(PageNodes{*this, backgroundShow, gridsRoot, gridLayerRoots});

    // The jigsaw and the fish root come before the cells, which may register pieces with the page
    // while they are being created.
    const Ref<Node> jigsawParent = gridLayerRoots[int(EliminateLayer::Up2)];
    mechanisms.jigsaw = PlaceInstance(*this, JIGSAW_CONTROLLER, jigsawParent, {})->GetComponent<EliminateJigsaw>();
    mechanisms.jigsaw->Initialize(manager, this);
    fishRoot = Node::Create("fishRoot", gridsRoot);

    InitialGrids(pageData.grids, pageData.randomItem);
    InitialItemControllers(pageData.itemControllers);
    // Linkers and wafers can be merged only after the item controllers are set up; trains and
    // belts were merged while the cells were built.
    displays->linkers.Merge();
    displays->wafers.Merge();
    displays->honey.Refresh();
    mechanisms.jigsaw->SortJigsaws();
    displays->background.LayDyeMarkers();
    IntializeLetterListeners();
    InitialWind(pageData.wind, pageData.grids);
    displays->background.LayTiles();
}

void EliminatePage::InitialPageTarget(const List<EliminateTargetData>& targets) {
    for (const EliminateTargetData& target : targets) {
        // Two goals that fold to the same type stay separate entries; their counts are not added
        // up here.
        pageTargets.push_back({MergeNoNecessaryType(target.targetType), target.Count});
    }
}

void EliminatePage::CreateGridsRoot(const List<EliminateGridData>& gridsData) {
    gridsRoot = Node::Create("grids", GetNode());
    for (int layer = 0; layer < gridLayerRoots.Count(); ++layer) {
        gridLayerRoots[layer] = Node::Create(fmt::format("layer_{}", layer), gridsRoot);
        SetSortingGroup(*gridLayerRoots[layer], kSortingOrderPerLayer * layer);
    }

    // Starts inside out, so that the first record sets both corners.
    Cell lowest{kRows, kColumns};
    Cell highest{0, 0};
    for (const EliminateGridData& record : gridsData) {
        lowest = {std::min(lowest.h, record.hIndex), std::min(lowest.w, record.wIndex)};
        highest = {std::max(highest.h, record.hIndex), std::max(highest.w, record.wIndex)};
    }
    // Half the sum of the corners is the middle of the used cells, not of the whole table: rows 2
    // to 7 and columns 0 to 8 give 4.5 sides up and 4 across.
    const Vec3 centre = LocalPositionOf(lowest.h + highest.h, lowest.w + highest.w) * 0.5f;
    const auto [screenScale, gridsScale] = manager->ScreenTopOffset();
    // The fixed part shrinks as the grid scale grows: at a scale of 2 it is 0.2546.
    const float drop = manager->baseCamera->orthographicSize * screenScale + kBoardDrop / gridsScale;
    gridsRoot->SetLocalPosition({-centre.x, -centre.y - drop, 0});
}

void EliminatePage::InitialGrids(const List<EliminateGridData>& gridsData, const EliminateRandomItemData& randomItem) {
    // All cells must stand in the table before any is filled, since the later passes hand the
    // whole table to each cell. Places without a record stay null and count as holes.
    for (const EliminateGridData& record : gridsData) {
        const int h = record.hIndex;
        const int w = record.wIndex;
        const Ref<Node> node = Node::Create(GridName(h, w), gridLayerRoots[int(EliminateLayer::Middle)]);
        node->SetLayer(LAYER_GRID);
        node->SetLocalPosition(LocalPositionOf(h, w));
        grids[h][w] = node->AddComponent<EliminateGrid>();
        grids[h][w]->PreInitialize(this, record);
    }
    const auto gridOf = [this](const EliminateGridData& record) { return grids[record.hIndex][record.wIndex]; };
    for (const EliminateGridData& record : gridsData) gridOf(record)->InitialGrid(record, grids);
    // A pass of its own, so that every cell has finished `InitialGrid` before portals are set up.
    for (const EliminateGridData& record : gridsData) gridOf(record)->InitialPortal(record.portal, grids);

    // The cells have queued their trains by now. Listeners are laid first and the path is merged
    // afterwards.
    CreateTrainPathListeners();
    displays->trains.Merge();
    displays->belts.Merge();
    InitializeMagnets();
    InitializeMilkConveyers();
    InitializeTile();

    for (const EliminateGridData& record : gridsData) gridOf(record)->InitialClapBoards(record.clapBoards, grids);
    // Last, so that the draw sees every fixed piece.
    FillRandomItems(gridsData, randomItem);
}

void EliminatePage::InitialWind(const EliminateWindData& windData, const List<EliminateGridData>& gridsData) {
    const Ref<Node> windShowRoot = Node::Create("windRoot", GetNode());
    // Both roots are children of the page node, so the same local position lines the wind up with
    // the board. The board must have been centred before this.
    windShowRoot->SetLocalPosition(gridsRoot->LocalPosition());
    if (!windData.existWind) return;
    // Added only for a page with wind; otherwise `mechanisms.wind` stays null.
    mechanisms.wind = OwnNode().AddComponent<EliminateWind>();
    mechanisms.wind->InitialWind(windData, gridsData, grids, manager, windShowRoot);
}

EliminateDirection EliminatePage::PageMoveDirection() const {
    // A page without a direction of its own slides up.
    return pageMoveDirection == EliminateDirection::None ? EliminateDirection::Up : pageMoveDirection;
}

Vec3 EliminatePage::GetGridPosition(int h, int w) const {
    const Ref<EliminateGrid> grid = At(grids, {h, w});
    // A hole has no node to ask, so its place is worked out from its row and column.
    return grid ? grid->Position() : gridsRoot->Position() + LocalPositionOf(h, w);
}

Ref<Node> EliminatePage::GetGridRootInLayer(int layer, int h, int w) {
    // The cell must exist, as its node is dereferenced for the position.
    return CreateNodeAt(GridName(h, w), gridLayerRoots[layer], *grids[h][w]->GetNode());
}

EliminateLayer EliminatePage::LayerOf(ItemType type) const {
    // Reads the template itself and creates no piece. The type must have a template that carries
    // an `EliminateItem`.
    return manager->resources->GetResource(GetItemAssetName(type, false))->GetComponent<EliminateItem>()->layer;
}

}  // namespace core
