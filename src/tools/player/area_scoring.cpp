/*
 * Turns cells into points, reading nothing but the snapshot with its weights and progress.
 * Obstacle totals are sums of CellScore, which rates the middle piece and at most one other layer
 * through GetItemBaseScore and TypeScore. The booster methods instead weigh special pieces that a
 * move would waste or bring together. No result is kept, so a score holds only for the snapshot it
 * was computed from.
 */
#include "tools/player/area_scoring.h"

#include "core/board/item.h"

namespace tools {

using namespace core;
using ItemKind = MiddleItem::ItemKind;

// The rise is cut to a whole number: a rate of 0.25 on a base of 30 gives 7.5, so 7 is added and
// ObstacleWeight returns 37.
int AreaScoring::GetStepRate() const {
    return IsNearlyWon() ? static_cast<int>(LateRise()) : 0;
}

int AreaScoring::GetStepRateFive() const {
    constexpr int kFewMoves = 5;
    return board.progress.levelStep <= kFewMoves ? static_cast<int>(LateRise()) : 0;
}

// The factor is 1 while more targets are open than the weights' targetCount; from that count down
// it is missileTarget.
int AreaScoring::MissileTargetScore() const {
    return board.progress.nowTargetCount > board.weights.targetCount ? 1 : board.weights.missileTarget;
}

// Zero until the goals are nearly reached, and also while doughnuts are counted or a missile
// already lies on the board. Otherwise a late rise of 25 gives 25 - 10 = 15.
int AreaScoring::GetMissileCombaScore() const {
    constexpr float kDiscount = 10;
    const bool wantsDoughnuts =
        board.progress.GetItemCount(ItemType::DoughNut) > 0 || board.progress.GetItemCount(ItemType::DoughNut1) > 0;
    return !IsNearlyWon() || wantsDoughnuts || board.GamingHaveMissile() ? 0 : static_cast<int>(LateRise() - kDiscount);
}

// LifeIndex 0 adds 3 points, 1 adds 2, 2 adds 1, and 3 or more add none. Without a piece there is
// no such bonus, only the type's score.
int AreaScoring::GetItemBaseScore(ItemType type, Ref<EliminateItem> piece) const {
    constexpr int kLivesThatMatter = 3;
    return TypeScore(type, piece) + (piece ? kLivesThatMatter - std::min(piece->LifeIndex(), kLivesThatMatter) : 0);
}

// The piece may be null: a scallop then scores -20, as one that cannot be destroyed does, and a
// flower 3. The negative score makes hitting a closed scallop cost points. For Generator3, a
// LifeIndex of 3 gives 10 - 6 = 4.
int AreaScoring::TypeScore(ItemType type, Ref<EliminateItem> piece) const {
    if (IsBetween(type, ItemType::Match1, ItemType::Match5)) return board.HaveRocketOrBlanker(type) ? 1 : 0;
    const int life = piece ? piece->LifeIndex() : 0;
    switch (type) {
        case ItemType::Match6: return board.HaveRocketOrBlanker(type) ? 2 : 1;
        case ItemType::Scallop: return piece && piece->EnableDestroy(ItemType::Scallop) ? 20 : -20;
        case ItemType::Generator3: return board.progress.GetItemCount(ItemType::Match6) > 0 ? 10 - 2 * life : 0;
        case ItemType::PiggyBank: return board.progress.GetItemCount(ItemType::PiggyBank) > 0 ? 1 : 0;
        case ItemType::Flower: return piece && life == 0 ? 10 : 3;
        case ItemType::UFO:
        case ItemType::UFOListener: return 30;
        case ItemType::FishBiscuitBox:
        case ItemType::FishBiscuitBoxListener: return 20;
        case ItemType::IceGenerator:
        case ItemType::IceGeneratorListener:
        case ItemType::BearGeneratorListener:
        case ItemType::WaferBiscuitsListener: return 5;
        default: return 1;
    }
}

int AreaScoring::GetTowardsObstaicCount(const Area& area) const {
    int score = 0;
    for (const Cell cell : area) score += CellScore(cell);
    return score;
}

// Each reason to hit the middle piece multiplies its score. A Match6 of kind NONE with a clearKind
// has two: at LifeIndex 0 and with no collector it scores 2 * (1 + 3) = 8.
int AreaScoring::CellScore(Cell cell) const {
    const MiddleItem* middle = board.middleItem[cell];
    int score = 0;
    if (IsLive(middle)) {
        const bool isUnderHoney = middle->kind == ItemKind::NONE && middle->clearKind != MiddleItem::ClearKind::NONE;
        const int reasons = (middle->kind == ItemKind::OBSTAIC) + isUnderHoney + (middle->itemType == ItemType::Match6);
        if (reasons > 0) score = reasons * GetItemBaseScore(middle->itemType, middle->eliminateItem);
    }

    // The order decides which single layer is added: the bottom one if the middle piece has a
    // kind, else the top one, else the cloth. These calls pass no piece, so lives do not count.
    const Entry* bottom = board.bottomItem[cell];
    if (IsLive(bottom) && IsLive(middle) && middle->kind != ItemKind::NONE)
        return score + GetItemBaseScore(bottom->itemType);
    if (const Entry* top = board.topItem[cell]; IsLive(top)) return score + GetItemBaseScore(top->itemType);
    const TopItemTableCloth* cloth = board.topItemTableCloth[cell];
    return IsLive(cloth) && cloth->IsObstaic() ? score + GetItemBaseScore(cloth->itemType) : score;
}

// Counts layers, from 0 to 3, not points. The cloth layer is left out, unlike in HaveAnyObstaic.
int AreaScoring::GetTowardsObstaicCount(Cell cell) const {
    const MiddleItem* middle = board.middleItem[cell];
    return (IsLive(middle) && middle->kind == ItemKind::OBSTAIC) + IsLive(board.bottomItem[cell]) +
           IsLive(board.topItem[cell]);
}

int AreaScoring::CountXYObstaicMaxCount(BoosterType line) const {
    const int lines = line == BoosterType::VERTICAL ? kGridWidth : kGridHeight;
    int most = 0;
    for (int i = 0; i < lines; ++i) {
        int count = 0;
        // A row blast reads only the cell's height and a column blast only its width, so {i, i}
        // serves both, even where i exceeds the grid's width.
        for (const Cell cell : BlastArea(line, {i, i})) count += board.HaveAnyObstaic(cell);
        most = std::max(most, count);
    }
    return most;
}

int AreaScoring::CountBoosterScore(const Area& area, Cell protect, Cell protect2) const {
    int loss = 0;
    for (const Cell cell : area) {
        const MiddleItem* piece = board.middleItem[cell];
        if (cell != protect && cell != protect2 && IsLive(piece) && piece->kind == ItemKind::BOOSTER)
            loss += board.weights.crush[piece->GetBoosterType()];
    }
    return loss;
}

// A special piece inside the area is cleared too and cannot fall, so only one resting directly on
// the area counts. A landing cell with a cleared cell right beneath it is passed over: with
// heights 3 to 5 cleared and the piece at 6, the first one considered is 3. Both halves of the
// pair must be worth something.
int AreaScoring::CountClearItemUpDownHaveBooster(const Area& area, MiddleItem::Around where) const {
    int best = 0;
    for (const Cell cell : area) {
        const MiddleItem* above = board.middleItem[cell + kUp];
        if (!IsLive(board.middleItem[cell]) || !IsLive(above)) continue;
        if (above->kind != ItemKind::BOOSTER || area.Contains(above->cell)) continue;

        const int falling = board.weights.crush[above->GetBoosterType()];
        for (Cell landing = cell; landing.h >= 0; --landing.h) {
            const MiddleItem* there = board.middleItem[landing];
            if (!IsLive(there) || area.Contains(landing + kDown)) continue;
            const int waiting = there->GetTowardsIsBooster(where);
            if (falling != 0 && waiting != 0) best = std::max(best, falling + waiting);
        }
    }
    return best;
}

int AreaScoring::CountClearItemUpDownHaveBooster(const Area& area) const {
    int best = 0;
    for (const Cell cell : area)
        if (const MiddleItem* piece = board.middleItem[cell]; IsLive(piece))
            best = std::max(best, piece->GetTowardsIsBooster(MiddleItem::Around::UpAndDown));
    return best;
}

// Uses its own table, so tuning the board's weights does not change it. A bomb with a colour ball
// gives 200 + 300 = 500; a null piece adds 0.
int AreaScoring::GetTowardsIsDoubleBooster(const MiddleItem* one, const MiddleItem* other) {
    constexpr BoosterWeights kWorth{.missile = 40, .bomb = 200, .color = 300, .horizontal = 30, .vertical = 30};
    return (one ? kWorth[one->GetBoosterType()] : 0) + (other ? kWorth[other->GetBoosterType()] : 0);
}

}  // namespace tools
