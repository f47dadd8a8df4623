/*
 * Chooses cells for generated pieces and supplies the flying copies and the curve that carry them
 * there. A caller filters the board, lets SortGenerateGrids order the result and takes the first
 * fit from GetGenerateGridIndex, so the sorted order decides where pieces land. The weighted draw
 * of a type and the template lookup stand apart from that path. Nothing is kept here between
 * calls: the lists, tables and manager come from the caller.
 */
#include "core/mechanisms/obstacles/placement.h"

#include <numeric>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/resource.h"
#include "core/controller/manager.h"
#include "core/rules/random_pick.h"

namespace core {
namespace {

constexpr float kArcHeight = 3;
constexpr float kArcSpeedScale = 4;
constexpr float kArcAcceleration = -1.2f;

bool MustReachAnExit(const Ref<EliminateItem>& piece) {
    if (!piece) return false;
    const ItemType type = piece->GetItemType();
    return type == ItemType::DoughNut || type == ItemType::DoughNut1 || type == ItemType::Penguin ||
           type == ItemType::PenguinListener;
}

/// Negative beneath the pieces that are on their way down, and the more so the nearer.
Board<int> GenerateGridWeights(const GridTable& grids) {
    Board<int> weights{};
    for (const auto [h, w] : kAllCells) {
        if (!grids[h][w] || !MustReachAnExit(grids[h][w]->GetMatchItem())) continue;
        // The walk down ends at a hole or a fall-frozen cell, and cells beyond that get no penalty
        // from this piece.
        for (int below = h - 1; below >= 0 && grids[below][w] && !grids[below][w]->IsFallFreezed(); --below) {
            if (grids[below][w]->GetMatchItem()) {
                // The cell right below the piece gets -(kRows - 1), the next one -(kRows - 2).
                // Penalties from several pieces in one column add up.
                weights[below][w] -= kRows - (h - below);
            } else {
                weights[h][w] -= kRows;
            }
        }
    }
    return weights;
}

}  // namespace

bool IsOpenToThrow(const EliminateGrid& grid) {
    return grid.EnableGenerateItem() && !grid.IsMissleLock();
}

void SortGenerateGrids(GridList& candidates, const GridTable& grids) {
    List<int> freeRanks(candidates.size());
    std::iota(freeRanks.begin(), freeRanks.end(), 0);
    GridList ranked(candidates.size());
    for (const Ref<EliminateGrid>& grid : candidates) {
        // Each cell draws a rank that no other has, which makes the shuffle.
        ranked[TakeAtRandom(freeRanks)] = grid;
    }

    const Board<int> weights = GenerateGridWeights(grids);
    // Highest weight first, so weights 0, -7, 0 end up as 0, 0, -7. The sort has to be stable, or
    // cells of equal weight would not surely keep their drawn order.
    std::ranges::stable_sort(ranked, std::greater(),
                             [&](const Ref<EliminateGrid>& grid) { return weights[grid->hIndex][grid->wIndex]; });
    candidates = std::move(ranked);
}

int GetGenerateGridIndex(const GridList& candidates, ItemType generateType) {
    for (int i = 0; i < candidates.Count(); ++i) {
        const Ref<EliminateItem> piece = candidates[i]->GetMatchItem();
        if (!piece || piece->GetItemType() != generateType) return i;
    }
    return -1;
}

ItemType RandomGetItemType(const List<ItemType>& randomTypes, const List<int>& randomRates) {
    const int total = std::accumulate(randomRates.begin(), randomRates.end(), 0);
    if (total <= 0 || randomTypes.empty()) return ItemType::None;

    // With rates 1 and 3 the draw runs from 0 to 4: 0 and 1 give the first type, 2 to 4 the
    // second.
    int left = Random::Range(0, total + 1);
    for (int i = 0; i < std::min(randomTypes.Count(), randomRates.Count()); ++i) {
        // Without this test a draw of 0 would pick a leading type whose rate is 0.
        if (randomRates[i] <= 0) continue;
        left -= randomRates[i];
        if (left <= 0) return randomTypes[i];
    }
    // Reached when there are more rates than types: with two types and rates 1, 1, 5, a draw of 6
    // still has 4 left after both.
    return randomTypes.back();
}

const EliminateItem& PrototypeOf(EliminateManager& manager, ItemType type) {
    const Ref<Node> original = manager.resources->GetResource(EliminateConstant::GetItemAssetName(type, false), "");
    return *original->GetComponent<EliminateItem>();
}

Ref<Node> TakeThrownCopy(EliminateManager& manager, ItemType type, FlyType flyType, bool shown) {
    const std::string_view name = EliminateConstant::GetFlyItemName(type, ItemType::None, flyType);
    const Ref<Node> copy = name.empty() ? nullptr : manager.GetEffect(name, shown);
    // Its last flight may have left it turned or scaled.
    if (copy) copy->ResetLocalTransform();
    return copy;
}

void ThrowInArc(EliminateManager& manager, Ref<Node> flyGO, Vec3 start, Vec3 end, float delay, float cornerScale,
                FlyProgress progress) {
    // The corner lies midway across and kArcHeight above the higher end: from (0, 1) to (4, 2) it
    // is (2, 5).
    const Vec3 corner{(start.x + end.x) / 2, std::max(start.y, end.y) + kArcHeight, 0};
    manager.BesierMove(flyGO, start, corner, end, EliminateMoveConfig::Instance().generateFlyTimeCost, delay, false,
                       cornerScale, 0, std::move(progress), false, kArcSpeedScale, kArcAcceleration, true);
}

}  // namespace core
