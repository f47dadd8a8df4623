/*
 * Sets off a single bomb over a square of 5 by 5 cells and a pair of bombs over one of 9 by 9.
 * Both fill a map with the delay and push of each cell, hand it to DestroyCoveredClapBoards for
 * the walls and to StrikeArea for the pieces, and have onComplete called once the last cell has
 * had its hit. Without grids they call onComplete at once, so that the caller does not wait in
 * vain.
 */
#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

constexpr int kBigBombRadius = 4;
/// Two bombs swell this long before they go off.
constexpr float kBigBombChargeSeconds = 1.9f;

// The strength of the push, by the distance in rows and then by the column from the left.
// clang-format off
constexpr float kBombWaves[kBombRadius + 1][2 * kBombRadius + 1] = {
    {0.8f, 1.0f, 0.0f, 1.0f, 0.8f},
    {0.7f, 0.8f, 1.0f, 0.8f, 0.7f},
    {0.5f, 0.7f, 0.8f, 0.7f, 0.5f},
};
constexpr float kBigBombWaves[kBigBombRadius + 1][2 * kBigBombRadius + 1] = {
    {0.60f, 0.70f, 0.80f, 1.00f, 0.00f, 1.00f, 0.80f, 0.70f, 0.60f},
    {0.50f, 0.60f, 0.70f, 0.90f, 1.00f, 0.90f, 0.70f, 0.60f, 0.50f},
    {0.40f, 0.50f, 0.60f, 0.70f, 0.80f, 0.70f, 0.60f, 0.50f, 0.40f},
    {0.20f, 0.30f, 0.40f, 0.50f, 0.60f, 0.50f, 0.40f, 0.30f, 0.20f},
    {0.05f, 0.10f, 0.30f, 0.30f, 0.40f, 0.30f, 0.20f, 0.10f, 0.05f},
};
// clang-format on

float BombDelay(int dh, int dw) {
    const int steps = std::abs(dh) + std::abs(dw);
    // Beside the centre this gives 0.16 s, and in a corner, four steps away, 0.22 s.
    return steps == 0 ? 0 : 0.14f + 0.02f * static_cast<float>(steps);
}

float BigBombDelay(int dh, int dw) {
    // Off the centre's row and column a cell goes a little early: offset 1, 1 waits 1.9 + 0.1 -
    // 0.03 = 1.97 s, while 0, 2, just as many steps away, waits 2 s.
    const float diagonalLead = dh != 0 && dw != 0 ? 0.03f : 0;
    return kBigBombChargeSeconds + 0.05f * static_cast<float>(std::abs(dh) + std::abs(dw)) - diagonalLead;
}

/// A square of cells, top row first.
InfluenceMap BlastMap(int radius, const auto& waves, float (*delayOf)(int, int), bool grass) {
    InfluenceMap blast;
    for (int dh = radius; dh >= -radius; --dh) {
        for (int dw = -radius; dw <= radius; ++dw) {
            // Rows equally far above and below the centre share a line of the table. With radius
            // 2, column -2 reads index 0.
            blast.push_back({dh, dw, delayOf(dh, dw), waves[std::abs(dh)][dw + radius], grass});
        }
    }
    return blast;
}

}  // namespace

void EliminateReact::BombReaction(const EliminateReactInfo& reactInfo, bool shouldShakeScreen, bool existGrass,
                                  int reactionIndex, Callback onComplete) {
    // The particle and the pop appear at the piece's own position, read before SpendProp is handed
    // the piece, while the blast is centred on the cell that SpendProp returns.
    const Vec2 position = reactInfo.propItem->Position();
    const Ref<EliminateGrid> grid = SpendProp(reactInfo.propItem, ReactionCount(), kGreaterPropCoins);
    BombReaction(grid->hIndex, grid->wIndex, position, shouldShakeScreen, existGrass, reactionIndex,
                 std::move(onComplete));
}

void EliminateReact::BombReaction(int centerH, int centerW, Vec2 position, bool shouldShakeScreen, bool existGrass,
                                  int reactionIndex, Callback onComplete) {
    if (shouldShakeScreen) manager->ShakeScreen(ScreenShakeArea::BombReaction, true, true);
    ShowBaseParticle(IsLowPerformance() ? PARTICLE_BOMB_ABRIDGED : PARTICLE_BOMB, Vec3(position, 0));
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return onComplete();

    const Cell centre{centerH, centerW};
    const bool grass = existGrass || (At(*grids, centre) && At(*grids, centre)->ExistGrass());
    const InfluenceMap blast = BlastMap(kBombRadius, kBombWaves, BombDelay, grass);
    // An index that is passed in is kept, so pieces already struck under it are skipped; a
    // negative one asks for a new index.
    if (reactionIndex < 0) reactionIndex = ReactionCount();
    DestroyCoveredClapBoards(blast, centerH, centerW);
    manager->PlaySound(EliminateSoundType::Bomb, manager->GetGridPosition(centerH, centerW));
    StrikeArea(blast, centre, ItemType::Bomb, reactionIndex, Vec3(position, 0), std::move(onComplete));
}

void EliminateReact::BombBombReaction(const EliminateReactInfo& reactInfo, Callback onComplete) {
    const int reactionIndex = ReactionCount();
    const Ref<EliminateGrid> grid = SpendProp(reactInfo.propItem, reactionIndex, 0);
    manager->PlaySound(EliminateSoundType::BombBomb, grid->Position());
    if (!manager->GetCurrentGrids()) return onComplete();

    const InfluenceMap blast = BlastMap(kBigBombRadius, kBigBombWaves, BigBombDelay, grid->ExistGrass());
    DestroyCoveredClapBoards(blast, grid->hIndex, grid->wIndex);
    StrikeArea(blast, CellOf(grid), ItemType::Bomb, reactionIndex, grid->Position(), std::move(onComplete));
    // The wait equals the delay of the centre cell, so the screen shakes as the blast starts,
    // after the swelling.
    Start(DelayShakeScreen(kBigBombChargeSeconds, ScreenShakeArea::TwoBombReaction, true, false));
}

}  // namespace core
