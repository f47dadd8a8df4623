// The UFO and the water balloon.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/mechanisms/obstacles/placement.h"
#include "core/rules/react.h"

namespace core {
namespace {

// Offsets from the UFO's own cell, as row and column: that cell, the one at its right, and the two
// in the row below.
constexpr Cell kUfoCells[] = {{0, 0}, {0, 1}, {-1, 0}, {-1, 1}};
constexpr float kUfoChargeSeconds = 2.2f;
// A tenth of a second longer than the charge, so that the four cells are still locked when the
// blast begins.
constexpr float kUfoLockSeconds = 2.3f;
constexpr float kMiniGameDelay = 0.01f;

constexpr float kSplashDelay = 0.2f;
constexpr float kEdgeWave = 1;
constexpr float kCornerWave = 0.8f;

/// The cells of the mini-game pieces among those that a wave is about to take, by type.
OrderedMap<ItemType, GridList> MiniGameGrids(const EliminateManager& manager, const Board<Ref<EliminateItem>>& pieces) {
    // Cells are visited in the order of kAllCells, and a type gets an entry with its first cell.
    // No list in the map is therefore empty.
    OrderedMap<ItemType, GridList> gathered;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateItem> piece = At(pieces, cell);
        if (piece && manager.IsMiniGameItemType(piece->itemType))
            gathered[piece->itemType].push_back(piece->parentGrid);
    }
    return gathered;
}

Vec3 MeanPosition(const GridList& grids) {
    Vec3 sum{};
    for (const Ref<EliminateGrid>& grid : grids) sum += grid->Position();
    // Needs at least one cell, as it divides by their number.
    return sum / static_cast<float>(grids.size());
}

/// The three by three cells around a balloon, from the top left.
InfluenceMap Splash(bool spreadsGrass) {
    InfluenceMap splash;
    for (int dh = 1; dh >= -1; --dh) {
        for (int dw = -1; dw <= 1; ++dw) {
            const bool isCentre = dh == 0 && dw == 0;
            // The corner at row 1, column -1 gets a delay of 0.2 and a wave of 0.8, and the cell
            // straight above gets 0.2 and 1. The balloon's own cell gets 0 for both, so it is hit
            // at once and without a push.
            const float wave = dh != 0 && dw != 0 ? kCornerWave : kEdgeWave;
            splash.push_back({dh, dw, isCentre ? 0 : kSplashDelay, isCentre ? 0 : wave, spreadsGrass});
        }
    }
    return splash;
}

}  // namespace

Routine EliminateReact::UFOReaction(Ref<EliminateItem> item) {
    // The position and the cell are taken before the first wait. The item is not used after that,
    // so it may leave the board while the UFO charges.
    const Vec3 centre = item->Position();
    const Ref<EliminateGrid> ownGrid = item->parentGrid;
    ShowBaseParticle(EliminateConstant::PARTICLE_UFO, centre);
    manager->ShakeScreen(ScreenShakeArea::UFOReaction, false, true);

    if (!manager->GetCurrentGrids()) co_return;
    // A copy, because the routine works on it over many frames. The lock, the wave and the
    // destruction then all see the same cells.
    const GridTable grids = *manager->GetCurrentGrids();
    for (const Cell offset : kUfoCells) {
        const Ref<EliminateGrid> grid = At(grids, Cell{ownGrid->hIndex, ownGrid->wIndex} + offset);
        if (grid) grid->FallLockCountDown(kUfoLockSeconds);
    }
    for (float left = kUfoChargeSeconds; left > 0; left -= Time::Delta()) {
        // Set anew in every frame of both loops, so that the board counts as busy from the charge
        // to the end of the wave.
        somethingFlying = true;
        co_await NextFrame();
    }

    manager->PlaySound(EliminateSoundType::Bomb, centre);
    RuinWave wave = RuinItemsAndDelay(grids, centre);
    // Gathered before the wave runs, while the pieces still have their cells.
    const OrderedMap<ItemType, GridList> miniGameGrids = MiniGameGrids(*manager, wave.lockedItems);
    manager->ShakeScreen(ScreenShakeArea::UFOReaction, true, false);
    // Read once, together with the reaction index, so that all frames of the wave count as one
    // reaction and spread grass alike, whatever happens to the UFO's cell meanwhile.
    const bool existGrass = ownGrid->ExistGrass();
    const int reactionIndex = ReactionCount();

    for (float elapsed = 0;; elapsed += Time::Delta()) {
        somethingFlying = true;
        // Called at least once, with zero seconds elapsed, and then once a frame until it reports
        // that nothing is left to do.
        if (!RuinItemsDestroy(grids, wave, elapsed, existGrass, reactionIndex)) break;
        co_await NextFrame();
    }
    RuinGridDestroy();
    for (const auto& [type, cells] : miniGameGrids) {
        manager->MiniGameGenerateAndFly(type, MeanPosition(cells), cells, kMiniGameDelay);
    }
}

void EliminateReact::WaterBalloonReaction(Ref<EliminateItem> waterBalloon) {
    const Ref<EliminateGrid> grid = waterBalloon->parentGrid;
    ShowBaseParticle(EliminateConstant::GetParticleName(ItemType::WaterBalloon, false, 0), waterBalloon->Position());

    const InfluenceMap splash = Splash(grid->ExistGrass());
    // The callback carries its own copy of the position, so it does not depend on the balloon or
    // its cell when it is called.
    SpreadPropEffect(splash, grid->hIndex, grid->wIndex, ItemType::Missle, ReactionCount(), true,
                     Bind([this, position = grid->Position()](const List<ItemType>& destroyed) {
                         PropDestroyItemPop(destroyed, position);
                     }));
    // Clapboards are dealt with apart from the pieces, over the same nine cells.
    DestroyCoveredClapBoards(splash, grid->hIndex, grid->wIndex);
}

}  // namespace core
