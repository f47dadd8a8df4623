/*
 * Turns the pieces of a board into entries that the move search can question: what clears a piece,
 * whether it can be swapped, and what lies around it. A middle piece is classed once, while it is
 * built, from type tables, its live state and the layers above its cell, so those layers and the
 * level's progress must be on the board beforehand. Neighbour queries go through the stored board
 * pointer, so the board must outlive its entries.
 */
#include "tools/player/entries.h"

#include "core/board/item.h"
#include "core/board/type_table.h"
#include "tools/player/areas.h"
#include "tools/player/board_snapshot.h"

namespace tools {

using namespace core;

namespace {

using ItemKind = MiddleItem::ItemKind;
using ClearKind = MiddleItem::ClearKind;

// These defaults are what the table gives for a type without a row, so changing them reclasses
// every unlisted type.
struct Classes {
    ItemKind kind = ItemKind::OBSTAIC;
    ClearKind clearKind = ClearKind::OUTSIDE;
};

constexpr Classes kIgnored{ItemKind::NONE, ClearKind::NONE};
constexpr Classes kSoft{ItemKind::OBSTAIC, ClearKind::OUTSIDE};
constexpr Classes kHard{ItemKind::OBSTAIC, ClearKind::BOOSTER};

/// Whatever is not listed is soft.
constexpr TypeTable<Classes> kClasses{
    {{ItemType::Match1, ItemType::Match6}, {ItemKind::NORMAL, ClearKind::MATCH}},
    {{ItemType::Missle, ItemType::Exchange}, {ItemKind::BOOSTER, ClearKind::BOOSTER}},
    {ItemType::Grass, {ItemKind::OBSTAIC, ClearKind::NONE}},
    {ItemType::None, kIgnored},
    {ItemType::DoughNut, kIgnored},
    {ItemType::DoughNut1, kIgnored},
    {{ItemType::CollectRocket, ItemType::CollectRocketListener}, kIgnored},
    {ItemType::Locker, kHard},
    {{ItemType::ShooterUp1, ItemType::ShooterRight5}, kHard},
    {{ItemType::UFO, ItemType::GemStone2}, kHard},
    {{ItemType::ObstacleColor, ItemType::ObstacleColorPupple3}, kHard},
    {{ItemType::Coconut1, ItemType::Coconut2}, kHard},
    {{ItemType::HardBottles, ItemType::HardBottleListener}, kHard},
    {{ItemType::CandyStripeHard, ItemType::CandyStripeHardListener}, kHard},
};

// The first row takes in whatever lies between Match1 and Exchange in the enum, so a type inserted
// there becomes swappable without a row of its own. Unlisted types stay false.
constexpr TypeTable<bool> kMovable{
    {{ItemType::Match1, ItemType::Exchange}, true},
    {ItemType::DoughNut, true},
    {ItemType::DoughNut1, true},
    {ItemType::Cookie1, true},
    {ItemType::Cookie2, true},
    {ItemType::Cookie3, true},
    {ItemType::ScallopFold, true},
    {ItemType::Coin, true},
    {{ItemType::Coconut1, ItemType::Coconut2}, true},
    {ItemType::Shell, true},
    {ItemType::JamJar, true},
    {ItemType::Acorn, true},
    {ItemType::Flower, true},
    {ItemType::FishBiscuit, true},
};

constexpr TypeTable<BoosterType> kBoosterTypes{
    {ItemType::Missle, BoosterType::MISSILE},     {ItemType::Vertical, BoosterType::VERTICAL},
    {ItemType::Horizon, BoosterType::HORIZONTAL}, {ItemType::Bomb, BoosterType::BOMB},
    {ItemType::Exchange, BoosterType::COLOR},
};

bool IsLiveOf(const Entry* entry, ItemType one, ItemType other) {
    return IsLive(entry) && (entry->itemType == one || entry->itemType == other);
}

// A wafer is worth more the fewer lives it has: life 0 gives 200, life 3 gives 140.
int BaseClearScore(ItemType type, int life) {
    if (type == ItemType::Match6 || type == ItemType::BearGeneratorListener) return 100;
    return type == ItemType::WaferBiscuitsListener ? 200 - 20 * life : 0;
}

}  // namespace

Entry::Entry(Ref<EliminateItem> piece, const Node& holder, Cell cell)
    : eliminateItem(piece),
      itemType(piece->GetOriginItemType()),
      life(piece->LifeIndex()),
      worldPos(holder.Position()),
      cell(cell) {}

MiddleItem::MiddleItem(Ref<EliminateItem> piece, const Node& holder, Cell cell, const BoardSnapshot& board)
    : Entry(piece, holder, cell), baseClearScore(BaseClearScore(itemType, life)), board(&board) {
    // Classing comes first, since the tests below overwrite its result: grass on top makes even a
    // colour piece clearable from beside, and the last test, for a reached goal or a collector,
    // wins over both.
    ClassifyByType();
    if (IsLiveOf(board.topItem[cell], ItemType::CoverGrass, ItemType::CoverGrass2)) clearKind = ClearKind::OUTSIDE;
    if (board.progress.CheckSomeObstaicTargetIsZero(itemType) ||
        IsLiveOf(board.topItemTableCloth[cell], ItemType::Collector, ItemType::CollectorPlaceHoder)) {
        kind = ItemKind::NONE;
        clearKind = ClearKind::NONE;
    }
}

void MiddleItem::ClassifyByType() {
    Classes classes = kClasses[itemType];
    // These types depend on the state of the piece, not on its type alone. Acorn is hard at life 1
    // and soft otherwise; Generator3 keeps its table class while it can be destroyed.
    switch (itemType) {
        case ItemType::Scallop:
        case ItemType::ScallopFold: classes = eliminateItem->EnableDestroy(ItemType::All) ? kHard : kIgnored; break;
        case ItemType::LinkListener2: classes = life == 1 ? kHard : kIgnored; break;
        case ItemType::Acorn: classes = life == 1 ? kHard : kSoft; break;
        case ItemType::Generator3:
            if (eliminateItem->EnableDestroy(ItemType::All)) break;
            classes = kIgnored;
            Log::Write(Log::Level::Info, "魔法猫不可消除");
            break;
        default: break;
    }
    kind = classes.kind;
    clearKind = classes.clearKind;
    if (kind == ItemKind::NORMAL) color = static_cast<int>(itemType) - static_cast<int>(ItemType::Match1);
}

BoosterType MiddleItem::GetBoosterType() const {
    return kBoosterTypes[itemType];
}

bool MiddleItem::IsMoveItemType() const {
    return IsLive() && kMovable[itemType] && !board->IsCovered(cell);
}

bool MiddleItem::IsStop() const {
    constexpr float kTolerance = 1e-5f;
    // What cannot be swapped counts as still. This also keeps a destroyed piece from being asked
    // for its node.
    if (!IsMoveItemType()) return true;
    const Vec2 away = Vec2(eliminateItem->GetNode()->Position()) - worldPos;
    // Both sides are squared: an offset of 0.00002 becomes 4e-10, above the limit of 1e-10, so
    // that piece is still moving.
    return glm::dot(away, away) < kTolerance * kTolerance;
}

// Callers add offsets without a bounds check and count on null where there is no piece, the cells
// beyond the edge included.
const MiddleItem* MiddleItem::GetTowardItem(Cell offset) const {
    return board->middleItem[cell + offset];
}

const TopItemTableCloth* MiddleItem::GetTowardTopItemTableClothItem(Cell offset) const {
    return board->topItemTableCloth[cell + offset];
}

ItemKind MiddleItem::GetTowardItemKind(Cell offset) const {
    const MiddleItem* other = GetTowardItem(offset);
    return other ? other->kind : ItemKind::NONE;
}

bool MiddleItem::GetTowardItemIsMoveItem(Cell offset) const {
    const MiddleItem* other = GetTowardItem(offset);
    return other && other->IsMoveItemType();
}

bool MiddleItem::GetTowardItemIsSame(Cell offset) const {
    const MiddleItem* other = GetTowardItem(offset);
    // Being swappable is not enough: Coconut1 can be swapped but is an obstacle, so two of them do
    // not match. Pieces in motion fail too, so no match is built on a cell that its piece has yet
    // to reach.
    return other && other->itemType == itemType && (kind == ItemKind::NORMAL || kind == ItemKind::BOOSTER) &&
           IsMoveItemType() && other->IsMoveItemType() && IsStop() && other->IsStop();
}

std::optional<int> MiddleItem::BoosterWeightToward(Cell offset) const {
    const MiddleItem* other = GetTowardItem(offset);
    if (!tools::IsLive(other) || other->kind != ItemKind::BOOSTER) return std::nullopt;
    return board->weights.upDown[other->GetBoosterType()];
}

int MiddleItem::GetTowardsIsBooster(Around where) const {
    const std::optional<int> below = BoosterWeightToward(kDown);
    // An empty optional sorts below any value, so the fallback of 0 is used only when none of the
    // three sides has a special piece.
    if (where == Around::LeftAndRightAndDown) {
        return std::max({below, BoosterWeightToward(kRight), BoosterWeightToward(kLeft)}).value_or(0);
    }
    const std::optional<int> above = BoosterWeightToward(kUp);
    // Both are needed, as the upper one must land on the lower: weights of 30 and 50 give 80,
    // either alone gives 0.
    return above && below ? *above + *below : 0;
}

int MiddleItem::AroundMiddleObstaicCount() const {
    int count = 0;
    for (const Cell side : kNeighbours)
        count += tools::IsLive(GetTowardItem(side)) && GetTowardItemKind(side) == ItemKind::OBSTAIC;
    return count;
}

int MiddleItem::MatchHitCount() const {
    int count = IsLive() ? BottomObstaicCount() + TopObstaicCount() : 0;
    for (const Cell side : kNeighbours) {
        const MiddleItem* other = GetTowardItem(side);
        // A tablecloth shields the neighbour under it from the match.
        if (!tools::IsLive(other) || GetTowardTopItemTableClothItem(side)) continue;
        const bool wantsThisColor = other->clearKind == ClearKind::BOOSTER && other->itemType == ItemType::Icecream &&
                                    other->eliminateItem->icereamTypes.Contains(itemType);
        count += other->clearKind == ClearKind::OUTSIDE || wantsThisColor;
    }
    return count;
}

int MiddleItem::BottomObstaicCount() const {
    return tools::IsLive(board->bottomItem[cell]);
}

int MiddleItem::TopObstaicCount() const {
    return tools::IsLive(board->topItem[cell]);
}

List<Cell> MiddleItem::BoosterTriggerPoint(BoosterType booster) const {
    return BlastArea(booster, cell);
}

// Reads the middle layer, so it must run after that layer is filled and before moves are scored.
// It adds to the score, so a second call would count the same doughnuts again.
void MiddleItem::GetTopHaveDropItem() {
    if (itemType == ItemType::DoughNut || itemType == ItemType::DoughNut1) return;
    for (Cell above = cell; above.h < kGridHeight; ++above.h)
        if (IsLiveOf(board->middleItem[above], ItemType::DoughNut, ItemType::DoughNut1))
            baseClearScore += board->weights.obstaicBase;
}

}  // namespace tools
