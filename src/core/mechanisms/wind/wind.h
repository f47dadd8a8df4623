#pragma once

#include "core/board/table.h"

namespace core {

struct EliminateGridData;
struct EliminateWindData;

/// Switches a page between its own gravity and the wind's, and sends a ripple of gusts along whichever is in force.
class EliminateWind : public Component {
public:
    using GravityMap = Board<EliminateDirection>;

    /// When the ripple reaches each cell.
    struct Ripple {
        Board<float> delays{};
        float maxDelay = 0;
    };

    /// Call it once the cells have the level's gravity.
    void InitialWind(const EliminateWindData& windData, const List<EliminateGridData>& gridsData,
                     const GridTable& grids, Ref<EliminateManager> manager, Ref<Node> windShowRoot);
    /// For every frame. True when the gravity has just changed.
    bool WindChangeDirection(const GridTable& grids);
    /// For every frame, after `WindChangeDirection`.
    void ShowWind();

    /// A cell's delay grows with every step that pieces fall to reach it.
    static Ripple CountWindShowDelays(const List<EliminateGridData>& gridsData, const GravityMap& wave);

private:
    struct Wave {
        GravityMap gravity{};
        Ripple ripple;
    };

    /// What the wind shows on one cell.
    struct Gust {
        Cell cell;
        Ref<Node> root;
        Ref<engine::SpriteRenderer> show;
    };

    Routine ShowWindCoroutine();

    Ref<EliminateManager> manager;
    bool isJustShow = false;
    float timeInterval = 100;
    float currentTime = 100;  ///< Until the next change.
    Array<Wave, 2> waves{};   ///< The level's own, and the wind's.
    int waveIndex = 0;

    List<Gust> gusts;
    float showTimeSinceLast = 0;
    bool changeShow = false;  ///< A change has yet to be shown.
    RoutineHandle showCoroutine;
};

}  // namespace core
