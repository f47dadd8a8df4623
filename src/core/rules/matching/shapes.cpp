#include "core/rules/matching/shapes.h"

#include <bit>
#include <string_view>

namespace core {

namespace {

/// Reads a picture, top row first, with "/" between the rows. "#" is a piece, "*" the piece where the special piece is
/// born or the one that moves, and "o" the gap that it moves into.
constexpr MatchAfterSwitchInfo Pattern(std::string_view picture) {
    MatchAfterSwitchInfo pattern{};
    Cell at{static_cast<int>(std::ranges::count(picture, '/')), 0};
    for (const char mark : picture) {
        if (mark == '#' || mark == '*') pattern.shape.rows[at.h] |= 1u << at.w;
        if (mark == '*') pattern.switchFromIndex = at;
        if (mark == 'o') pattern.switchToIndex = at;
        at = mark == '/' ? Cell{at.h - 1, 0} : Cell{at.h, at.w + 1};
    }
    return pattern;
}

constexpr MatchVariant Variant(std::string_view picture) {
    const MatchAfterSwitchInfo drawn = Pattern(picture);
    return {drawn.shape, drawn.switchFromIndex};
}

// clang-format off
constexpr MatchVariant kExchangeShapes[] = {
    // A line of five with an arm of two
    Variant("#../#../*##/#../#.."), Variant("..#/..#/##*/..#/..#"), Variant("..#../..#../##*##"),
    Variant("##*##/..#../..#.."),
    // A line of five
    Variant("#/#/*/#/#"), Variant("##*##"),
};

constexpr MatchVariant kBombShapes[] = {
    // Two lines of four that cross
    Variant(".#../.#../#*##/.#.."), Variant("..#./..#./##*#/..#."), Variant("..#./##*#/..#./..#."),
    Variant(".#../#*##/.#../.#.."),
    // A line of four with an arm of two
    Variant("#../#../*##/#.."), Variant(".#../.#../#*##"), Variant("..#/..#/##*/..#"), Variant("..#./..#./##*#"),
    Variant("..#/##*/..#/..#"), Variant("##*#/..#./..#."), Variant("#../*##/#../#.."), Variant("#*##/.#../.#.."),
    // L, T and plus
    Variant("#../#../*##"), Variant("..#/..#/##*"), Variant("*##/#../#.."), Variant("##*/..#/..#"),
    Variant(".#./.#./#*#"), Variant("..#/##*/..#"), Variant("#*#/.#./.#."), Variant("#../*##/#.."),
    Variant(".#./#*#/.#."),
};

// A line piece clears the line across the one that made it.
constexpr MatchVariant kHorizonShapes[] = {
    Variant("#/#/*/#"),
};

constexpr MatchVariant kVerticalShapes[] = {
    Variant("#*##"),
};

constexpr MatchVariant kMissleShapes[] = {
    // A square with a fifth piece
    Variant("#./##/*#"), Variant(".#/##/#*"), Variant(".##/##*"), Variant("##*/.##"), Variant("#*/##/.#"),
    Variant("*#/##/#."), Variant("*##/##."), Variant("##./*##"),
    // A square
    Variant("##/*#"),
};

constexpr MatchVariant kNormalShapes[] = {
    Variant("#/*/#"), Variant("#*#"),
};

constexpr MatchAfterSwitchInfo kExchangePatterns[] = {
    Pattern("..*../##o##"), Pattern("##o##/..*.."), Pattern(".#/.#/*o/.#/.#"), Pattern("#./#./o*/#./#."),
};

constexpr MatchAfterSwitchInfo kBombPatterns[] = {
    // Into a line of four with an arm of two
    Pattern("..#./..#./##o*/..#."), Pattern(".#../.#../*o##/.#.."), Pattern("..#./##o*/..#./..#."),
    Pattern(".#../*o##/.#../.#.."),
    // Into an L or a T
    Pattern("..#./..#./##o*"), Pattern("..#/..#/##o/..*"), Pattern(".#../.#../*o##"), Pattern("#../#../o##/*.."),
    Pattern("##o*/..#./..#."), Pattern("..*/##o/..#/..#"), Pattern("*o##/.#../.#.."), Pattern("*../o##/#../#.."),
    Pattern(".*./#o#/.#./.#."), Pattern(".#./.#./#o#/.*."), Pattern(".#../*o##/.#.."), Pattern("..#./##o*/..#."),
};

// Unlike the shapes, these two groups are named after the line that they complete.
constexpr MatchAfterSwitchInfo kHorizonPatterns[] = {
    Pattern("..*./##o#"), Pattern("##o#/..*."), Pattern(".*../#o##"), Pattern("#o##/.*.."),
};

constexpr MatchAfterSwitchInfo kVerticalPatterns[] = {
    Pattern(".#/*o/.#/.#"), Pattern("#./o*/#./#."), Pattern(".#/.#/*o/.#"), Pattern("#./#./o*/#."),
};

constexpr MatchAfterSwitchInfo kMisslePatterns[] = {
    // Into a square with a fifth piece
    Pattern(".*/#o/##/.#"), Pattern("#o*/##./.#."), Pattern("*./o#/##/#."), Pattern("*o#/.##/.#."),
    Pattern(".##./*o##"), Pattern("##./o##/*.."), Pattern("*o##/.##."), Pattern("*../o##/##."),
    Pattern(".#/##/#o/.*"), Pattern(".#./##./#o*"), Pattern("#./##/o#/*."), Pattern(".#./.##/*o#"),
    Pattern("##o*/.##."), Pattern("..*/##o/.##"), Pattern(".##./##o*"), Pattern(".##/##o/..*"),
    // Into a square
    Pattern(".*/#o/##"), Pattern("#o*/##."), Pattern("*./o#/##"), Pattern("*o#/.##"), Pattern("##./#o*"),
    Pattern("##/#o/.*"), Pattern(".##/*o#"), Pattern("##/o#/*."),
};

constexpr MatchAfterSwitchInfo kNormalPatterns[] = {
    // Sideways into a column
    Pattern("*o/.#/.#"), Pattern("o*/#./#."), Pattern(".#/*o/.#"), Pattern("#./o*/#."), Pattern(".#/.#/*o"),
    Pattern("#./#./o*"),
    // Up or down into a row
    Pattern("..*/##o"), Pattern("##o/..*"), Pattern(".*./#o#"), Pattern("#o#/.*."), Pattern("*../o##"),
    Pattern("o##/*.."),
    // Along the line
    Pattern("##o*"), Pattern("*o##"), Pattern("#/#/o/*"), Pattern("*/o/#/#"),
};
// clang-format on

}  // namespace

constinit const std::array<MatchInfo, kShapeGroups> kMatchShapes = {{
    {ItemType::Exchange, kExchangeShapes},
    {ItemType::Bomb, kBombShapes},
    {ItemType::Horizon, kHorizonShapes},
    {ItemType::Vertical, kVerticalShapes},
    {ItemType::Missle, kMissleShapes},
    {ItemType::None, kNormalShapes},
}};

constinit const std::array<MatchAfterSwitchGroup, kShapeGroups> kMatchAfterSwitchShapes = {{
    {ItemType::Exchange, kExchangePatterns},
    {ItemType::Bomb, kBombPatterns},
    {ItemType::Horizon, kHorizonPatterns},
    {ItemType::Vertical, kVerticalPatterns},
    {ItemType::Missle, kMisslePatterns},
    {ItemType::None, kNormalPatterns},
}};

List<Cell> Shape::Cells(Cell start) const {
    List<Cell> cells;
    for (int r = 0; r < kHeight; ++r) {
        for (unsigned bits = rows[r]; bits; bits &= bits - 1) cells.push_back(start + Cell{r, std::countr_zero(bits)});
    }
    return cells;
}

unsigned RowMasks::Starts(const Shape& shape, int h) const {
    unsigned starts = (1u << kColumns) - 1;
    for (int r = 0; r < Shape::kHeight && starts; ++r) {
        for (unsigned bits = shape.rows[r]; bits; bits &= bits - 1) starts &= rows[h + r] >> std::countr_zero(bits);
    }
    return starts;
}

bool RowMasks::HoldsAnyMatch() const {
    for (int h = 0; h < kRows; ++h) {
        const unsigned rowOfThree = rows[h] & rows[h] >> 1 & rows[h] >> 2;
        const unsigned stacked = rows[h] & rows[h + 1];
        if (rowOfThree || (stacked & rows[h + 2]) || (stacked & stacked >> 1)) return true;
    }
    return false;
}

const MatchVariant* MatchInfo::FirstFit(const RowMasks& states, Cell start) const {
    for (const MatchVariant& variant : variants) {
        if (states.Contains(variant.shape, start)) return &variant;
    }
    return nullptr;
}

}  // namespace core
