/*
 * Converts between the text of level records and checked values. A `Reader` cuts a record into
 * fields once, and its methods hand each field to the free `Read` functions, which end in `Fail`
 * when the text does not fit. The exception then picks up the field and record names on its way
 * out through `Value`. A `Writer` goes the other way, joining fields with the separators that a
 * reader at the same depth expects. A `Reader` keeps views and not copies, so the text must
 * outlive it.
 */
#include "core/board/level/text_fields.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/board/utility.h"

namespace core::text {
namespace {

// The 26 small and 26 capital letters that `ReadLetter` accepts, so a number written as a letter
// runs from 0 to 51.
constexpr int kLetterCount = 52;

/// A sample of untrusted text that is safe in a log line: short, and printable throughout.
std::string Quote(std::string_view text) {
    constexpr size_t kLongest = 24;
    std::string sample(text.substr(0, kLongest));
    // Bytes above '~' are caught whether `char` is signed or not: they compare either below ' ' or
    // above '~'.
    std::ranges::replace_if(
        sample, [](char c) { return c < ' ' || c > '~'; }, '?');
    return fmt::format("\"{}{}\"", sample, text.size() > kLongest ? "..." : "");
}

template <class Number>
Number ReadNumber(std::string_view text, auto... format) {
    Number number{};
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, number, format...);
    if (error == std::errc::result_out_of_range) Fail(Quote(text) + " is too large");
    // `from_chars` stops at the first character that it cannot use, so "12x" would pass as 12
    // without the test of `end`. Empty text and leading spaces are refused as well.
    if (error != std::errc() || end != last) Fail(Quote(text) + " is not a number");
    return number;
}

}  // namespace

void Fail(const std::string& what) {
    throw LevelDataError(what);
}

char Separator(int d) {
    // Readers and writers made from a depth also ask for `d + 1`, so the last separator can serve
    // only as a list separator for them.
    if (d < 0 || d >= std::ssize(EliminateConstant::SplitSymbol)) Fail("records are nested too deeply");
    return EliminateConstant::SplitSymbol[d];
}

int64_t ReadLong(std::string_view text) {
    return ReadNumber<int64_t>(text);
}

int ReadInt(std::string_view text) {
    return ReadNumber<int>(text);
}

float ReadFloat(std::string_view text) {
    const auto number = ReadNumber<float>(text, std::chars_format::fixed);
    // `from_chars` also accepts words such as "inf" and "nan", which must not get into a level.
    if (!std::isfinite(number)) Fail(Quote(text) + " is not a number");
    return number;
}

int ReadLetter(char letter) {
    const bool isLetter = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
    if (!isLetter) Fail(Quote({&letter, 1}) + " is not a letter");
    return EliminateUtility::WordToNumber(letter);
}

int ReadDigit(char digit, int highest) {
    if (digit < '0' || digit > '0' + highest) {
        Fail(fmt::format("{} is not a digit from 0 to {}", Quote({&digit, 1}), highest));
    }
    return digit - '0';
}

ItemType ReadType(std::string_view text) {
    const int number = ReadInt(text);
    // The check has to come before the cast, because piece types are used as table indexes, as in
    // `ShapeOf`.
    if (number < 0 || number >= kItemTypeCount) Fail(fmt::format("{} is not a piece type", number));
    return static_cast<ItemType>(number);
}

EliminateDirection ReadDirection(std::string_view text) {
    const int number = ReadInt(text);
    if (number < 0 || number > int(EliminateDirection::None)) Fail(fmt::format("{} is not a direction", number));
    return static_cast<EliminateDirection>(number);
}

EliminateDirection ReadDirection(char digit) {
    return static_cast<EliminateDirection>(ReadDigit(digit, int(EliminateDirection::None)));
}

List<int> ReadLetters(std::string_view text) {
    List<int> numbers;
    for (const char letter : text) numbers.push_back(ReadLetter(letter));
    return numbers;
}

std::string_view Packed(std::string_view text, size_t length) {
    if (text.size() < length) Fail(fmt::format("{} should have {} characters", Quote(text), length));
    return text;
}

Reader::Reader(std::string_view record, std::string_view text, char fieldSeparator, char listSeparator)
    : record(record), listSeparator(listSeparator) {
    Split(text, fieldSeparator, [this](std::string_view field) {
        // Fields past the limit are dropped without a fault. Empty text still counts as one empty
        // field.
        if (count < kMaxFields) fields[count++] = field;
    });
}

std::string_view Reader::operator[](int field) const {
    if (!Has(field)) Fail(fmt::format("{} field {} is missing", record, field));
    return fields[field];
}

EliminateDirection Reader::Direction(int field) const {
    // `ReadDirection` is overloaded, so its bare name cannot be passed to the template; the lambda
    // picks the text version.
    return Value(field, [](std::string_view text) { return ReadDirection(text); });
}

std::string_view Reader::Packed(int field, size_t length) const {
    return Value(field, [length](std::string_view text) { return text::Packed(text, length); });
}

List<int> Reader::Ints(int field) const {
    // `Value` is used here only to name the field in a fault; the elements come from `Each`.
    return Value(field, [&](std::string_view) {
        List<int> numbers;
        numbers.reserve(ListLength(field));
        Each(field, [&](std::string_view text) { numbers.push_back(ReadInt(text)); });
        return numbers;
    });
}

List<ItemType> Reader::Types(int field) const {
    return Value(field, [&](std::string_view) {
        List<ItemType> types;
        types.reserve(ListLength(field));
        Each(field, [&](std::string_view text) { types.push_back(ReadType(text)); });
        return types;
    });
}

size_t Reader::ListLength(int field) const {
    const std::string_view list = (*this)[field];
    // Only a guess for `reserve`, which a text of nothing but separators must not turn into a huge allocation.
    const size_t length = std::ranges::count(list, listSeparator) + 1;
    return list.empty() ? 0 : std::min<size_t>(length, EliminateConstant::GetTotalGridCount());
}

void Reader::FailIn(int field, std::string_view what) const {
    Fail(fmt::format("{} field {}: {}", record, field, what));
}

char Letter(int number) {
    if (number < 0 || number >= kLetterCount) Fail(fmt::format("{} cannot be written as a letter", number));
    return EliminateUtility::NumberToWord(number);
}

char Digit(int number) {
    // Has no range check, unlike `Letter`. Above 9 the characters after '9' follow, so 10 gives
    // ':'.
    return static_cast<char>('0' + number);
}

char Digit(EliminateDirection direction) {
    return Digit(static_cast<int>(direction));
}

char Bit(bool flag) {
    return flag ? '1' : '0';
}

std::string Letters(const List<int>& numbers) {
    std::string letters;
    for (const int number : numbers) letters += Letter(number);
    return letters;
}

Writer& Writer::Text(std::string_view field) {
    // A flag is needed because `text` stays empty after an empty first field. With ',' as the
    // separator, "" and then "a" must give ",a"; testing `text` instead would give "a" and shift
    // the fields.
    if (!std::exchange(isFirst, false)) text += fieldSeparator;
    text += field;
    return *this;
}

}  // namespace core::text
