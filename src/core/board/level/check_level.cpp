/*
 * Walks a level cover from its variants down to their rules, goals and pages, and gives up at the
 * first value that breaks a rule. Validate settles the table of variants first, then hands each
 * variant to CheckLevel, which tests the level-wide numbers before it enters the pages through
 * Page. The small tests in the checks namespace are shared with the page and piece checks. They
 * return nothing, so a normal return means that the value passed, and they leave the data
 * unchanged.
 */
#include "core/board/level/checks.h"
#include "core/board/piece_shape.h"

namespace core {

using text::Fail;
using text::Within;

namespace checks {

std::string Describe(Cell cell) {
    return fmt::format("row {}, column {}", cell.h, cell.w);
}

void InRange(std::string_view what, int value, int lowest, int highest) {
    if (value < lowest || value > highest)
        Fail(fmt::format("{} is {}, not from {} to {}", what, value, lowest, highest));
}

void SameLength(std::string_view what, size_t length, size_t expected) {
    if (length != expected) Fail(fmt::format("{}: lists of unequal length ({} and {})", what, expected, length));
}

void OnBoard(std::string_view what, Cell cell) {
    if (!IsOnBoard(cell)) Fail(fmt::format("{} lies off the page, at {}", what, Describe(cell)));
}

void OnPage(std::string_view what, Cell cell, const CellRecords& cells) {
    // Comes first so that a cell outside the board is reported as such and not as a hole.
    OnBoard(what, cell);
    if (!At(cells, cell)) Fail(fmt::format("{} lies on a hole, at {}", what, Describe(cell)));
}

void CanAppear(std::string_view what, ItemType type) {
    if (EliminateConstant::GetItemAssetName(type, false).empty() || ShapeOf(type).kind != PieceShape::Kind::Single) {
        Fail(fmt::format("{}: {} is not a piece of one cell", what, NameOf(type)));
    }
}

void Draw(std::string_view what, const List<ItemType>& types, const List<int>& rates) {
    // The loop below reads rates by the positions of types, so equal lengths have to be settled
    // before it starts.
    SameLength(what, rates.size(), types.size());
    if (types.Count() > kItemTypeCount) Fail(fmt::format("{}: more entries than there are piece types", what));
    for (int i = 0; i < types.Count(); ++i) {
        if (types[i] != ItemType::None) CanAppear(what, types[i]);
        InRange("a rate", rates[i], 0, kLargestCount);
    }
}

void Goals(const List<EliminateTargetData>& goals) {
    for (const EliminateTargetData& goal : goals) InRange("a goal's count", goal.Count, 0, kLargestCount);
}

}  // namespace checks

namespace {

using namespace checks;

/// The screen has no layout for more.
constexpr int kMaxGoals = 4;

void CheckAim(std::string_view what, const List<ItemType>& types, const List<int>& weights,
              const List<int>& targetWeights) {
    // Both weight lists run parallel to the types. Unlike the rates in Draw, weights may be
    // negative.
    for (const List<int>* list : {&weights, &targetWeights}) {
        SameLength(what, list->size(), types.size());
        for (const int weight : *list) InRange("a weight", weight, -kLargestCount, kLargestCount);
    }
}

void CheckGeneration(const EliminateGenerateData& rule) {
    Draw("pieces left in place", rule.samePlaceTypes, rule.samePlaceRates);
    Draw("optional pieces", rule.mayTypes, rule.mayRates);
    InRange("the number of optional pieces", rule.mayCount, 0, EliminateConstant::GetTotalGridCount());
    for (const ItemType type : rule.mustTypes) {
        if (type != ItemType::None) CanAppear("certain pieces", type);
    }
}

void CheckLevel(const EliminateLevelData& level) {
    if (level.pages.empty()) Fail("there is no page");
    if (level.scores.empty()) Fail("there is no star score");
    // The upper bound is 1000 * 1,000,000 = 1,000,000,000, which still fits a 32-bit int.
    for (const int score : level.scores) InRange("a star score", score, 0, 1000 * kLargestCount);
    InRange("the number of moves", level.countDown, 0, kLargestCount / 10);
    InRange("the number of goals", level.targets.Count(), 0, kMaxGoals);
    Goals(level.targets);
    for (const int rate : level.dyeRates) InRange("a dye rate", rate, -kLargestCount, kLargestCount);
    CheckAim("missile aims", level.missleHitTypes, level.missleHitWeights, level.missleHitTargetWeights);
    CheckAim("rocket aims", level.rocketHitTypes, level.rocketHitWeights, level.rocketHitTargetWeights);
    for (int i = 0; i < level.generateDatas.Count(); ++i) {
        Within("generation rule", i, [&] { CheckGeneration(level.generateDatas[i]); });
    }
    for (int i = 0; i < level.pages.Count(); ++i) Within("page", i, [&] { Page(level.pages[i]); });
}

}  // namespace

void EliminateLevelCoverData::Validate() const {
    // At least one variant is needed because SubLevelIndex falls back to variant 0 for a play
    // count that is not listed.
    InRange("the number of variants", subLevels.Count(), 1, kMaxSubLevels);
    SameLength("play counts and their variants", index.size(), times.size());
    // These values are later used as positions in subLevels, so with 3 variants they may run from
    // 0 to 2.
    for (const int position : index) InRange("the variant of a play count", position, 0, subLevels.Count() - 1);
    for (int i = 0; i < subLevels.Count(); ++i) Within("variant", i, [&] { CheckLevel(subLevels[i]); });
}

}  // namespace core
