/*
 * Reads the small values of a sketch (types, weights, cells, sizes, pictures) out of the parsed
 * tree. Section checks the keys of a map when it is made, then looks settings up in it and in the
 * maps that it falls back on. The readers build on one another: Each lets a lone value pass for a
 * list, ReadWay joins what ReadCells finds, and ReadDirections starts from ReadPicture. Bad input
 * ends in Fail on the value at fault, and the code after such a call relies on its not returning.
 * Rows count from the bottom, so h 0 is the lowest row and w 0 is column a.
 */
#include "tools/level/words.h"

#include <charconv>
#include <sstream>

namespace tools::sketch {
namespace {

// The order carries meaning: a colour's position is its distance from Match1. The number of names
// is also the limit for a plain count in ReadWeights.
constexpr std::string_view kColours[] = {"red", "green", "blue", "yellow", "purple", "orange"};
// A position here is cast to Direction, so the order must be that of the enum and of the first
// four words in ReadDirection: up, down, left, right.
constexpr std::string_view kArrows = "^v<>";

std::optional<int> ToNumber(std::string_view text) {
    int number = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, number);
    // The whole text must be the number: "12x" stops early and an empty text is an error, and both
    // give nothing.
    return error == std::errc() && end == last ? std::optional(number) : std::nullopt;
}

/// The words of a text, or of a list of texts.
List<std::string> WordsOf(const Value& value) {
    List<std::string> words;
    for (const Value* item : Each(value)) {
        std::istringstream stream(item->Text());
        // Splitting at blanks makes the text "a1 b2" and the list [a1, b2] equal.
        for (std::string word; stream >> word;) words.push_back(word);
    }
    return words;
}

Cell ParseCell(std::string_view word, const Value& where) {
    // The test for an empty word comes first because substr(1) would throw on one.
    const auto row = word.empty() ? std::nullopt : ToNumber(word.substr(1));
    // A row below 1 is refused before 1 is taken from it, so the subtraction cannot overflow. "c4"
    // becomes h 3, w 2.
    if (!row || *row < 1 || !core::IsOnBoard(*row - 1, word[0] - 'a')) {
        where.Fail(fmt::format("\"{}\" is not a cell from a1 to i12", word));
    }
    return {*row - 1, word[0] - 'a'};
}

int Sign(int number) {
    return (number > 0) - (number < 0);
}

}  // namespace

// The map and the fallback are held by reference and pointer, so both must outlive the section.
// Only the map's own keys are checked here.
Section::Section(const Value& map, std::string_view keys, const Section* fallback) : map(map), fallback(fallback) {
    // Blanks at both ends let a key match only as a whole word; otherwise "age" would pass because
    // of "pages".
    const std::string padded = fmt::format(" {} ", keys);
    for (const Value& entry : map.Entries()) {
        if (padded.find(" " + entry.key + " ") == std::string::npos) {
            entry.Fail(fmt::format("\"{}\" is not one of: {}", entry.key, keys));
        }
    }
}

const Value* Section::Find(std::string_view key) const {
    const Value* own = map.Find(key);
    // The map's own entry wins. The fallback searches in the same way, so a page in a variant
    // looks in the page, then the variant, then the document.
    return own || !fallback ? own : fallback->Find(key);
}

const Value& Section::Require(std::string_view key) const {
    const Value* value = Find(key);
    // The fault is placed at this section's map, even though its fallbacks were searched too.
    if (!value) map.Fail(fmt::format("\"{}\" is missing", key));
    return *value;
}

int Section::Int(std::string_view key, int otherwise) const {
    const Value* value = Find(key);
    return value ? value->Int() : otherwise;
}

bool Section::Bool(std::string_view key, bool otherwise) const {
    const Value* value = Find(key);
    return value ? value->Bool() : otherwise;
}

List<const Value*> Section::Each(std::string_view key) const {
    const Value* value = Find(key);
    return value ? sketch::Each(*value) : List<const Value*>{};
}

List<const Value*> Each(const Value& value) {
    // A map counts as one item, not as a list of its entries. The pointers lead into the parsed
    // tree and are good only while it lives.
    if (value.IsScalar() || value.IsMap()) return {&value};
    List<const Value*> items;
    for (const Value& item : value.Items()) items.push_back(&item);
    return items;
}

int ReadChoice(const Value& value, std::initializer_list<std::string_view> choices) {
    const auto found = std::ranges::find(choices, value.Text());
    if (found != choices.end()) return static_cast<int>(found - choices.begin());
    std::string all;
    for (const std::string_view choice : choices) all += fmt::format(" {}", choice);
    value.Fail(fmt::format("\"{}\" is not one of:{}", value.Text(), all));
}

Direction ReadDirection(const Value& value) {
    // The words stand in the order of the enum, since the position found is cast straight to it.
    return static_cast<Direction>(ReadChoice(value, {"up", "down", "left", "right", "none"}));
}

Value KeyOf(const Value& entry) {
    // Takes over the entry's file and line, so that a fault in the key is reported where the key
    // stands.
    return {Value::Kind::Scalar, {}, entry.key, {}, entry.file, entry.line};
}

ItemType ReadType(const Value& value) {
    const std::string& word = value.Text();
    // Colours are tried before the enum's own names, so a colour word wins over an equal type
    // name.
    if (const auto colour = std::ranges::find(kColours, word); colour != std::end(kColours)) {
        return Offset(ItemType::Match1, static_cast<int>(colour - std::begin(kColours)));
    }
    const auto names = EnumNames(ItemType::None);
    // A number is taken as the type's index; a word is looked up by name. An unknown word gives
    // the length of the name list, which the range check below turns into a fault.
    const auto index = ToNumber(word).value_or(std::ranges::find(names, word) - names.begin());
    if (index < 0 || index >= core::kItemTypeCount) value.Fail(fmt::format("\"{}\" is not a piece type", word));
    return static_cast<ItemType>(index);
}

List<ItemType> ReadTypes(const Value& value) {
    List<ItemType> types;
    for (const Value* item : Each(value)) types.push_back(ReadType(*item));
    return types;
}

Weights ReadWeights(const Value& value) {
    Weights weights;
    if (value.IsMap()) {
        for (const Value& entry : value.Entries()) {
            weights.types.push_back(ReadType(KeyOf(entry)));
            weights.rates.push_back(entry.Int());
        }
        return weights;
    }
    // Only a lone number is a count: "4" means red, green, blue and yellow, whereas the list [4]
    // means the type with index 4. A lone word such as "red" falls through to ReadTypes.
    if (const auto count = value.IsScalar() ? ToNumber(value.Text()) : std::nullopt) {
        if (*count < 0 || *count > std::ssize(kColours)) value.Fail("there are six colours");
        for (int i = 0; i < *count; ++i) weights.types.push_back(Offset(ItemType::Match1, i));
    } else {
        weights.types = ReadTypes(value);
    }
    // The draw favours the first type by one part, which a large rate makes negligible.
    constexpr int kEvenRate = 100;
    weights.rates.assign(weights.types.size(), kEvenRate);
    return weights;
}

List<core::EliminateTargetData> ReadGoals(const Value& value) {
    List<core::EliminateTargetData> goals;
    for (const Value& entry : value.Entries()) goals.push_back({ReadType(KeyOf(entry)), entry.Int()});
    return goals;
}

std::string NameOf(Cell cell) {
    // The reverse of ParseCell: h 3, w 2 gives "c4".
    return fmt::format("{}{}", char('a' + cell.w), cell.h + 1);
}

Cell ReadCell(const Value& value) {
    return ParseCell(value.Text(), value);
}

List<Cell> ReadCells(const Value& value) {
    List<Cell> cells;
    for (const std::string& word : WordsOf(value)) {
        const size_t dash = word.find('-');
        const Cell first = ParseCell(word.substr(0, dash), value);
        // The span is signed, and zero for a lone cell, so the loops below then run once. "c2-e4"
        // spans two rows and two columns, which makes nine cells.
        const Cell span = dash == std::string::npos ? Cell{} : ParseCell(word.substr(dash + 1), value) - first;
        for (int row = 0; row <= std::abs(span.h); ++row) {
            for (int column = 0; column <= std::abs(span.w); ++column) {
                // The signs steer the steps, so "e4-c2" gives the same nine cells, starting from
                // e4.
                cells.push_back(first + Cell{row * Sign(span.h), column * Sign(span.w)});
            }
        }
    }
    return cells;
}

List<Cell> ReadWay(const Value& value) {
    List<Cell> way;
    for (const Cell corner : ReadCells(value)) {
        if (way.empty()) way.push_back(corner);
        // Measured from the last cell of the way, so a repeated corner adds nothing. "a1 a4 d4"
        // gives a1, a2, a3, a4, b4, c4, d4, with the shared corner once.
        const Cell span = corner - way.back();
        if (span.h != 0 && span.w != 0) {
            value.Fail(fmt::format("{} and {} share no row or column", NameOf(way.back()), NameOf(corner)));
        }
        while (way.back() != corner) way.push_back(way.back() + Cell{Sign(span.h), Sign(span.w)});
    }
    return way;
}

void SplitCells(const List<Cell>& cells, List<int>& rows, List<int>& columns) {
    for (const Cell cell : cells) {
        rows.push_back(cell.h);
        columns.push_back(cell.w);
    }
}

Size ReadSize(const Value& value) {
    const std::string_view text = value.Text();
    // Without an "x" the cut falls at the end, the second part is empty and reads as 0, and the
    // range check refuses it. "3x2x1" fails likewise, as "2x1" is no number.
    const size_t cross = std::min(text.find('x'), text.size());
    const Size size{ToNumber(text.substr(0, cross)).value_or(0),
                    ToNumber(text.substr(std::min(cross + 1, text.size()))).value_or(0)};
    if (size.columns < 1 || size.rows < 1 || size.columns > core::kColumns || size.rows > core::kRows) {
        value.Fail(fmt::format("\"{}\" is not a size from 1x1 to 9x12", text));
    }
    return size;
}

Picture ReadPicture(const Value& value) {
    List<std::string> rows;
    for (const Value* block : Each(value)) {
        std::istringstream stream(block->Text());
        for (std::string row; std::getline(stream, row);) {
            // Blanks go before the row is measured, so "a b c" is three cells wide, and a row of
            // nothing but blanks vanishes.
            std::erase_if(row, [](unsigned char c) { return std::isspace(c); });
            if (!row.empty()) rows.push_back(row);
        }
    }
    Picture picture;
    picture.size = {rows.empty() ? 0 : static_cast<int>(rows[0].size()), rows.Count()};
    // Must come before the copying below, because the board has a fixed number of rows and
    // columns.
    if (picture.size.rows > core::kRows || picture.size.columns > core::kColumns) {
        value.Fail("a page has at most 12 rows of 9 columns");
    }
    for (int h = 0; h < rows.Count(); ++h) {
        // The text runs from the top down and the board from the bottom up: of three rows, h 0
        // takes the last. Cells outside the picture keep a zero character.
        const std::string& row = rows[rows.Count() - 1 - h];
        if (row.size() != rows[0].size()) value.Fail(fmt::format("row {} is not as long as the top row", h + 1));
        std::ranges::copy(row, picture.symbols[h].begin());
    }
    return picture;
}

Board<Direction> ReadDirections(const Value& value, const Board<Direction>& otherwise) {
    Board<Direction> directions = otherwise;
    // The letter v is also the down arrow, so it alone does not make a text a word: "up" is one
    // direction for the board, "vv<" is a picture.
    const auto isLetter = [](unsigned char c) { return std::isalpha(c) && c != 'v'; };
    if (value.IsScalar() && std::ranges::any_of(value.Text(), isLetter)) {
        for (auto& row : directions) row.fill(ReadDirection(value));
        return directions;
    }
    const Picture picture = ReadPicture(value);
    for (const Cell cell : core::kAllCells) {
        // Cells that a small picture does not cover hold a zero character, which is no arrow, so
        // they keep the direction from `otherwise`.
        const size_t arrow = kArrows.find(At(picture.symbols, cell));
        if (arrow != std::string_view::npos) directions[cell.h][cell.w] = static_cast<Direction>(arrow);
    }
    return directions;
}

}  // namespace tools::sketch
