#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/board/react_info.h"
#include "core/board/table.h"
#include "core/controller/types.h"
#include "engine/animation/curve.h"

namespace core {

class ControllerMove;

/// The next cell of a falling piece, and the way there.
struct FallStep {
    struct Portal {
        Vec3 portalPosition{};
        Vec3 freightPosition{};  ///< Where the piece reappears.
    };

    explicit operator bool() const { return static_cast<bool>(grid); }

    Ref<EliminateGrid> grid;  ///< Null when the piece stays.
    std::optional<Portal> portal = {};
};

/// A fall that is about to start.
struct FallOrder {
    Ref<EliminateItem> item;
    List<Ref<EliminateItem>> followers;          ///< The pieces of other layers that travel with it.
    std::shared_ptr<ControllerMove> controller;  ///< When it is the first part of a piece of several cells.
    FallStep step;
    bool isSpawned = false;
    bool ignoreDynamicStrategy = false;
};

/// What the last gravity pass knew of each cell.
struct FallMaps {
    Board<bool> canFallFrom{};
    Board<bool> canFallTo{};
    /// Something will fill the cell in a straight line, so nothing may slide into it.
    Board<bool> highWeights{};
};

/// A flight around one corner.
struct BezierFlight {
    Vec3 start{};
    Vec3 corner{};
    Vec3 end{};
    float timeCost = 1;
    float delay = -1;
    bool shouldRotate = false;      ///< Faces where it is going.
    engine::Curve animaCurve = {};  ///< Its angle otherwise.
    float cornerScale = 1;
    bool shouldResetSortingOrder = true;
    bool shouldPlayTargetCollectSound = false;
    float speedScale = 1;
    float speedAccelerate = 0;
    bool needCurve = false;  ///< Eased by `targetFlyCurve`.
};

/// A flight along a Bezier curve of any number of points.
struct CurveFlight {
    List<Vec2> points;
    float timeCost = 1;
    float delay = -1;
    bool shouldRotate = false;
    float cornerScale = 1;
    engine::Curve moveCurve = {};
    bool shouldResetSortingOrder = true;
};

/// A flight in straight lines, with an angle, a scale and a shadow offset for each point.
struct PathFlight {
    List<Vec3> path;
    SegmentMoveType moveType = SegmentMoveType::Normal;
    List<float> angles;
    List<float> scales;
    List<Vec3> shadowOffsets;
    float delay = -1;
    bool shouldResetSortingOrder = true;
    bool shouldPlayTargetCollectSound = false;
};

/// A shake or a hop on the spot, then a flight around one corner.
struct FlourishFlight {
    float delay = -1;
    float flourishTimeCost = 1;
    Vec3 originAngle{};
    Vec3 originScale{1, 1, 1};
    float moveTimeCost = 1;
    Vec3 start{};
    Vec3 corner{};
    Vec3 end{};
};

/// Moves things over the board: gravity and spawning, exits, flights, and the hint.
class EliminateMove : public Component {
public:
    void InitialMove(Ref<EliminateManager> owner);

    // Gravity (motion/gravity.cpp, motion/fall.cpp, motion/exits.cpp)

    /// Counts the cells' locks down and, when anything has changed, starts every fall that can start.
    void CheckFalling();
    bool IsSomethingFalling(bool shouldReset);
    void FloodSetWeight(const GridTable& grids);
    const FallMaps& GetFallInfor() const { return maps; }
    /// Straight before slanted. Unless told to ignore it, a piece keeps out of cells that a plan holds for another.
    FallStep NextGridToFall(Ref<EliminateItem> fallItem, bool ignoreDynamicStrategy);
    /// New pieces for an empty cell, from its own spawner or, behind a wall, from a neighbour's.
    List<Ref<EliminateItem>> Spawn(Ref<EliminateGrid> grid, const GridTable& grids);
    /// Lets the cell's piece leave through an exit, when there is one that takes it and nothing holds it.
    void TryExitMove(Ref<EliminateGrid> grid);

    // Flights (motion/flights.cpp, motion/flight_plans.cpp). The caller starts those that return a routine.

    Routine BezierMove(Ref<Node> go, BezierFlight flight, FlyProgress OnComplete);
    Routine BezierMoveN(Ref<Node> go, CurveFlight flight, FlyProgress OnComplete);
    Routine SegmentMove(Ref<Node> go, PathFlight flight, FlyProgress OnComplete);
    Routine ShakeFly(Ref<Node> go, FlourishFlight flight, FlyProgress OnComplete);
    Routine PopFly(Ref<Node> go, FlourishFlight flight, FlyProgress OnComplete);
    /// Spirals out, circles until it faces the end, and dashes there.
    Routine RotateFly(Ref<Node> go, float startRadiunAngle, Vec3 end, float speed, float delay, FlyProgress OnComplete);
    Routine StepAddFly(Ref<Node> go, Vec3 start, Vec3 corner, Vec3 end, float timeCost, float delay,
                       Action<bool> OnComplete);
    RoutineHandle MissleFly(Ref<EliminateGrid> missleGrid, Vec3 targetPosition, Ref<Node> go, float delay,
                            FlyProgress OnComplete);
    void PropToBonusFly(Vec2 startP, Ref<Node> flyGO, float delay, FlyProgress OnComplete);
    void InteractionToPropFly(Vec2 startP, Vec2 cornerP, Vec2 endP, Ref<Node> flyGO, float delay,
                              FlyProgress OnComplete);

    /// Draws a flying object below all that set off since the board last rested.
    void SetSortingOrder(Ref<Node> go);
    void ResetSortingOrderCount() { flyGOSortingOrderCount = EliminateConstant::FLY_SORTING_ORDER_BASE; }

    static Vec3 GetBesierRateValue(Vec3 start, Vec3 corner, Vec3 end, float rate);
    Vec2 GetBesierRateValue(const List<Vec2>& points, float rate);
    Vec2 LimitToScreen(Vec2 point) const;

    // The hint (motion/hint.cpp)

    static constexpr float kHintDelay = 5;

    void ShowHint(std::optional<EliminateHintInfo> hintInfo, float delay);
    /// Shows the last hint again, after the usual wait.
    void ReShowHint();
    void HideHint();
    /// Stops the hint and puts back the pieces that stand in its cells.
    void ResetHintInfo();

    void Fields(auto& field) {
        field("switchCurve", switchCurve);
        field("targetFlyCurve", curves.targetFly);
        field("missleFlyCurve", curves.missleFly);
        field("propToBonusCurve", curves.propToBonus);
        field("interToPropCurve", curves.interToProp);
        field("targetNormalCurves", curves.targetNormal);
        field("targetCoinCurves", curves.targetCoin);
        field("shakeFlyRotate", curves.shakeRotate);
        field("shakeFlyRotate90", curves.shakeRotate90);
        field("shakeFlyRotateToTarget", curves.shakeRotateToTarget);
        field("shakeFlyRotateToTarget90", curves.shakeRotateToTarget90);
        field("shakeFlyScale", curves.shakeScale);
        field("popVerticalOffsetCurve", curves.popVerticalOffset);
        field("popFlyToTargetRotateCurve", curves.popRotateToTarget);
        field("stepAddPositionCurve", curves.stepAddPosition);
        field("stepAddScaleCurve", curves.stepAddScale);
        field("stepAddShineCurve", curves.stepAddShine);
        field("hintMove", curves.hintMove);
        field("hintScale", curves.hintScale);
    }

    engine::Curve switchCurve;

private:
    /// Each runs over the progress of its motion, from 0 to 1.
    struct Curves {
        engine::Curve targetFly, missleFly, propToBonus, interToProp;
        /// The speed along each segment of a path, in units per second.
        List<engine::Curve> targetNormal, targetCoin;
        /// Degrees. Those marked 90 serve an object that starts on its side.
        engine::Curve shakeRotate, shakeRotate90, shakeRotateToTarget, shakeRotateToTarget90, popRotateToTarget;
        engine::Curve shakeScale, popVerticalOffset;
        engine::Curve stepAddPosition, stepAddScale, stepAddShine;
        engine::Curve hintMove, hintScale;
    };

    struct Hint {
        std::optional<EliminateHintInfo> info;
        RoutineHandle routine;
        bool hasRoutine = false;         ///< One was started and not hidden since, whether or not it still runs.
        List<Ref<EliminateItem>> posed;  ///< The pieces that it has moved, wherever they are by now.
    };

    void Validate(const engine::Value& definition) override;

    void TryStartFall(Ref<EliminateGrid> grid, const GridTable& grids, bool ignoreDynamicStrategy);
    void TrySpawn(Ref<EliminateGrid> grid, const GridTable& grids, bool ignoreDynamicStrategy);
    void FloodFrom(Ref<EliminateGrid> source, Board<bool>& visited);
    void FloodFronts(List<Ref<EliminateGrid>> fronts, Board<bool>& visited);
    void RefreshWeight(const GridTable& grids, int startH, int startW);
    FallStep NextStep(Ref<EliminateItem> item, const std::shared_ptr<ControllerMove>& controller,
                      bool ignoreDynamicStrategy);

    void StartFall(FallOrder order);
    Routine OneItemFall(FallOrder order);
    void OnLanded(Ref<EliminateGrid> grid);
    void ExitMove(Ref<EliminateItem> exitItem, Vec3 exitPosition);

    float SegmentSpeed(int segment, float rate) const;
    void BeginFlourish(Ref<Node> go, const FlourishFlight& flight);
    void PoseFlourish(Ref<Node> go, const FlourishFlight& flight, float progress) const;
    void FlyOnToTarget(Ref<Node> go, const FlourishFlight& flight, engine::Curve angles, FlyProgress OnComplete);
    List<Vec2> MissleCourse(Vec2 start, Vec2 target) const;
    Routine DelayShowMissleFlyGO(float delay, Ref<Node> go);

    Routine ShowHintCoroutine(float delay);

    Ref<EliminateManager> manager;
    Curves curves;

    FallMaps maps;
    List<Ref<EliminateGrid>> oneFloodGrids;  ///< The flood's queue, kept for its capacity.
    bool isSomethingFalling = false;
    /// Cells none of which was locked when they were last counted down, and the locks set anywhere by then.
    const GridTable* unlocked = nullptr;
    std::uint64_t unlockedSince = 0;

    int flyGOSortingOrderCount = EliminateConstant::FLY_SORTING_ORDER_BASE;
    SegmentMoveType segmentMoveType = SegmentMoveType::Normal;  ///< Every path flight follows the latest one's curves.
    OrderedMap<int, List<int>> pascalTriangleMap;

    Hint hint;
};

}  // namespace core
