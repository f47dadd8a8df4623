// A page in level text, and the records that belong to a page as a whole.

#include <algorithm>
#include <charconv>

#include "core/board/level/text_fields.h"

namespace core {

using namespace text;

namespace {

/// The shortest digits that read back as the same number, without an exponent.
std::string PlainDecimal(float number) {
    // Fixed notation spells out every zero: the largest float takes 39 digits and 1e-45 takes 47
    // characters, so 64 leaves room for any finite value and its sign.
    std::array<char, 64> digits;
    const auto result = std::to_chars(digits.begin(), digits.end(), number, std::chars_format::fixed);
    return {digits.data(), result.ptr};
}

// Steps are joined by the field separator and their parts by the list separator: the reverse of every other record.

TutoralWave ReadStep(std::string_view text, int d) {
    // `d` is the tutorial's depth. `Separator(d)` has already parted the steps, so one step's
    // parts are split at `d + 1`. No part holds a list, hence '\0' as the list separator.
    const Reader parts("tutorial", text, Separator(d + 1), '\0');
    TutoralWave step;
    step.interactGridsH = parts.Letters(0);
    step.interactGridsW = parts.Letters(1);
    step.showGridsH = parts.Letters(2);
    step.showGridsW = parts.Letters(3);
    step.info = parts[4];
    // Five characters share one part: order flag, tap flag, row letter, column letter and prop
    // digit. `Packed` refuses a shorter part, which keeps the indexes 0 to 4 below in range.
    const std::string_view settings = parts.Packed(5, 5);
    step.isInOrder = settings[0] == '1';
    step.enableTap = settings[1] == '1';
    step.infoH = ReadLetter(settings[2]);
    step.infoW = ReadLetter(settings[3]);
    step.uiProp = static_cast<PropType>(ReadDigit(settings[4], int(PropType::None)));
    // Parts 0 to 5 are required, while 6 to 8 may be left off the end. A missing or empty target
    // gives -1, which `WriteStep` writes back as an empty part. A step that fills part 7 must have
    // part 8 too.
    step.target = parts.IntOr(6, -1);
    if (!parts.Optional(7).empty()) {
        step.missleGridH = parts.Letters(7);
        step.missleGridW = parts.Letters(8);
    }
    return step;
}

std::string WriteStep(const TutoralWave& step, int d) {
    std::string info = step.info;
    // `info` is free text and is written without escaping, so a separator in it would cut the
    // step, or a record around it, into extra fields. Such characters are dropped and do not come
    // back on reading.
    std::erase_if(info, [](char c) { return EliminateConstant::SplitSymbol.find(c) != std::string_view::npos; });
    return Writer(Separator(d + 1), '\0')
        .Text(Letters(step.interactGridsH))
        .Text(Letters(step.interactGridsW))
        .Text(Letters(step.showGridsH))
        .Text(Letters(step.showGridsW))
        .Text(info)
        .Chars(
            {Bit(step.isInOrder), Bit(step.enableTap), Letter(step.infoH), Letter(step.infoW), Digit(int(step.uiProp))})
        .Text(step.target >= 0 ? std::to_string(step.target) : "")
        .Text(Letters(step.missleGridH))
        .Text(Letters(step.missleGridW))
        .Done();
}

}  // namespace

EliminatePageData EliminatePageData::ToPageData(std::string_view pageString, int d) {
    const Reader fields("page", pageString, d);
    // The page takes depth `d` for its fields and `d + 1` for its lists, so records inside it
    // start two levels down: in a page at depth 1, a goal is split at depth 3.
    const int inner = d + 2;
    EliminatePageData page;
    const std::string_view size = fields.Packed(0, 2);
    page.width = ReadLetter(size[0]);
    page.height = ReadLetter(size[1]);
    page.grids =
        fields.Records(1, "cell record", [=](auto text) { return EliminateGridData::ToGridData(text, inner); });
    page.itemControllers =
        fields.Records(2, "multi-cell piece", [=](auto text) { return EliminateItemData::ToItemData(text, inner); });
    page.wind = EliminateWindData::ToWindData(fields[3], inner);
    page.randomItem = EliminateRandomItemData::ToRandomItemData(fields[4], inner);
    // The size check matters: `ToTutoralData` sees one step even in an empty text, and that step
    // would fail for want of its second part.
    if (fields[5].size() > 1) page.tutoralData = EliminateTutoralData::ToTutoralData(fields[5], inner);
    page.targets = fields.Records(6, "goal", [=](auto text) { return EliminateTargetData::ToTargetData(text, inner); });
    // Fields 7 and 8 may be empty but must be present, and an empty 8 keeps the default direction.
    // Field 9 may be missing altogether.
    page.connectToPrePage = fields[7].empty() ? 0 : fields.Int(7);
    if (!fields[8].empty()) page.moveDirection = fields.Direction(8);
    page.forbidSingleTapStep = fields.IntOr(9, 0);
    return page;
}

std::string EliminatePageData::ToPageString(const EliminatePageData& page, int d) {
    const int inner = d + 2;
    // Two empty lists would still be written as a lone separator, so the field is left empty
    // instead. The reader takes either form as no random pieces.
    const bool hasRandom = !page.randomItem.randomTypes.empty();
    return Writer(d)
        .Chars({Letter(page.width), Letter(page.height)})
        .Records(page.grids, [=](const auto& grid) { return EliminateGridData::ToGridString(grid, inner); })
        .Records(page.itemControllers, [=](const auto& item) { return EliminateItemData::ToItemString(item, inner); })
        .Text(EliminateWindData::ToWindString(page.wind, inner))
        .Text(hasRandom ? EliminateRandomItemData::ToRandomItemString(page.randomItem, inner) : "")
        .Text(EliminateTutoralData::ToTutoralString(page.tutoralData, inner))
        .Records(page.targets, [=](const auto& goal) { return EliminateTargetData::ToTargetString(goal, inner); })
        .Number(page.connectToPrePage)
        .Number(page.moveDirection)
        .Number(page.forbidSingleTapStep)
        .Done();
}

EliminateWindData EliminateWindData::ToWindData(std::string_view windString, int d) {
    if (windString.empty()) return {};
    const Reader fields("wind", windString, d);
    // The leading `true` is `existWind`, which has no field of its own in the text: a non-empty
    // record is itself the sign of a wind.
    return {true, fields.Flag(0), fields.Value(1, ReadFloat),
            fields.Records(2, "wind row", EliminateWaveWidth::ToWaveWidthData)};
}

std::string EliminateWindData::ToWindString(const EliminateWindData& wind, int d) {
    if (!wind.existWind) return {};
    // Written by hand, because an empty row still takes its place.
    std::string rows;
    for (int h = 0; h < wind.H0.Count(); ++h) {
        // The rows must be joined with the reader's list separator for depth `d`.
        // `Writer::Records` would drop an empty row and so shift the rows after it by one.
        if (h > 0) rows += Separator(d + 1);
        rows += EliminateWaveWidth::ToWaveWidthString(wind.H0[h]);
    }
    // `ReadFloat` refuses an exponent, so the interval has to be written as a plain decimal.
    return Writer(d).Flag(wind.isJustShow).Text(PlainDecimal(wind.timeInterval)).Text(rows).Done();
}

EliminateWaveWidth EliminateWaveWidth::ToWaveWidthData(std::string_view waveWidthString) {
    EliminateWaveWidth row;
    for (const char digit : waveWidthString) row.W.push_back(ReadDirection(digit));
    return row;
}

std::string EliminateWaveWidth::ToWaveWidthString(const EliminateWaveWidth& waveWidth) {
    std::string digits;
    for (const EliminateDirection direction : waveWidth.W) digits += Digit(direction);
    return digits;
}

EliminateRandomItemData EliminateRandomItemData::ToRandomItemData(std::string_view randomString, int d) {
    if (randomString.size() <= 1) return {};
    const Reader fields("random pieces", randomString, d);
    return {fields.Types(0), fields.Ints(1)};
}

std::string EliminateRandomItemData::ToRandomItemString(const EliminateRandomItemData& random, int d) {
    return Writer(d).Numbers(random.randomTypes).Numbers(random.randomRates).Done();
}

EliminateTutoralData EliminateTutoralData::ToTutoralData(std::string_view tutoralString, int d) {
    EliminateTutoralData tutorial;
    Split(tutoralString, Separator(d), [&](std::string_view text) {
        // The count is taken before the push, so it is the zero-based index of this step, and a
        // fault reads like "step 1: tutorial field 2 is missing".
        tutorial.waves.push_back(Within("step", tutorial.waves.Count(), [&] { return ReadStep(text, d); }));
    });
    return tutorial;
}

std::string EliminateTutoralData::ToTutoralString(const EliminateTutoralData& tutorial, int d) {
    Writer writer(d);
    for (const TutoralWave& step : tutorial.waves) writer.Text(WriteStep(step, d));
    return writer.Done();
}

EliminateTargetData EliminateTargetData::ToTargetData(std::string_view targetString, int d) {
    const Reader fields("goal", targetString, d);
    return {fields.Type(0), fields.Int(1)};
}

std::string EliminateTargetData::ToTargetString(const EliminateTargetData& target, int d) {
    return Writer(d).Number(target.targetType).Number(target.Count).Done();
}

}  // namespace core
