#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/board/level_data.h"

/// The pieces that every reader and writer of level text is made of.
namespace core::text {

[[noreturn]] void Fail(const std::string& what);

/// Runs `step`, putting "`place` `index`: " before the message of any fault that it finds.
template <class Step>
auto Within(std::string_view place, int index, Step step) {
    try {
        return step();
    } catch (const LevelDataError& error) {
        Fail(std::string(place) + " " + std::to_string(index) + ": " + error.what());
    }
}

/// The separator at a depth.
char Separator(int d);

/// Calls `visit` with each piece of `text`, empty ones included.
template <class Visit>
void Split(std::string_view text, char separator, Visit visit) {
    for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1)) visit(text.substr(0, end));
    visit(text);
}

int64_t ReadLong(std::string_view text);
int ReadInt(std::string_view text);
float ReadFloat(std::string_view text);
int ReadLetter(char letter);
int ReadDigit(char digit, int highest);
ItemType ReadType(std::string_view text);
EliminateDirection ReadDirection(std::string_view text);
EliminateDirection ReadDirection(char digit);
List<int> ReadLetters(std::string_view text);
/// `text`, which must have at least `length` characters.
std::string_view Packed(std::string_view text, size_t length);

/// A record's text, cut into fields. Asking for a field that is not there is a fault, except through `Optional`.
class Reader {
public:
    Reader(std::string_view record, std::string_view text, int d)
        : Reader(record, text, Separator(d), Separator(d + 1)) {}
    Reader(std::string_view record, std::string_view text, char fieldSeparator, char listSeparator);

    bool Has(int field) const { return field < count; }
    std::string_view operator[](int field) const;
    std::string_view Optional(int field) const { return Has(field) ? fields[field] : std::string_view(); }

    /// Reads a field with `read`, naming the field in any fault.
    template <class Read>
    auto Value(int field, Read read) const {
        const std::string_view text = (*this)[field];
        try {
            return read(text);
        } catch (const LevelDataError& error) {
            FailIn(field, error.what());
        }
    }

    int Int(int field) const { return Value(field, ReadInt); }
    int IntOr(int field, int fallback) const { return Optional(field).empty() ? fallback : Int(field); }
    bool Flag(int field) const { return (*this)[field] == "1"; }
    ItemType Type(int field) const { return Value(field, ReadType); }
    EliminateDirection Direction(int field) const;
    std::string_view Packed(int field, size_t length) const;
    List<int> Letters(int field) const { return Value(field, ReadLetters); }
    List<int> Ints(int field) const;
    List<ItemType> Types(int field) const;

    /// Calls `visit` with each element of a list field; an empty field has none.
    template <class Visit>
    void Each(int field, Visit visit) const {
        if (!(*this)[field].empty()) Split(fields[field], listSeparator, visit);
    }

    /// A list of nested records, each called `name` in a fault.
    template <class Read>
    auto Records(int field, std::string_view name, Read read) const {
        List<decltype(read(std::string_view()))> records;
        records.reserve(ListLength(field));
        Each(field, [&](std::string_view text) {
            records.push_back(Within(name, records.Count(), [&] { return read(text); }));
        });
        return records;
    }

private:
    /// A piece has the most. Fields beyond those that a reader knows are ignored.
    static constexpr int kMaxFields = 17;

    size_t ListLength(int field) const;
    [[noreturn]] void FailIn(int field, std::string_view what) const;

    std::string_view record;
    char listSeparator;
    std::array<std::string_view, kMaxFields> fields;
    int count = 0;
};

char Letter(int number);
char Digit(int number);
char Digit(EliminateDirection direction);
char Bit(bool flag);
std::string Letters(const List<int>& numbers);

/// Builds a record's text, one field a call.
class Writer {
public:
    explicit Writer(int d) : Writer(Separator(d), Separator(d + 1)) {}
    Writer(char fieldSeparator, char listSeparator) : fieldSeparator(fieldSeparator), listSeparator(listSeparator) {}

    Writer& Text(std::string_view field);
    Writer& Chars(std::initializer_list<char> field) { return Text({field.begin(), field.size()}); }
    Writer& Flag(bool flag) { return Chars({Bit(flag)}); }

    /// An integer or an enumerator, in decimal.
    Writer& Number(auto value) { return Text(Decimal(value)); }
    Writer& Numbers(const auto& values) {
        return Records(values, [](auto value) { return Decimal(value); });
    }

    /// A list field. Elements that `write` turns into nothing are left out.
    Writer& Records(const auto& records, auto write) {
        std::string field;
        for (const auto& record : records) {
            const std::string element = write(record);
            if (!field.empty() && !element.empty()) field += listSeparator;
            field += element;
        }
        return Text(field);
    }

    std::string Done() { return std::move(text); }

private:
    static std::string Decimal(auto value) { return std::to_string(static_cast<int64_t>(value)); }

    char fieldSeparator;
    char listSeparator;
    std::string text;
    bool isFirst = true;
};

}  // namespace core::text
