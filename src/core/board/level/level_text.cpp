// The top of a level text: the cover, its variants and their level-wide rules.

#include "core/board/level/text_fields.h"

namespace core {

using namespace text;

namespace {

// Each kind of text is read and written at the same depth, two more than that of the text around
// it. Changing one in only one direction would break the round trip.
constexpr int kCoverDepth = 0;
constexpr int kLevelDepth = 2;
constexpr int kPageDepth = 4;
constexpr size_t kShortestText = 10;
constexpr int kColourCount = 6;
constexpr int kDefaultTargetWeight = 100;

List<int> ReadDyeRates(const Reader& fields, int field) {
    // A missing field means equal rates for all the colours.
    if (fields.Optional(field).empty()) return {1, 1, 1, 1, 1, 1};
    List<int> rates = fields.Ints(field);
    // Tested before the resize, which would otherwise cut off extra rates without a word. A
    // shorter list is brought up to six entries.
    if (rates.Count() > kColourCount) Fail("more than six dye rates");
    rates.resize(kColourCount);
    return rates;
}

/// What missiles or rockets aim at: the types in `field`, their weights in the next.
void ReadAim(const Reader& fields, int field, List<ItemType>& types, List<int>& weights) {
    // The weights decide: without them both lists stay as they were, even if the field of types
    // has content.
    if (fields.Optional(field + 1).empty()) return;
    types = fields.Types(field);
    weights = fields.Ints(field + 1);
}

// Gives each type the weight 100 if the field is empty, so three types get 100, 100, 100. Without
// types the result is empty, whatever the field holds. The types must therefore be read before
// this is called.
List<int> ReadTargetWeights(const Reader& fields, int field, const List<ItemType>& types) {
    if (!types.empty() && !fields.Optional(field).empty()) return fields.Ints(field);
    List<int> weights;
    weights.assign(types.size(), kDefaultTargetWeight);
    return weights;
}

}  // namespace

std::optional<EliminateLevelCoverData> EliminateLevelCoverData::ToCoverData(std::string_view coverString) {
    // The line end that an editor or a shell adds to a file is no part of the level.
    while (coverString.ends_with('\n') || coverString.ends_with('\r')) coverString.remove_suffix(1);
    // Too short a text, including one that held nothing but line ends, yields no cover instead of
    // a fault. Faults in longer texts are raised while the fields are read.
    if (coverString.size() < kShortestText) return std::nullopt;
    const Reader fields("cover", coverString, kCoverDepth);
    // The field numbers must follow the order in which ToCoverString writes: variants, play
    // counts, then the variant for each play count.
    return EliminateLevelCoverData{fields.Records(0, "variant", EliminateLevelData::ToLevelData), fields.Letters(1),
                                   fields.Letters(2)};
}

std::string EliminateLevelCoverData::ToCoverString(const EliminateLevelCoverData& cover) {
    // Too many variants give an empty text, which a caller must take as a refusal and not store as
    // a level.
    if (cover.subLevels.Count() > kMaxSubLevels) {
        Log::Info("<color=red>副关卡数量太多了，超过20个，不予保存！</color>");
        return {};
    }
    return Writer(kCoverDepth)
        .Records(cover.subLevels, EliminateLevelData::ToLevelString)
        .Text(Letters(cover.times))
        .Text(Letters(cover.index))
        .Done();
}

// Looks up a play count in times and returns the entry of index at the same position, which needs
// lists of equal length. With times 3, 5 and index 1, 2, a play count of 5 gives variant 2, and 4,
// which is not listed, gives variant 0. If a play count occurs twice, the first entry wins.
int EliminateLevelCoverData::SubLevelIndex(int playTimes) const {
    for (int i = 0; i < times.Count(); ++i) {
        if (times[i] == playTimes) return index[i];
    }
    return 0;
}

// Fields are read by position, so the numbers here and the order of calls in ToLevelString must
// change together. A list of aims is split up: the missiles' types and weights are fields 7 and 8,
// but their target weights are field 12.
EliminateLevelData EliminateLevelData::ToLevelData(std::string_view levelString) {
    const Reader fields("level", levelString, kLevelDepth);
    EliminateLevelData level;
    level.pages = fields.Records(0, "page", [](auto text) { return EliminatePageData::ToPageData(text, kPageDepth); });
    level.targets =
        fields.Records(1, "goal", [](auto text) { return EliminateTargetData::ToTargetData(text, kPageDepth); });
    level.countDown = fields.Int(2);
    level.scores = fields.Ints(3);
    level.generateDatas = fields.Records(
        4, "generation rule", [](auto text) { return EliminateGenerateData::ToGenerateData(text, kPageDepth); });
    // A missing flag counts as set, so the preview is on unless the text turns it off.
    level.preView = fields.Optional(5).empty() || fields.Flag(5);
    level.dyeRates = ReadDyeRates(fields, 6);
    ReadAim(fields, 7, level.missleHitTypes, level.missleHitWeights);
    // Compared as text, so a missing field, or anything other than 1, means false and raises no
    // fault.
    level.useDyeRate = fields.Optional(9) == "1";
    ReadAim(fields, 10, level.rocketHitTypes, level.rocketHitWeights);
    // Has to follow both calls of ReadAim, because the number of default weights comes from the
    // types read there.
    level.missleHitTargetWeights = ReadTargetWeights(fields, 12, level.missleHitTypes);
    level.rocketHitTargetWeights = ReadTargetWeights(fields, 13, level.rocketHitTypes);
    return level;
}

// Weights are written only if there are types for them. ReadAim takes an empty field of weights as
// no aim at all, so such a level reads back with both lists empty.
std::string EliminateLevelData::ToLevelString(const EliminateLevelData& level) {
    return Writer(kLevelDepth)
        .Records(level.pages, [](const auto& page) { return EliminatePageData::ToPageString(page, kPageDepth); })
        .Records(level.targets, [](const auto& goal) { return EliminateTargetData::ToTargetString(goal, kPageDepth); })
        .Number(level.countDown)
        .Numbers(level.scores)
        .Records(level.generateDatas,
                 [](const auto& rule) { return EliminateGenerateData::ToGenerateString(rule, kPageDepth); })
        .Flag(level.preView)
        .Numbers(level.dyeRates.empty() ? List<int>{1, 1, 1, 1, 1, 0} : level.dyeRates)
        .Numbers(level.missleHitTypes)
        .Numbers(level.missleHitTypes.empty() ? List<int>{} : level.missleHitWeights)
        .Flag(level.useDyeRate)
        .Numbers(level.rocketHitTypes)
        .Numbers(level.rocketHitTypes.empty() ? List<int>{} : level.rocketHitWeights)
        .Numbers(level.missleHitTargetWeights)
        .Numbers(level.rocketHitTargetWeights)
        .Done();
}

EliminateGenerateData EliminateGenerateData::ToGenerateData(std::string_view generateString, int d) {
    const Reader fields("rule", generateString, d);
    // The values fill the members in order, which is also the order in which ToGenerateString
    // writes them.
    return {fields.Type(0), fields.Types(1), fields.Ints(2), fields.Types(3),
            fields.Int(4),  fields.Types(5), fields.Ints(6)};
}

std::string EliminateGenerateData::ToGenerateString(const EliminateGenerateData& rule, int d) {
    // A rule without a type to react to is written as an empty text, and the rest of its fields
    // are dropped.
    if (rule.destroyType == ItemType::None) return {};
    return Writer(d)
        .Number(rule.destroyType)
        .Numbers(rule.samePlaceTypes)
        .Numbers(rule.samePlaceRates)
        .Numbers(rule.mustTypes)
        .Number(rule.mayCount)
        .Numbers(rule.mayTypes)
        .Numbers(rule.mayRates)
        .Done();
}

}  // namespace core
