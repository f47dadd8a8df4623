/*
 * Fires a straight line along a row or a column. Each public reaction ends in LineReaction, which
 * picks a LineKind, builds an influence map outwards from the centre in both directions, and hands
 * it to SpreadPropEffect. The overloads that take an EliminateReactInfo spend the special piece
 * first and then fire from the cell it stood on. Stoppers cut a half short, and grass is carried
 * outwards from where the line meets it.
 */
#include <span>

#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

// When a line reaches each distance from its centre. The last entry lies just off the page, for the walls on its edge.
constexpr float kHorizonDelays[] = {0, 0.05f, 0.12f, 0.19f, 0.25f, 0.31f, 0.35f, 0.40f, 0.45f, 0.50f};
// The index is the distance in cells, so a cell three rows away is reached after 0.23. ExtendLine
// runs to the end of the table, so the 13 entries also limit the reach to 12 cells each way.
constexpr float kVerticalDelays[] = {0,     0.07f, 0.15f, 0.23f, 0.29f, 0.34f, 0.39f,
                                     0.44f, 0.49f, 0.53f, 0.57f, 0.61f, 0.65f};

struct LineKind {
    Cell step;
    std::span<const float> delays;
    std::string_view effect;
    std::string_view lightEffect;
    ScreenShakeArea shake;
};

constexpr LineKind kHorizon{
    {0, 1}, kHorizonDelays, PARTICLE_LINE_HORIZON, PARTICLE_LINE_HORIZON_ABRIDGED, ScreenShakeArea::HorizonReaction};
constexpr LineKind kVertical{{1, 0},
                             kVerticalDelays,
                             PARTICLE_LINE_VERTICAL,
                             PARTICLE_LINE_VERTICAL_ABRIDGED,
                             ScreenShakeArea::VerticalReaction};

/// Adds the half of a line that runs in the direction `sign`, up to a stopper or past the edge of the page, and returns
/// how far its effect travels. Once it has crossed grass it carries grass on.
float ExtendLine(InfluenceMap& line, const LineKind& kind, int sign, Cell centre, bool grass, const GridTable& grids) {
    for (int distance = 1; distance < std::ssize(kind.delays); ++distance) {
        // For a horizontal line with sign -1, distance 3 gives the offset {0, -3}.
        const Cell offset{kind.step.h * sign * distance, kind.step.w * sign * distance};
        const Ref<EliminateGrid> grid = At(grids, centre + offset);
        // A null grid neither stops the line nor changes the grass. The flag is updated before the
        // entry is added, so the cell where grass is first met is marked as well.
        grass = grass || (grid && grid->ExistGrass());
        line.push_back({offset.h, offset.w, kind.delays[distance], 1, grass});
        // Tested after the entry is added, so the stopper itself is struck but nothing beyond it.
        // The effect ends one cell sooner: a stopper at distance 3 gives two cell sides.
        if (grid && grid->ExistLineStopper()) return static_cast<float>(distance - 1) * GRID_SIDE_SIZE;
    }
    return std::numeric_limits<float>::max();
}

}  // namespace

void EliminateReact::HorizonReaction(const EliminateReactInfo& reactInfo, Callback onComplete) {
    const Ref<EliminateGrid> grid = SpendProp(reactInfo.propItem, ReactionCount(), kLesserPropCoins);
    HorizonReaction(grid->hIndex, grid->wIndex, true, false, std::move(onComplete));
}

void EliminateReact::VerticalReaction(const EliminateReactInfo& reactInfo, Callback onComplete) {
    const Ref<EliminateGrid> grid = SpendProp(reactInfo.propItem, ReactionCount(), kLesserPropCoins);
    VerticalReaction(grid->hIndex, grid->wIndex, true, false, std::move(onComplete));
}

void EliminateReact::HorizonReaction(int centerH, int centerW, bool shouldPlaySound, bool existGrass,
                                     Callback onComplete) {
    LineReaction(ItemType::Horizon, {centerH, centerW}, shouldPlaySound, existGrass, std::move(onComplete));
}

void EliminateReact::VerticalReaction(int centerH, int centerW, bool shouldPlaySound, bool existGrass,
                                      Callback onComplete) {
    LineReaction(ItemType::Vertical, {centerH, centerW}, shouldPlaySound, existGrass, std::move(onComplete));
}

void EliminateReact::LineReaction(ItemType lineType, Cell centre, bool shouldPlaySound, bool existGrass,
                                  Callback onComplete) {
    const GridTable* grids = manager->GetCurrentGrids();
    const Vec3 position = grids ? manager->GetGridPosition(centre.h, centre.w) : Vec3(0);
    if (shouldPlaySound) manager->PlaySound(EliminateSoundType::Line, position);
    // Without grids there is nothing to strike, but the caller is still told that the line is
    // over.
    if (!grids) return onComplete();

    const LineKind& kind = lineType == ItemType::Horizon ? kHorizon : kVertical;
    const bool grass = existGrass || (At(*grids, centre) && At(*grids, centre)->ExistGrass());
    InfluenceMap line{{0, 0, kind.delays[0], 1, grass}};
    // Both halves start from the grass state of the centre. Grass met on one side is not carried
    // to the other.
    const float distance = ExtendLine(line, kind, 1, centre, grass, *grids);
    const float oppositeDistance = ExtendLine(line, kind, -1, centre, grass, *grids);

    ShowBaseParticle(IsLowPerformance() ? kind.lightEffect : kind.effect, position,
                     {.distance = distance, .oppositeDistance = oppositeDistance});
    DestroyCoveredClapBoards(line, centre.h, centre.w);
    manager->ShakeScreen(kind.shake, true, true);
    // Completion is passed on to SpreadPropEffect, and the list of types that it reports is
    // dropped.
    SpreadPropEffect(line, centre.h, centre.w, lineType, ReactionCount(), false,
                     Bind([onComplete](const List<ItemType>&) { onComplete(); }));
}

}  // namespace core
