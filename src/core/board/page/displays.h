#pragma once

#include <list>
#include <optional>

#include "core/board/page/merging.h"

namespace core {

class EliminateGridBackground;
class EliminateLiquidAnimation;

/// The nodes of a page that its displays hang under.
struct PageNodes {
    EliminatePage& page;
    Ref<Node> backgroundShow;
    Ref<Node> gridsRoot;
    Array<Ref<Node>, EliminateConstant::MAX_LAYER_NUMBER> layerRoots;

    /// A new child of the page, lined up with its cells.
    Ref<Node> RootOnBoard(std::string name) const { return CreateNodeAt(std::move(name), page.GetNode(), *gridsRoot); }
    Ref<Node> LayerRoot(EliminateLayer layer) const { return layerRoots[int(layer)]; }
};

/// The virus or the plasticine.
class LiquidDisplay {
public:
    struct Kind {
        std::string_view name;
        std::string_view tile;
        std::string_view quad;
        /// Only the virus has an animation, and bubbles.
        std::string_view spreadAnimation;
        bool (EliminateGrid::*covers)() const;
    };

    LiquidDisplay(const PageNodes& nodes, const Kind& kind, Ref<Node> quadParent);

    void Refresh();
    void PlaySpread(const EliminateGrid& grid);

private:
    void Merge();

    EliminatePage& page;
    Kind kind;
    Ref<Node> root;
    CornerTiles tiles;
    MergedQuad quad;
    Board<bool> shown{};
    engine::RenderTexturePtr mainTexture, bubbleTexture;
    Ref<EliminateLiquidAnimation> spreadAnimation;
};

class GrassDisplay {
public:
    explicit GrassDisplay(const PageNodes& nodes);

    void Refresh();
    Ref<Node> Root() const { return root; }

private:
    const EliminatePage& page;
    Ref<Node> root;
    Ref<Node> tileRoot;
    Board<Ref<Node>> tiles{};
    MergedQuad quad;
};

/// The honey over cover grass.
class HoneyDisplay {
public:
    explicit HoneyDisplay(const PageNodes& nodes);

    void Refresh();

private:
    const EliminatePage& page;
    EliminateLayer layer;
    CornerTiles tiles;
    MergedQuad quad;
};

/// The tracks of the trains, which shrink as the trains go.
class TrainDisplay {
public:
    explicit TrainDisplay(const PageNodes& nodes);

    /// `way` runs from the train to its goal.
    void Add(const List<Cell>& way);
    void Merge();
    void Shrink(Cell left);

private:
    struct Track {
        Board<bool> cells;
        CornerTiles tiles;
        Ref<EliminateLiquidAnimation> shrinkAnimation;
    };

    const EliminatePage& page;
    Ref<Node> root;
    List<Track> tracks;
    Board<Ref<Node>> goalMarkers{};
    MergedQuad quad;
};

/// The chains of the linkers.
class LinkerDisplay {
public:
    explicit LinkerDisplay(const PageNodes& nodes);

    void Add(Ref<EliminateItem> linker, const EliminatePage::Items& listeners);
    void Merge();
    void Remove(Ref<EliminateItem> linker, const EliminatePage::Items& listeners);

private:
    struct Chain {
        Ref<EliminateItem> linker;
        CornerTiles tiles;
    };

    const EliminatePage& page;
    Ref<Node> root;
    List<Chain> chains;
    MergedQuad quad;
};

/// The sheets of wafer biscuit: those that stand, and those that are bursting.
class WaferDisplay {
public:
    explicit WaferDisplay(const PageNodes& nodes);

    void Add(Ref<EliminateItem> wafer, const EliminatePage::Items& listeners);
    void Merge();
    void Burst(Ref<EliminateItem> wafer, Ref<EliminateItem> broken, const EliminatePage::Items& listeners);

private:
    struct Sheet {
        Ref<EliminateItem> wafer;
        CornerTiles tiles;
    };

    /// Sheets that are drawn together. A list, because each burst holds on to its own.
    struct Layer {
        MergedQuad quad;
        std::list<Sheet> sheets{};
        engine::RenderTexturePtr plain{}, patterned{};
    };

    /// One cell of a bursting sheet.
    struct Crumb {
        Ref<Node> mask;
        float delay;
        Ref<EliminateItem> listener;
        int listenerUseCount;
    };

    void PreparePattern();
    void Merge(Layer& layer);
    void BurstOne(const Crumb& crumb);
    Routine BurstAll(std::list<Sheet>::iterator sheet, List<Crumb> crumbs);

    EliminatePage& page;
    Ref<Node> root;
    Layer standing, bursting;
    Ref<Node> pattern;
};

/// The outlines of the conveyer belts, which are drawn once.
class BeltDisplay {
public:
    explicit BeltDisplay(const PageNodes& nodes);

    void Add(const List<Cell>& way) { belts.push_back(MarkCells(way)); }
    void Merge();
    Ref<Node> Root() const { return root; }

private:
    const EliminatePage& page;
    Ref<Node> root;
    List<Board<bool>> belts;
    MergedQuad quad;
};

/// The tiles that draw the board's shape, and what lies flat on them.
class BackgroundDisplay {
public:
    explicit BackgroundDisplay(const PageNodes& nodes);

    void LayDyeMarkers();
    void LayTiles();
    void SetStaticPiecesShown(bool shown);
    /// The whole-board quad.
    Ref<Node> Quad() const { return quad; }

private:
    void LayCell(Cell cell, Ref<Node> root);
    void LayHole(Cell cell, Ref<Node> root);
    Ref<EliminateGridBackground> CreateTile(Cell cell, Ref<Node> root);
    bool Exists(Cell cell) const;

    const EliminatePage& page;
    Ref<Node> backgroundShow;
    Ref<Node> gridsRoot;
    Ref<Node> dyeRoot;
    List<Ref<EliminateGridBackground>> tiles;
    Ref<Node> quad;
};

/// Everything that a page draws beyond its pieces. The order of the members is that of their nodes.
struct PageDisplays {
    explicit PageDisplays(const PageNodes& nodes);

    LiquidDisplay virus;
    LiquidDisplay plasticine;
    GrassDisplay grass;
    BackgroundDisplay background;
    TrainDisplay trains;
    LinkerDisplay linkers;
    WaferDisplay wafers;
    HoneyDisplay honey;
    BeltDisplay belts;
    engine::RenderTexturePtr collectorDecal;
};

}  // namespace core
