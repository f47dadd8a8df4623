#pragma once

#include "core/board/table.h"
#include "core/mechanisms/belt/conveyer_belt_move.h"

namespace core {

struct EliminateItemData;

/// A path of cells that hands its contents one cell onward after every move; the last cell hands them to the first.
class EliminateConveyerBelt : public Component {
public:
    /// `root` takes the arrows.
    void Initialize(Ref<EliminateManager> manager, const EliminateItemData& itemData, const GridTable& grids,
                    Ref<Node> root);
    /// Asks for one more step, which follows any that is still running.
    void Convey();

    void Fields(auto& field) { field("speed", speed); }

private:
    /// A piece on its way to the next cell.
    struct Load {
        /// False once the pool has handed the piece out again.
        bool IsSamePiece() const;

        Ref<EliminateItem> item;
        int useCount = 0;
        Vec3 start{};
        Vec3 way{};
        int toIndex = 0;  ///< Its new place in `moveGrids`.
    };

    void Update() override;

    void InitializeArrow(const List<Cell>& cells, Ref<Node> root);
    void InitializeGrids(const List<Cell>& cells, const GridTable& grids);
    void InitializeArrowPositionAndAngle();

    void ConveyItemsToNextGrid();
    void PickUpLoads();
    void SetDown(const Load& load) const;
    void FinishConveying();
    void MoveItems();
    bool JumpsToStart(const Load& load) const { return !isLoop && load.toIndex == 0; }

    void MoveArrowOneRound();
    void MoveArrow();
    void MoveOneArrow(Node& arrow, const EliminateConveyerBeltSegment& from,
                      const EliminateConveyerBeltSegment& to) const;
    void ScaleOneArrow(Node& arrow) const;

    float speed = 1.5f;  ///< Steps a second.

    Ref<EliminateManager> manager;
    bool isLoop = false;
    List<Ref<EliminateGrid>> moveGrids;               ///< In conveying order.
    List<EliminateConveyerBeltSegment> moveSegments;  ///< Likewise.
    List<Ref<Node>> arrowList;                        ///< The arrow that is now on each segment.

    int conveyCount = 0;  ///< Steps still to run, this one included.
    float rate = 0;       ///< Progress of this step.
    List<Load> loads;
};

}  // namespace core
