/*
 * Turns one move into a single number by adding up separate terms, some of them rewards and some
 * penalties. Total gives up at once on a covered move, then takes the main term by the type of
 * move and adds the others, which return 0 where they do not apply. Blast terms measure an area
 * through AreaScoring and weigh the obstacles hit against the special pieces wasted. The scoring
 * object only refers to the board and the move, and lasts for one ClearLevel call.
 */
#include "tools/player/move_scoring.h"

#include "tools/player/area_scoring.h"

namespace tools {

using core::Cell;
using core::ItemType;

namespace {

using Around = MiddleItem::Around;
using Type = CombinationType;

bool IsLine(BoosterType booster) {
    return booster == BoosterType::HORIZONTAL || booster == BoosterType::VERTICAL;
}

/// Whether it clears an area of a known shape.
bool HasBlast(BoosterType booster) {
    return booster != BoosterType::NONE && booster != BoosterType::COLOR;
}

/// The terms of one move's score.
class MoveScoring {
public:
    // Both pieces are dereferenced here, so a move must have a moved piece and a target before it
    // is scored. For a click they are the same piece.
    MoveScoring(const BoardSnapshot& board, const Combination& move)
        : board(board),
          weights(board.weights),
          areas(board),
          move(move),
          type(move.combinationType),
          moved(*move.moveItem),
          target(*move.targetItem) {}

    int Total(int scoreAdd) const {
        // Runs first, so a covered move gets exactly 0, with no bonus or penalty on top.
        if (TargetHaveOp()) return 0;
        return ScoreOfType() + scoreAdd + CombaMiddleAroundHaveBooster() + NextOneStepScoreAdd() + AddBaseScore() +
               (type == Type::BOOSTERANDBOOSTER ? MissileAddBoosterScore() : CheckTargetItemBooster()) +
               CombaTargetItemBooster() + NextBoosterNormalScoreAdd() + AddMatchHaveGrassScore() +
               HaveRocketOrBlankerScore() + LastOneStepHaveMissileScore();
    }

private:
    using enum BoosterType;

    bool TargetHaveOp() const { return board.IsCovered(target.cell) || board.IsCovered(moved.cell); }
    bool IsMatch() const { return type == Type::MATCH || move.IsBoosterComba(); }
    bool IsPair(ItemType one, ItemType other) const { return move.TargetOrMoveIsBooster(one, other); }
    bool Involves(ItemType piece) const { return moved.itemType == piece || target.itemType == piece; }

    int ScoreOfType() const {
        switch (type) {
            case Type::MATCH: return weights.combaMatch + CountUpDownHaveBooster() + MatchTopBoosterDropScore();
            case Type::HORIZONTAL: return weights.comba.horizontal;
            case Type::VERTICAL: return weights.comba.vertical;
            case Type::COLOR: return weights.comba.color;
            case Type::MISSILE: return weights.comba.missile + areas.GetMissileCombaScore();
            case Type::BOMB: return weights.comba.bomb;
            case Type::BOOSTERANDBOOSTER:
                return FiringWeight(weights.swap, moved.GetBoosterType()) +
                       FiringWeight(weights.swap, target.GetBoosterType()) + DoubleBoosterScore() +
                       DoubleBoosterBottomHaveGrass();
            case Type::CLICKBOOSTER: return ClickScore() + DoubleClickHaveGrass();
            case Type::BOOSTERANDNORMAL: return DoubleClickHaveGrass() + ColorAndMatch6();
            default: return 0;
        }
    }

    // Blasts

    int FiringWeight(const BoosterWeights& table, BoosterType booster) const {
        return table[booster] * (booster == MISSILE ? areas.MissileTargetScore() : 1);
    }

    /// The obstacles hit, less the special pieces wasted.
    int Gain(const Area& area, Cell protect, Cell protect2) const {
        return areas.GetTowardsObstaicCount(area) * areas.ObstacleWeight() -
               areas.CountBoosterScore(area, protect, protect2);
    }

    /// A special piece that this very move sets off on `centre`.
    int BlastScore(BoosterType booster, Cell centre, Around pairing) const {
        const Area area = BlastArea(booster, centre);
        const int dropBonus = booster == VERTICAL ? 0 : areas.CountClearItemUpDownHaveBooster(area, pairing);
        return FiringWeight(weights.click, booster) + Gain(area, target.cell, moved.cell) + dropBonus;
    }

    /// A special piece that a later move could set off on `centre`.
    int LaterBlastScore(BoosterType booster, Cell centre) const {
        // NONE and COLOR stop here, as neither has a known area to measure.
        if (!HasBlast(booster)) return 0;
        Area area = BlastArea(booster, centre);
        // The cell that a missile starts from is not counted among its hits.
        if (booster == MISSILE) area.Remove(centre);
        return FiringWeight(weights.click, booster) + Gain(area, centre, centre);
    }

    int ClickScore() const { return BlastScore(target.GetBoosterType(), target.cell, Around::LeftAndRightAndDown); }

    /// A special piece goes off where the swap puts it.
    int NextBoosterNormalScoreAdd() const {
        if (!move.IsBoosterComba() && type != Type::BOOSTERANDNORMAL) return 0;
        // The swap exchanges the cells, so the blast is centred where the special piece ends up: a
        // moved one goes off on the target's cell, a target one where the moved piece stood. If
        // both are special, the moved one is taken.
        const bool movesSpecial = moved.GetBoosterType() != NONE;
        const BoosterType booster = (movesSpecial ? moved : target).GetBoosterType();
        if (!HasBlast(booster)) return 0;
        return BlastScore(booster, (movesSpecial ? target : moved).cell,
                          booster == HORIZONTAL ? Around::UpAndDown : Around::LeftAndRightAndDown);
    }

    int MatchTopBoosterDropScore() const {
        if (!IsLive(move.topItem) || !IsLive(move.bottomItem)) return 0;
        // Centred where the piece will land, not where it is now. The product is then cut toward
        // zero: at a rate of 0.5, a score of 55 gives 27.
        const int score = LaterBlastScore(move.topItem->GetBoosterType(), move.bottomItem->cell);
        return static_cast<int>(static_cast<float>(score) * weights.overTopToDownRate);
    }

    // Two special pieces together

    int DoubleBoosterScore() const {
        constexpr int kMissileAndBombPoints = 10;
        constexpr int kThreeMissilesPoints = 3;
        constexpr int kTwoBombsReach = 3;
        const bool movesLine = IsLine(moved.GetBoosterType());
        const bool meetsLine = IsLine(target.GetBoosterType());

        // The pair decides the shape, which is centred on the target cell. A line with a missile,
        // or a pair with a colour ball, fits no case and gives 0 here; MissileAddBoosterScore has
        // points for the former and for some of the latter.
        if (movesLine && meetsLine) return PairScore(Bands(target.cell, 0));
        if ((movesLine || meetsLine) && Involves(ItemType::Bomb)) return PairScore(Bands(target.cell, 1));
        if (IsPair(ItemType::Bomb, ItemType::Bomb)) return PairScore(Square(target.cell, kTwoBombsReach));
        if (IsPair(ItemType::Missle, ItemType::Bomb)) return kMissileAndBombPoints * areas.ObstacleWeight();
        if (!IsPair(ItemType::Missle, ItemType::Missle)) return 0;
        return PairScore(Block(target.cell + kDown + kLeft, target.cell + kUp)) +
               kThreeMissilesPoints * areas.ObstacleWeight();
    }

    int PairScore(const Area& area) const {
        return Gain(area, target.cell, moved.cell) +
               areas.CountClearItemUpDownHaveBooster(area, Around::LeftAndRightAndDown);
    }

    int MissileAddBoosterScore() const {
        using enum core::EliminateItemType;
        constexpr int kCarriedLinePoints = 3;
        // These points come on top of DoubleBoosterScore, so two bombs get the score of their area
        // and 200 more.
        if (IsPair(Bomb, Missle)) return 600;
        if (IsPair(Exchange, Missle)) return 800;
        if (IsPair(Exchange, Horizon) || IsPair(Exchange, Vertical)) return 400;
        if (IsPair(Bomb, Bomb)) return 200;
        if (!IsPair(Missle, Horizon) && !IsPair(Missle, Vertical)) return 0;
        // For a missile paired with a line: an obstaicBase of 10 and a count of 4 give 3 * 10 * 4
        // = 120.
        return kCarriedLinePoints * weights.obstaicBase *
               areas.CountXYObstaicMaxCount(Involves(Horizon) ? HORIZONTAL : VERTICAL);
    }

    int ColorAndMatch6() const {
        if (!IsPair(ItemType::Match6, ItemType::Exchange)) return 0;
        const int count = board.middleItem.CountLive(ItemType::Match6);
        return count > 20 ? 2000 : count >= 10 ? 800 : count >= 5 ? 500 : 200;
    }

    // Matches

    /// Two special pieces that the match lets fall onto each other.
    int CountUpDownHaveBooster() const {
        // The matched pieces are listed where they stand before the swap, so the target cell is
        // added to make the area cover the finished match.
        Area cleared{target.cell};
        for (const MiddleItem* item : move.items) cleared.push_back(item->cell);
        return areas.CountClearItemUpDownHaveBooster(cleared);
    }

    /// The best partner that the new special piece would have. One two cells below counts half.
    int CombaMiddleAroundHaveBooster() const {
        if (!move.IsBoosterComba() || !move.combaBoosterCenter) return 0;
        // Starting from 0 keeps a wasteful partner from lowering the move's score. A partner two
        // cells below worth 100 counts 50, and still beats a neighbour worth 40.
        int best = std::max(0, AroundScore(kDown + kDown) / 2);
        for (const Cell side : kNeighbours) best = std::max(best, AroundScore(side));
        return best;
    }

    int AroundScore(Cell offset) const {
        const MiddleItem* partner = move.combaBoosterCenter->GetTowardItem(offset);
        if (!IsLive(partner)) return 0;
        const BoosterType booster = partner->GetBoosterType();
        return static_cast<int>(weights.dropBoosterObstaicRate * static_cast<float>(CombaDropPointScoreAdd(booster)) +
                                static_cast<float>(weights.drop[booster]));
    }

    int CombaDropPointScoreAdd(BoosterType booster) const {
        constexpr int kBombExtra = 30;
        // The partner's blast is measured from the cell of the new special piece, not from the
        // partner's own.
        return LaterBlastScore(booster, move.combaBoosterCenter->cell) + (booster == BOMB ? kBombExtra : 0);
    }

    /// The obstacles that the matched pieces touch, where they stand before the swap.
    int NextOneStepScoreAdd() const {
        if (!IsMatch()) return 0;
        // An obstacle that touches two matched pieces counts once for each. Hits of 1, 2 and 0
        // give 3 times the obstacle weight. Pieces that only a special piece clears add nothing.
        int hits = 0;
        for (const MiddleItem* item : move.items)
            if (item->IsLive() && item->clearKind != MiddleItem::ClearKind::BOOSTER) hits += item->MatchHitCount();
        return hits * areas.ObstacleWeight();
    }

    int AddBaseScore() const {
        int score = 0;
        // A piece destroyed since the board was noted is skipped. The points that
        // GetTopHaveDropItem added take effect here.
        for (const MiddleItem* item : move.items)
            if (item->IsLive()) score += item->baseClearScore;
        return score;
    }

    int HaveRocketOrBlankerScore() const {
        // A click lists one piece, so the count is tested before the second is read.
        return move.items.Count() >= 2 && board.HaveRocketOrBlanker(move.items[1]->itemType) ? 30 : 0;
    }

    // Lawn, which spreads from the cells that have it

    bool IsOnGrass(Cell cell) const { return board.bottomGrassItem[cell] != nullptr; }

    int DoubleBoosterBottomHaveGrass() const { return IsOnGrass(target.cell) || IsOnGrass(moved.cell) ? 150 : 0; }

    int DoubleClickHaveGrass() const {
        if (!IsOnGrass(target.cell)) return 0;
        // Five cells in the blast with a piece but no lawn give 100. Cells without a piece do not
        // count, and nothing is given when the target cell itself is bare.
        int bare = 0;
        for (const Cell cell : target.BoosterTriggerPoint(target.GetBoosterType()))
            bare += board.middleItem[cell] && !IsOnGrass(cell);
        return 20 * bare;
    }

    int AddMatchHaveGrassScore() const {
        const auto isGreen = [&](const MiddleItem* item) { return IsOnGrass(item->cell); };
        const auto isBare = [&](const MiddleItem* item) { return !IsOnGrass(item->cell) && item->IsLive(); };
        // One piece on lawn and one live piece off it are enough, and the bonus stays the same
        // however many there are.
        const bool spreads = std::ranges::any_of(move.items, isGreen) && std::ranges::any_of(move.items, isBare);
        return spreads ? 6 * weights.obstaicBase : 0;
    }

    // Waste

    /// Spending a bomb or a colour ball in passing.
    int CheckTargetItemBooster() const {
        if (move.triggerType != TriggerType::SWITCH) return 0;
        // A missile dragged onto a bomb is listed both as a pair and as BOOSTERANDNORMAL. Total
        // leaves this term out for the pair, so only the second entry pays the 100.
        return target.itemType == ItemType::Bomb ? -100 : target.itemType == ItemType::Exchange ? -300 : 0;
    }

    /// Spending a stronger special piece to make a weaker one.
    int CombaTargetItemBooster() const {
        if (type == Type::BOMB) return Involves(ItemType::Exchange) ? -300 : 0;
        if (type != Type::HORIZONTAL && type != Type::VERTICAL && type != Type::MISSILE) return 0;
        // The colour ball is tested first, and the two penalties do not add up. If it is also the
        // target of the swap, the 300 from CheckTargetItemBooster comes on top, so making a line
        // that way costs 800.
        return Involves(ItemType::Exchange) ? -500 : Involves(ItemType::Bomb) ? -200 : 0;
    }

    /// Matching on the last move, when a missile would fetch the last goal piece.
    int LastOneStepHaveMissileScore() const {
        const bool isLastChance = board.progress.levelStep == 1 && board.progress.nowTargetCount == 1;
        // Clicks and swaps of special pieces are exempt, so they can come out ahead of a match
        // here.
        return isLastChance && IsMatch() && board.GamingHaveMissile() ? -1000 : 0;
    }

    const BoardSnapshot& board;
    const Weights& weights;
    const AreaScoring areas;
    const Combination& move;
    const Type type;
    const MiddleItem& moved;
    const MiddleItem& target;
};

}  // namespace

int ClearLevel(const BoardSnapshot& board, const Combination& move, int scoreAdd) {
    return MoveScoring(board, move).Total(scoreAdd);
}

}  // namespace tools
