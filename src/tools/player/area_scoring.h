#pragma once

#include "tools/player/board_snapshot.h"

namespace tools {

/// What it is worth to clear some cells, whichever move does it.
class AreaScoring {
public:
    explicit AreaScoring(const BoardSnapshot& board) : board(board) {}

    /// What one point of obstacle is worth. It rises when the goals are nearly reached.
    int ObstacleWeight() const { return board.weights.obstaicBase + GetStepRate(); }
    int GetStepRate() const;
    /// The same rise, by the moves left instead.
    int GetStepRateFive() const;
    /// How many times its usual weight a missile is worth firing.
    int MissileTargetScore() const;
    int GetMissileCombaScore() const;

    /// The points for one hit. With the piece itself at hand, the fewer lives it has left the more.
    int GetItemBaseScore(core::ItemType type, engine::Ref<core::EliminateItem> piece = nullptr) const;
    /// The points for all the obstacles in an area.
    int GetTowardsObstaicCount(const Area& area) const;
    /// The obstacles on one cell's middle, bottom and top layers.
    int GetTowardsObstaicCount(core::Cell cell) const;
    /// The most cells with an obstacle in any one row or column, as a rocket of this kind would hit them.
    int CountXYObstaicMaxCount(BoosterType line) const;

    /// The worth of the special pieces that would be wasted, other than the two that are played.
    int CountBoosterScore(const Area& area, core::Cell protect, core::Cell protect2) const;
    /// The best pair that a special piece above the area would form by falling.
    int CountClearItemUpDownHaveBooster(const Area& area, MiddleItem::Around where) const;
    /// The best pair that one cell of the area holds apart.
    int CountClearItemUpDownHaveBooster(const Area& area) const;
    /// A rough worth of combining two pieces. Either may be null.
    static int GetTowardsIsDoubleBooster(const MiddleItem* one, const MiddleItem* other);

private:
    int TypeScore(core::ItemType type, engine::Ref<core::EliminateItem> piece) const;
    int CellScore(core::Cell cell) const;
    float LateRise() const { return board.weights.overStepRate * static_cast<float>(board.weights.obstaicBase); }
    bool IsNearlyWon() const { return board.progress.nowTargetCount <= board.weights.overTargetCount; }

    const BoardSnapshot& board;
};

}  // namespace tools
