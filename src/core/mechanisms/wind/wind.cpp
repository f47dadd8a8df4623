/*
 * Keeps two gravity maps for a page, the level's own and the wind's, and alternates between them
 * on a timer. For each map it turns the falls between cells into a graph, levels that graph
 * breadth first and makes the levels into delays, so that gusts run downstream. `InitialWind`
 * prepares this; then, frame by frame, `WindChangeDirection` swaps the gravity and raises
 * `changeShow`, which `ShowWind` answers by starting the ripple as a routine.
 */
#include "core/mechanisms/wind/wind.h"

#include "core/board/grid.h"
#include "core/board/level_data.h"
#include "core/controller/manager.h"
#include "engine/animation/curve.h"
#include "engine/render/sprite_renderer.h"

namespace core {

ENGINE_COMPONENT(EliminateWind);

namespace {

// Seconds per step of falling. A gust lasts one second, so about ten successive cells of a fall
// are in motion together.
constexpr float kGridWaveDelayStep = 0.1f;
constexpr float kShowWindInterval = 10;
constexpr float kGustSeconds = 1;
/// A gust is drawn blowing upwards.
constexpr Array<float, 4> kGustAngles = {0, 180, 90, -90};

engine::Keyframes SmoothCurve(std::initializer_list<Vec2> keys) {
    engine::Keyframes curve;
    for (const Vec2 key : keys) curve.keys.push_back({{key.x, engine::Ease::Smooth}, engine::Vec4(key.y)});
    return curve;
}

/// At `t` from 0 to 1 the gust fades in and out, swells, and slides downwind. At any other time it is invisible.
void PoseGust(engine::SpriteRenderer& show, float t) {
    static const engine::Keyframes kAlpha = SmoothCurve({{0, 0}, {0.4f, 0.4f}, {0.7f, 0.1f}, {1, 0}});
    static const engine::Keyframes kScale = SmoothCurve({{0, 0.5f}, {0.5f, 0.8f}, {1, 0.5f}});

    // Before the gust's turn or after its end. Position and scale keep their last values, since
    // nothing of them shows.
    if (t < 0 || t > 1) {
        show.color = show.color->WithAlpha(0);
        return;
    }
    // Halfway, at t 0.5, the scale is 0.8 and the picture is at the middle of its slide from -1 to
    // 1.
    const float scale = kScale.Evaluate(t).x;
    show.color = show.color->WithAlpha(kAlpha.Evaluate(t).x);
    show.GetNode()->SetLocalPosition({0, engine::Lerp(-1.0f, 1.0f, t), 0});
    show.GetNode()->SetLocalScale({scale, scale, 1});
}

/// A cell in the graph of who falls into whom.
struct GridsConnectNode {
    bool exists = false;
    bool isVisited = false;
    int delayLevel = 0;
    List<Cell> fathers;
    List<Cell> childs;
};
using FallGraph = Board<GridsConnectNode>;

FallGraph BuildFallGraph(const List<EliminateGridData>& gridsData, const EliminateWind::GravityMap& wave) {
    FallGraph graph{};
    // Marks the cells first, because a record may fall into one that comes later in the list.
    for (const EliminateGridData& record : gridsData) graph[record.hIndex][record.wIndex].exists = true;

    for (const EliminateGridData& record : gridsData) {
        const Cell cell{record.hIndex, record.wIndex};
        const EliminateDirection gravity = At(wave, cell);
        // Such a cell passes nothing on, but others may still fall into it.
        if (gravity == EliminateDirection::None) continue;

        const auto& rows = record.nextGridsH[static_cast<int>(gravity)].nexts;
        const auto& columns = record.nextGridsW[static_cast<int>(gravity)].nexts;
        for (int i = 0; i < rows.Count(); ++i) {
            const Cell next{rows[i], columns[i]};
            if (!IsOnBoard(next) || !graph[next.h][next.w].exists) continue;
            // Linked both ways, so that levels can spread upstream as well as down from whichever
            // cell comes first.
            graph[cell.h][cell.w].childs.push_back(next);
            graph[next.h][next.w].fathers.push_back(cell);
        }
    }
    return graph;
}

/// Gives everything connected to `origin` a level, breadth first: one less upstream, one more downstream.
void AssignLevels(FallGraph& graph, Cell origin) {
    List<Cell> queue;
    const auto reach = [&](Cell cell, int level) {
        GridsConnectNode& node = graph[cell.h][cell.w];
        // The first level to reach a cell stays, which also ends the walk where falls form a loop.
        if (!node.exists || node.isVisited) return;
        node.isVisited = true;
        node.delayLevel = level;
        queue.push_back(cell);
    };

    reach(origin, 0);
    for (int i = 0; i < queue.Count(); ++i) {
        const GridsConnectNode& node = graph[queue[i].h][queue[i].w];
        for (const Cell father : node.fathers) reach(father, node.delayLevel - 1);
        for (const Cell child : node.childs) reach(child, node.delayLevel + 1);
    }
}

}  // namespace

void EliminateWind::InitialWind(const EliminateWindData& windData, const List<EliminateGridData>& gridsData,
                                const GridTable& grids, Ref<EliminateManager> levelManager, Ref<Node> windShowRoot) {
    manager = levelManager;
    currentTime = timeInterval = windData.timeInterval;
    isJustShow = windData.isJustShow;

    for (const auto [h, w] : kAllCells) {
        const Ref<EliminateGrid>& grid = grids[h][w];
        const EliminateDirection own = grid ? grid->direction : EliminateDirection::Down;
        // The wind's table may be smaller than the board; cells outside it keep their own gravity,
        // as do all cells when `isJustShow` is set.
        const bool isBlown = grid && !isJustShow && h < windData.H0.Count() && w < windData.H0[h].W.Count();
        waves[0].gravity[h][w] = own;
        waves[1].gravity[h][w] = isBlown ? windData.H0[h].W[w] : own;
        if (!grid) continue;

        const Ref<Node> root = manager->GetInstance(EliminateConstant::GRID_WIND, false);
        root->SetParent(windShowRoot);
        root->SetPosition(grid->Position());
        root->SetActive(false);
        gusts.push_back({{h, w}, root, root->Find("show")->GetComponent<engine::SpriteRenderer>()});
    }
    for (Wave& wave : waves) wave.ripple = CountWindShowDelays(gridsData, wave.gravity);

    // Long overdue, so that the player sees at once that there is wind.
    showTimeSinceLast = 2 * kShowWindInterval;
}

EliminateWind::Ripple EliminateWind::CountWindShowDelays(const List<EliminateGridData>& gridsData,
                                                         const GravityMap& wave) {
    FallGraph graph = BuildFallGraph(gridsData, wave);
    // The first cell of a connected group levels the whole group; for its other cells this does
    // nothing.
    for (const Cell cell : kAllCells) AssignLevels(graph, cell);

    int lowest = 0;
    for (const auto [h, w] : kAllCells) lowest = std::min(lowest, graph[h][w].delayLevel);

    Ripple ripple;
    for (const auto [h, w] : kAllCells) {
        if (!graph[h][w].exists) continue;
        // Shifted so that the lowest level gets zero. A fall of three cells first reached at its
        // bottom has levels -2, -1 and 0; if -2 is the lowest on the board, the delays are 0, 0.1
        // and 0.2 seconds.
        ripple.delays[h][w] = kGridWaveDelayStep * static_cast<float>(graph[h][w].delayLevel - lowest);
        ripple.maxDelay = std::max(ripple.maxDelay, ripple.delays[h][w]);
    }
    return ripple;
}

bool EliminateWind::WindChangeDirection(const GridTable& grids) {
    if (isJustShow) return false;
    currentTime -= Time::Delta();
    if (currentTime > 0) return false;

    currentTime = timeInterval;
    waveIndex = (waveIndex + 1) % waves.Count();
    for (const auto [h, w] : kAllCells) {
        if (grids[h][w]) grids[h][w]->ChangeDirection(waves[waveIndex].gravity[h][w]);
    }
    changeShow = true;
    return true;
}

void EliminateWind::ShowWind() {
    if (changeShow) {
        // A ripple that is still running finishes first; the flag stays set, and the change is
        // shown once that routine has ended.
        if (showCoroutine) return;
        changeShow = false;
    } else {
        showTimeSinceLast += Time::Delta();
        if (showTimeSinceLast < kShowWindInterval) return;
    }
    showTimeSinceLast = 0;
    if (!showCoroutine) showCoroutine = Start(ShowWindCoroutine());
}

Routine EliminateWind::ShowWindCoroutine() {
    manager->PlaySound(EliminateSoundType::Wind, Vec3{});
    // Holds the wave in force at the start, so a switch during the ripple leaves its delays alone.
    const Wave& wave = waves[waveIndex];

    for (const Gust& gust : gusts) {
        // Puts the gust at the start of its slide; the loop's negative times would leave it where
        // the last ripple ended.
        PoseGust(*gust.show, 0);
        const EliminateDirection gravity = At(wave.gravity, gust.cell);
        if (gravity != EliminateDirection::None) gust.root->SetLocalAngle(kGustAngles[static_cast<int>(gravity)]);
        gust.root->SetActive(true);
    }
    // Runs until the last cell's gust is over: with a longest delay of 0.8 that is 1.8 seconds.
    for (float time = 0; time < wave.ripple.maxDelay + kGustSeconds; time += Time::Delta()) {
        for (const Gust& gust : gusts) PoseGust(*gust.show, (time - At(wave.ripple.delays, gust.cell)) / kGustSeconds);
        co_await NextFrame();
    }
    for (const Gust& gust : gusts) gust.root->SetActive(false);
}

}  // namespace core
