#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/base/containers.h"

// MessagePack, value by value. The server's messages are not whole documents: a request is a flat run of values, and
// the counts of a reply's arrays often differ from what follows them. So no general decoder can read them.

namespace sdk {

using engine::List;
using engine::OrderedMap;

/// A text of a reply, which the server may leave absent.
using Text = std::optional<std::string>;

class Writer {
public:
    /// Integers keep their full width, whatever their value.
    void Write(std::int32_t value);
    void Write(std::int64_t value);
    void Write(std::string_view text);
    void WriteArrayHeader(int count);

    template <class T>
    void Write(const List<T>& items) {
        WriteArrayHeader(items.Count());
        for (const T& item : items) Write(item);
    }

    /// A dictionary travels as an array of pairs.
    template <class K, class V>
    void Write(const OrderedMap<K, V>& entries) {
        WriteArrayHeader(entries.Count());
        for (const auto& [key, value] : entries) WriteEntry(key, value);
    }

    template <class Record>
    requires requires(const Record& record, Writer& writer) { record.Serialize(writer); }
    void Write(const Record& record) { record.Serialize(*this); }

    void WriteEntry(const auto&... fields) {
        WriteArrayHeader(sizeof...(fields));
        (*this)(fields...);
    }

    void operator()(const auto&... values) { (Write(values), ...); }

    std::string bytes;

private:
    void Put(std::uint8_t marker, std::uint64_t number = 0, int width = 0);
};

/// A reply that is not what was expected.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Every read throws `DecodeError` rather than go wrong, and nothing is allocated on the word of a count.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest(bytes) {}

    /// Consumes a nil, if one comes next.
    bool TryReadNil();
    int ReadArrayHeader();
    int ReadMapHeader();
    /// Passes over one value of any kind.
    void Skip(int depth = 0);

    void Read(bool& value);
    void Read(std::int32_t& value);
    void Read(std::int64_t& value);
    void Read(Text& text);
    /// For a text that may not be absent.
    void Read(std::string& text);

    /// An entry record is an array, whose count is not used, of the fields that its `ReadFields` names.
    template <class Entry>
    requires requires(Entry& entry, Reader& reader) { entry.ReadFields(reader); }
    void Read(Entry& entry) {
        ReadArrayHeader();
        entry.ReadFields(*this);
    }

    template <class T>
    void Read(std::optional<T>& value) {
        Read(value.emplace());
    }

    template <class T>
    void Read(List<T>& items) {
        for (int left = ReadArrayHeader(); left > 0; --left) Read(items.emplace_back());
    }

    /// A key that comes twice keeps its later value.
    template <class K, class V>
    void Read(OrderedMap<K, V>& entries) {
        for (int left = ReadMapHeader(); left > 0; --left) Read(entries[Next<K>()]);
    }

    template <class T>
    T Next() {
        T value{};
        Read(value);
        return value;
    }

    void operator()(auto&... values) { (Read(values), ...); }

    /// Refuses more entries than a dictionary, whose lookup is linear, can take in good time.
    static int DictionarySize(int count);

private:
    std::uint8_t Peek() const;
    std::string_view Take(std::uint64_t count);
    std::uint64_t TakeNumber(int width);
    int TakeCount(std::uint8_t shortMarker, std::uint8_t longMarker, int leastBytesEach);

    std::string_view rest;
};

}  // namespace sdk
