// A cell in level text, and the records that hang on it.

#include "core/board/level/text_fields.h"

namespace core {

using namespace text;

namespace {

// Marks a slot that has no record. The writers below turn such a slot into empty text, and
// ReadSides refuses a record that carries it.
constexpr auto kAbsent = EliminateDirection::None;

/// Lists of records count as empty up to one character.
bool HoldsRecords(std::string_view field) {
    return field.size() > 1;
}

// Calls ToItemData for each record, and ToItemData calls back here for listeners and tails, two
// depths further down each time. The recursion ends at a piece whose two lists are empty.
List<EliminateItemData> ReadPieces(const Reader& fields, int field, std::string_view name, int d) {
    if (!HoldsRecords(fields[field])) return {};
    return fields.Records(field, name, [d](std::string_view text) { return EliminateItemData::ToItemData(text, d); });
}

/// Reads one of a piece's three optional paths, whose rows are in `field` and columns in the next.
void ReadFurtherPath(const Reader& fields, int field, List<int>& rows, List<int>& columns) {
    // The test is on the column field, the later of the pair: for field 11 it asks for 12. If it
    // is missing or the rows are empty, both lists stay as they were.
    if (!fields.Has(field + 1) || fields[field].empty()) return;
    rows = fields.Letters(field);
    columns = fields.Letters(field + 1);
}

/// Puts each record of a field into the slot of its own direction.
template <class Record, class Read>
void ReadSides(const Reader& fields, int field, std::string_view name, Array<Record, 4>& slots, Read read) {
    if (!HoldsRecords(fields[field])) return;
    // The record's direction, not its place in the text, picks the slot. If two records share a
    // direction, the later one replaces the earlier.
    for (Record& record : fields.Records(field, name, read)) {
        if (record.direction == kAbsent) Fail(std::string(name) + " without a side");
        slots[int(record.direction)] = std::move(record);
    }
}

using NextCells = Array<EliminateGridData::DirectionNextGrids, 4>;

// The text holds one group of letters for each of four directions, in slot order, with up to three
// letters in a group. A group may be shorter, and its remaining slots then keep their default, but
// the number of groups has to be exactly four.
NextCells ReadNextCells(const Reader& fields, int field) {
    return fields.Value(field, [&](std::string_view) {
        NextCells next{};
        int side = 0;
        fields.Each(field, [&](std::string_view group) {
            // Tested before side is used as an index: after four groups side is 4, so a fifth
            // would land past the end.
            if (side == next.Count()) Fail("next cells for more than four directions");
            auto& slots = next[side++].nexts;
            if (std::ssize(group) > slots.Count()) Fail("more than three next cells for a direction");
            for (int i = 0; i < std::ssize(group); ++i) slots[i] = ReadLetter(group[i]);
        });
        if (side < next.Count()) Fail("next cells for fewer than four directions");
        return next;
    });
}

/// The rows or the columns (`shown`) of the next cells that have both.
std::string NextCellsText(const NextCells& shown, const NextCells& other, int d) {
    std::string text;
    for (int side = 0; side < shown.Count(); ++side) {
        // A separator goes in for an empty side too, because ReadNextCells insists on four groups.
        if (side > 0) text += Separator(d + 1);
        for (int i = 0; i < shown[side].nexts.Count(); ++i) {
            // Both halves are tested so that the two calls skip the same slots and the letters
            // stay paired. Rows {3, -1, 5} with columns {2, 4, 6} are written as 3, 5 and 2, 6.
            if (shown[side].nexts[i] != -1 && other[side].nexts[i] != -1) text += Letter(shown[side].nexts[i]);
        }
    }
    return text;
}

}  // namespace

EliminateGridData EliminateGridData::ToGridData(std::string_view gridString, int d) {
    // Field numbers here are positions in the chain of calls in ToGridString, so a change to one
    // needs the same change in the other. Nested records use d + 2 because d separates the fields
    // and d + 1 the entries of a list: a cell at 0 reads its pieces at 2 and their listeners at 4.
    const Reader fields("cell", gridString, d);
    EliminateGridData grid;
    const std::string_view place = fields.Packed(0, 2);
    // wIndex comes first in a cell's place, whereas a piece stores gridH before gridW.
    grid.wIndex = ReadLetter(place[0]);
    grid.hIndex = ReadLetter(place[1]);
    if (HoldsRecords(fields[1])) {
        grid.nextGridsH = ReadNextCells(fields, 1);
        grid.nextGridsW = ReadNextCells(fields, 2);
    }
    grid.direction = fields.Direction(3);
    grid.items = ReadPieces(fields, 4, "piece", d + 2);
    ReadSides(fields, 5, "spawner", grid.spawners,
              [d](std::string_view text) { return EliminateSpwanData::ToSpawnData(text, d + 2); });
    ReadSides(fields, 6, "exit", grid.exits,
              [d](std::string_view text) { return EliminateExitData::ToExitData(text, d + 2); });
    if (HoldsRecords(fields[7])) grid.portal = fields.Value(7, EliminatePortalData::ToPortalData);
    ReadSides(fields, 8, "wall", grid.clapBoards, EliminateClapBoardData::ToClapboardData);
    grid.varyType = fields.Type(9);
    grid.weight = fields.IntOr(10, 0);
    return grid;
}

std::string EliminateGridData::ToGridString(const EliminateGridData& grid, int d) {
    return Writer(d)
        .Chars({Letter(grid.wIndex), Letter(grid.hIndex)})
        .Text(NextCellsText(grid.nextGridsH, grid.nextGridsW, d))
        .Text(NextCellsText(grid.nextGridsW, grid.nextGridsH, d))
        .Number(grid.direction)
        .Records(grid.items, [d](const auto& item) { return EliminateItemData::ToItemString(item, d + 2); })
        .Records(grid.spawners,
                 [d](const auto& spawner) {
                     // All four slots are visited, so one without a spawner has to give empty
                     // text. Exits make this test inside ToExitString.
                     return spawner.direction == kAbsent ? "" : EliminateSpwanData::ToSpawnString(spawner, d + 2);
                 })
        .Records(grid.exits, [d](const auto& exit) { return EliminateExitData::ToExitString(exit, d + 2); })
        .Text(grid.portal.direction == kAbsent ? "" : EliminatePortalData::ToPortalString(grid.portal))
        .Records(grid.clapBoards,
                 [](const auto& wall) {
                     return wall.direction == kAbsent ? "" : EliminateClapBoardData::ToClapboardString(wall);
                 })
        .Number(grid.varyType)
        .Number(grid.weight)
        .Done();
}

EliminateItemData EliminateItemData::ToItemData(std::string_view itemString, int d) {
    EliminateItemData item;
    if (!HoldsRecords(itemString)) {
        // Type and slots are set outright, so an empty piece does not depend on the defaults of
        // those members.
        item.itemType = ItemType::None;
        item.slotsTypes.clear();
        return item;
    }
    const Reader fields("piece", itemString, d);
    item.itemType = fields.Type(0);
    // Four characters without separators: random flag, gridH, gridW, filthy flag. A flag is true
    // for '1' and false for anything else.
    const std::string_view place = fields.Packed(1, 4);
    item.isRandomItem = place[0] == '1';
    item.gridH = ReadLetter(place[1]);
    item.gridW = ReadLetter(place[2]);
    item.isFilthy = place[3] == '1';
    item.controllerType = fields.Type(2);
    item.itemListeners = ReadPieces(fields, 3, "listener", d + 2);
    item.tails = ReadPieces(fields, 4, "tail", d + 2);
    item.pathH = fields.Letters(5);
    item.pathW = fields.Letters(6);
    if (HoldsRecords(fields[7])) item.collectData = EliminateCollectData::ToCollectData(fields[7], d + 2);
    // Left out, the field leaves slotsTypes at its default instead of replacing it with an empty
    // list.
    if (!fields.Optional(8).empty()) item.slotsTypes = fields.Ints(8);
    // The writer leaves this empty for a count of 0 or less, so those all come back as -1, while 3
    // stays 3.
    item.lifeCount = fields.IntOr(9, -1);
    item.typeState = fields.Has(10) ? fields.Value(10, ReadLong) : EliminateConstant::ICECREAM_DEFAULT_STATE;
    ReadFurtherPath(fields, 11, item.pathH1, item.pathW1);
    ReadFurtherPath(fields, 13, item.pathH2, item.pathW2);
    ReadFurtherPath(fields, 15, item.pathH3, item.pathW3);
    return item;
}

std::string EliminateItemData::ToItemString(const EliminateItemData& item, int d) {
    if (item.itemType == ItemType::None) return {};
    const auto nested = [d](const EliminateItemData& part) { return ToItemString(part, d + 2); };
    const bool collects = item.collectData.collectType != ItemType::None;
    Writer writer(d);
    writer.Number(item.itemType)
        .Chars({Bit(item.isRandomItem), Letter(item.gridH), Letter(item.gridW), Bit(item.isFilthy)})
        .Number(item.controllerType)
        .Records(item.itemListeners, nested)
        .Records(item.tails, nested)
        .Text(Letters(item.pathH))
        .Text(Letters(item.pathW))
        .Text(collects ? EliminateCollectData::ToCollectString(item.collectData, d + 2) : "")
        .Numbers(item.slotsTypes)
        .Text(item.lifeCount > 0 ? std::to_string(item.lifeCount) : "")
        .Number(item.typeState);
    // This order gives the field numbers 11 to 16 that ToItemData reads in pairs, rows before
    // columns.
    for (const auto* path : {&item.pathH1, &item.pathW1, &item.pathH2, &item.pathW2, &item.pathH3, &item.pathW3}) {
        writer.Text(Letters(*path));
    }
    return writer.Done();
}

// A collect record has no lists, so it fits at the last depth, which has no list separator.

EliminateCollectData EliminateCollectData::ToCollectData(std::string_view collectString, int d) {
    const Reader fields("collect", collectString, Separator(d), '\0');
    return {fields.Type(0), fields.Int(1), fields.Int(2), fields.Int(3)};
}

std::string EliminateCollectData::ToCollectString(const EliminateCollectData& collect, int d) {
    Writer writer(Separator(d), '\0');
    return writer.Number(collect.collectType).Number(collect.count).Number(collect.width).Number(collect.height).Done();
}

EliminateSpwanData EliminateSpwanData::ToSpawnData(std::string_view spawnString, int d) {
    const Reader fields("spawner", spawnString, d);
    EliminateSpwanData spawner;
    spawner.centernTypes = fields.Types(0);
    spawner.direction = fields.Direction(1);
    spawner.itemTypes = fields.Types(2);
    // Read ahead of the return below, so the flag is kept even for a spawner that names no item
    // types; its rates, thresholds and later fields are then ignored.
    spawner.breakTripple = fields.Flag(4);
    if (spawner.itemTypes.empty()) return spawner;
    spawner.rates = fields.Ints(3);
    spawner.mustExistThresholds = fields.Ints(5);
    spawner.sameTimeThresholds = fields.Ints(6);
    // One character for each flag with nothing between: "101" gives true, false, true.
    for (const char flag : fields[7]) spawner.lessThanTargetCounts.push_back(flag == '1');
    if (fields.Has(8)) spawner.showSpawnTypes = fields.Types(8);
    return spawner;
}

std::string EliminateSpwanData::ToSpawnString(const EliminateSpwanData& spawner, int d) {
    std::string lessThanTarget;
    for (const bool flag : spawner.lessThanTargetCounts) lessThanTarget += Bit(flag);
    return Writer(d)
        .Numbers(spawner.centernTypes)
        .Number(spawner.direction)
        .Numbers(spawner.itemTypes)
        .Numbers(spawner.rates)
        .Flag(spawner.breakTripple)
        .Numbers(spawner.mustExistThresholds)
        .Numbers(spawner.sameTimeThresholds)
        .Text(lessThanTarget)
        .Numbers(spawner.showSpawnTypes)
        .Done();
}

EliminateExitData EliminateExitData::ToExitData(std::string_view exitString, int d) {
    EliminateExitData exit;
    // ToExitString gives empty text for an absent exit, so that is accepted here before the text
    // is split into fields.
    if (exitString.empty()) return exit;
    const Reader fields("exit", exitString, d);
    exit.direction = fields.Direction(0);
    if (HoldsRecords(fields[1])) exit.outTypes = fields.Types(1);
    return exit;
}

std::string EliminateExitData::ToExitString(const EliminateExitData& exit, int d) {
    if (exit.direction == kAbsent) return {};
    return Writer(d).Number(exit.direction).Numbers(exit.outTypes).Done();
}

EliminatePortalData EliminatePortalData::ToPortalData(std::string_view portalString) {
    // Each part is one character wide, so a portal needs no separator and no depth. Packed is
    // asked for five characters before they are indexed.
    const std::string_view text = Packed(portalString, 5);
    return {ReadDirection(text[0]), ReadDirection(text[1]), ReadLetter(text[2]), ReadLetter(text[3]), text[4] == '1'};
}

std::string EliminatePortalData::ToPortalString(const EliminatePortalData& portal) {
    return {Digit(portal.direction), Digit(portal.outDirection), Letter(portal.outterGridH), Letter(portal.outterGridW),
            Bit(portal.visible)};
}

EliminateClapBoardData EliminateClapBoardData::ToClapboardData(std::string_view clapboardString) {
    // One direction digit, then four letters: gridH and gridW, then nextGridH and nextGridW.
    // ToClapboardString must keep this order.
    const std::string_view text = Packed(clapboardString, 5);
    return {ReadDirection(text[0]), ReadLetter(text[1]), ReadLetter(text[2]), ReadLetter(text[3]), ReadLetter(text[4])};
}

std::string EliminateClapBoardData::ToClapboardString(const EliminateClapBoardData& wall) {
    return {Digit(wall.direction), Letter(wall.gridH), Letter(wall.gridW), Letter(wall.nextGridH),
            Letter(wall.nextGridW)};
}

}  // namespace core
