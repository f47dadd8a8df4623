#pragma once

#include <memory>
#include <string>

#include "core/board/level_data.h"
#include "core/board/table.h"
#include "core/prelude.h"

namespace engine {
class RenderTexture;
}

namespace core {

class EliminateChargeLightning;
class EliminateConveyerBelt;
class EliminateJigsaw;
class EliminateMilkConveyer;
class EliminateWind;
struct PageDisplays;

/// One board of a level: its cells, and everything that belongs to the board as a whole. The files in page/ hold one
/// concern each.
class EliminatePage : public Component {
public:
    using Items = List<Ref<EliminateItem>>;

    EliminatePage();
    ~EliminatePage() override;

    /// Builds the page from a validated record. It must be the manager's current page, so that its pieces count here.
    void InitialPage(const EliminatePageData& pageData, Ref<EliminateManager> manager, int pageIndex);
    /// Stops the routines of the page, its cells and their pieces.
    void StopCoroutines();

    Ref<EliminateManager> GetManager() const { return manager; }
    int PageIndex() const { return pageIndex; }
    /// The direction of the slide to the next page.
    EliminateDirection PageMoveDirection() const;
    int GetForbidTapStep() const { return forbidTapStep; }

    // The cells

    const GridTable& GetGrids() const { return grids; }
    const Board<Ref<EliminateItem>>& GetCollectors() const { return collectors; }
    /// The world position of a place, be it a cell, a hole or off the board.
    Vec3 GetGridPosition(int h, int w) const;
    /// A new parent for a cell's pieces in a layer other than `Middle`.
    Ref<Node> GetGridRootInLayer(int layer, int h, int w);
    /// The layer that pieces of a type lie in, as their template gives it.
    EliminateLayer LayerOf(ItemType type) const;
    /// When this page connects to the previous one, hands that page's loose pieces to this page's spawners.
    void AddPrePageItems(const GridTable& prePageGrids);

    // Goals and counts. Types are folded, so that all strengths of an obstacle count as one.

    void FreshTarget(ItemType itemType, int count);
    bool IsTarget(ItemType itemType) const;
    /// Once true, always true.
    bool IsPageTargetFinished();

    void AddItemCount(ItemType itemType);
    void MinusItemCount(ItemType itemType);
    int GetItemCount(ItemType itemType) const;

    // The events of a move, in the order in which they come. Every cell hears each.

    void SpreadOneInteractionDoneBeforeReactionEvent();
    void SpreadOneInteractionDoneAfterReactionEvent();
    void SpreadOneInteractionReactionDoneEvent();
    void SpreadOneInteractionDoneEvent(const OrderedMap<ItemType, bool>& destroyTypes);

    /// The listener hears the row and column of each cell whose pieces a reaction destroys.
    engine::Subscription AddOnGridDestroyListener(Action<int, int> callback);
    void RemoveOnGridDestroyListener(engine::Subscription subscription);
    void OnGridDestroy(int h, int w);

    // Mechanisms

    /// Moves every belt and milk conveyer one cell on; true when there was any.
    bool Convey();
    /// Runs the wind for one frame; true when it changed gravity.
    bool WindWave();

    void CollectOneJigsawPiece(Ref<EliminateItem> jigsawItem);
    int GetJigsawLeftCount() const;
    /// Sends a battery to the first lightning that still needs one.
    void BatteryChargeLightning(Ref<EliminateItem> batteryItem);

    // Each of these clears the flags that it reads.
    bool IsSomethingFlying();
    bool IsSomeItemMoving();
    bool IsChargeLightning();

    // Called by the cells while they create their pieces

    void AddOneLetter(Ref<EliminateItem> letter, ItemType letterType);
    void AddOneFish(Ref<EliminateItem> fishBowlItem);
    /// The page is busy while this piece works off its hits, so the level cannot be lost before it has counted.
    void AddOneShrinkingPiece(Ref<EliminateItem> piece) { mechanisms.shrinkingPieces.push_back(piece); }
    void AddOneWholeMagnet(Ref<EliminateItem> magnetItem, const EliminateItemData& magnetItemData);
    void AddOneWholeMilkConveyer(Ref<EliminateItem> milkConveyerItem, const EliminateItemData& milkConveyerItemData);
    void AddOneWholeTrainPath(Ref<EliminateItem> train, const List<int>& pathH, const List<int>& pathW,
                              Ref<EliminateGrid> trainGrid);
    void AddOneWholeConveyerBeltPath(const List<int>& pathH, const List<int>& pathW,
                                     Ref<EliminateGrid> conveyerBeltGrid, Ref<EliminateConveyerBelt> conveyerBelt,
                                     const EliminateItemData& itemData);
    void InitilizeOneJigSaw(const EliminateItemData& itemData, const GridTable& grids);

    // Displays that are drawn as one surface over many cells

    void RefreshGrassShow();
    void RefreshVirusShow();
    void RefreshPlasticineShow();
    void RefreshCoverGrassHoneyShow();
    /// Shows the spread into a cell, which may be null, and then refreshes the display.
    void PlayVirusSpreadAnimation(Ref<EliminateGrid> virusGrid);
    void PlayPlasticineSpreadAnimation(Ref<EliminateGrid> plasticineGrid);
    /// A train has moved on from `grid`.
    void TrainPathShrink(Ref<EliminateGrid> grid);
    void RemoveLinkerPath(Ref<EliminateItem> linker, const Items& linkerListeners);
    /// Bursts a wafer biscuit cell by cell, outwards from the listener that broke.
    void DestroyOneWholeWaferBiscuits(Ref<EliminateItem> waferBiscuits, Ref<EliminateItem> destroyListener,
                                      const Items& listeners);
    Ref<Node> GetGrassShowRoot() const;
    /// Draws the pattern on the collectors' blankets, once.
    void SetCollectorDecal();

    // The background

    /// Gives the whole-board quad, which stands in for the tiles while the screen shakes, its picture.
    void SetGridBackground(std::shared_ptr<engine::RenderTexture> pageGridTexture, float xScale, float yScale);
    void ShowPageGridBackground(bool show);
    void HideBackgroundStaticPieces();
    void ShowBackgroundStaticPieces();

    GridTable grids{};
    /// Each at the cell of its controller.
    Board<Ref<EliminateItem>> collectors{};
    /// What is still missing; a count may fall below zero.
    List<EliminateTargetData> pageTargets;

private:
    /// A piece that a cell has created and whose listeners can be laid only when all cells exist.
    struct PathPiece {
        Ref<EliminateItem> piece;
        List<Cell> cells;  ///< In the order of its listeners.
        bool isLoop = false;
    };

    struct Letter {
        Ref<EliminateItem> piece;
        ItemType type;
    };

    // page/build.cpp
    void InitialPageTarget(const List<EliminateTargetData>& targets);
    void CreateGridsRoot(const List<EliminateGridData>& gridsData);
    void InitialGrids(const List<EliminateGridData>& gridsData, const EliminateRandomItemData& randomItem);
    void InitialWind(const EliminateWindData& windData, const List<EliminateGridData>& gridsData);

    // page/multi_cell.cpp
    void InitialItemControllers(const List<EliminateItemData>& itemControllers);
    void InitialItemController(const EliminateItemData& record);
    void SetUpController(Ref<EliminateItem> controller, const EliminateItemData& record, const Items& listeners);
    void LayListeners(const PathPiece& path, ItemType listenerType);
    void CreateTrainPathListeners();
    void InitializeMagnets();
    void InitializeMilkConveyers();
    void IntializeLetterListeners();

    // page/fill.cpp
    void InitializeTile();
    void FillRandomItems(const List<EliminateGridData>& gridsData, const EliminateRandomItemData& randomItem);

    void ForEachGrid(auto visit) const {
        for (const auto& row : grids) {
            for (const Ref<EliminateGrid>& grid : row) {
                if (grid) visit(*grid);
            }
        }
    }

    Ref<EliminateManager> manager;
    int pageIndex = 0;
    EliminateDirection pageMoveDirection = EliminateDirection::None;
    bool connectToPrePage = false;
    int forbidTapStep = 0;

    Ref<Node> gridsRoot;
    Array<Ref<Node>, EliminateConstant::MAX_LAYER_NUMBER> gridLayerRoots{};
    Ref<Node> fishRoot;
    std::unique_ptr<PageDisplays> displays;

    bool isPageTargetFinished = false;
    /// Empty for a type that has never been counted here.
    Array<std::optional<int>, kItemTypeCount> itemsCounts{};
    Signal<int, int> gridDestroyed;

    struct Mechanisms {
        Ref<EliminateWind> wind;
        Ref<EliminateJigsaw> jigsaw;
        List<Ref<EliminateConveyerBelt>> belts;
        List<Ref<EliminateMilkConveyer>> milkConveyers;
        Items shrinkingPieces;                                 ///< Magnets, candy stripes and grass generators.
        List<Ref<EliminateChargeLightning>> chargeLightnings;  ///< In the order in which they get batteries.
    } mechanisms;

    /// Pieces that wait for their listeners while the page is built.
    struct Waiting {
        List<PathPiece> trains, magnets, milkConveyers;
        List<Letter> letters;
    } waiting;
};

}  // namespace core
