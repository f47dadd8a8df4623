// Plays a reshuffle, and sets the colours with which dye is drawn.

#include <ranges>

#include "core/board/level_data.h"
#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

constexpr float kRefreshLeadIn = 0.3f;
/// How far a piece backs away before it sets off, and how far it overshoots.
constexpr float kOvershoot = 0.228f;
/// Winding up, crossing the board and settling, in strokes per second.
constexpr Array<float, 3> kStrokeSpeeds{5, 2, 7};

constexpr Array<int, 6> kDefaultDyeRates{1, 1, 1, 1, 1, 0};

/// One piece's way to its new cell: the points between which the strokes run.
struct Slide {
    Slide(Ref<EliminateItem> item, Vec2 start, Vec2 target) : piece(item) {
        const Vec2 overshoot = engine::Normalized(target - start) * kOvershoot;
        points = {start, start - overshoot, target + overshoot, target};
    }

    void MoveTo(int stroke, float rate) const {
        const Ref<EliminateItem> item = piece.Alive();
        if (item) item->GetNode()->SetPosition(Vec3(engine::Lerp(points[stroke], points[stroke + 1], rate), 0));
    }

    PieceHandle piece;
    Array<Vec2, kStrokeSpeeds.size() + 1> points{};
};

const EliminateSpwanData* FirstSpawner(const EliminateLevelData& levelData) {
    if (levelData.pages.empty()) return nullptr;
    for (const EliminateGridData& grid : levelData.pages[0].grids) {
        for (const EliminateSpwanData& spawner : grid.spawners) {
            if (!spawner.itemTypes.empty()) return &spawner;
        }
    }
    return nullptr;
}

}  // namespace

void EliminateReact::RefreshGrids(List<EliminateRefreshInfo> refreshList) {
    isRefreshing = true;
    Start(Refreshing(std::move(refreshList)));
}

Routine EliminateReact::Refreshing(List<EliminateRefreshInfo> shuffleList) {
    List<PieceHandle> pieces;
    for (const EliminateRefreshInfo& move : shuffleList) pieces.push_back(move.item);
    co_await BusyFor(kRefreshLeadIn, &EliminateReact::isRefreshing);

    // A piece that went in the meantime leaves its new cell to be filled by the fall.
    for (int i = 0; i < shuffleList.Count(); ++i) {
        if (shuffleList[i].fromG && !pieces[i].Alive()) shuffleList[i].item = nullptr;
    }
    Rearrange(shuffleList);
    std::erase_if(shuffleList, [](const EliminateRefreshInfo& move) { return !move.fromG || !move.toG || !move.item; });

    List<Slide> slides;
    for (const EliminateRefreshInfo& move : shuffleList) {
        slides.emplace_back(move.item, move.fromG->Position(), move.toG->Position());
    }
    for (int stroke = 0; stroke < kStrokeSpeeds.Count(); ++stroke) {
        for (float rate = 0; rate < 1;) {
            for (const Slide& slide : slides) slide.MoveTo(stroke, rate);
            rate += Time::Delta() * kStrokeSpeeds[stroke];
            isRefreshing = true;
            co_await NextFrame();
        }
        for (const Slide& slide : slides) slide.MoveTo(stroke, 1);
    }

    for (const EliminateRefreshInfo& move : shuffleList) {
        if (const Ref<EliminateItem> consumed = move.toG->DyeItem()) manager->GridDye(consumed);
    }
    isRefreshing = false;
    manager->OnRefreshComplete();
    co_await NextFrame();
}

void EliminateReact::Rearrange(const List<EliminateRefreshInfo>& shuffleList) {
    const int reactionIndex = ReactionCount();
    FlyList flights;
    // Backwards, because the surplus pieces come last and must go before their cells are taken.
    for (auto it = shuffleList.rbegin(); it != shuffleList.rend(); ++it) {
        const EliminateRefreshInfo& move = *it;
        if (!move.toG) {
            // One that will not go would stay behind in a cell that another piece is about to take.
            if (!DestroyOneItemDefinitely(move.item, &flights, true, reactionIndex)) ForceDestroyOneItem(move.item);
        } else if (move.fromG) {
            move.fromG->RemoveItem(move.item, true);
            move.toG->ReplaceItem(move.item, false, true, true);
        } else {
            move.toG->ReplaceItem(move.item, true, true, true);
            move.item->GetNode()->SetActive(true);
            if (const Ref<EliminateItem> consumed = move.toG->DyeItem()) manager->GridDye(consumed);
        }
    }
    TargetFlyReaction(flights, false);
}

void EliminateReact::SetDyeRates(const EliminateLevelData& levelData) {
    dyeRates = {};
    if (levelData.useDyeRate) {
        std::copy_n(levelData.dyeRates.begin(), std::min(levelData.dyeRates.size(), dyeRates.size()), dyeRates.begin());
    } else if (const EliminateSpwanData* spawner = FirstSpawner(levelData)) {
        for (int i = 0; i < spawner->itemTypes.Count(); ++i) {
            const ItemType type = spawner->itemTypes[i];
            if (IsMatchItemType(type)) dyeRates[ColourIndexOf(type)] = spawner->rates[i];
        }
    } else {
        dyeRates = kDefaultDyeRates;
    }

    dyeRateTotalCount = 0;
    for (const int rate : dyeRates) dyeRateTotalCount += std::max(rate, 0);
}

}  // namespace core
