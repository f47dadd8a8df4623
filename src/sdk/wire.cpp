/*
 * Encodes and decodes single MessagePack values, with big-endian numbers behind one marker byte.
 * The writer appends each value to its byte string through Put. The reader keeps a view of what is
 * left, and its reads advance that view through Take, which checks the length first. FormOf sorts
 * a marker into its family, and the form's index gives the width of the number that follows. A
 * read that throws may have consumed bytes already, so a reader is not to be used further after an
 * error.
 */
#include "sdk/wire.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/utf8.h"

namespace sdk {
namespace {

/// The first byte of each form. A family's wider forms follow its first, each twice as wide as the one before.
enum Marker : std::uint8_t {
    kShortMap = 0x80,
    kShortArray = 0x90,
    kShortText = 0xa0,
    kNil = 0xc0,
    kFalse = 0xc2,
    kTrue = 0xc3,
    kBinary8 = 0xc4,
    kExtension8 = 0xc7,
    kFloat32 = 0xca,
    kUnsigned8 = 0xcc,
    kSigned8 = 0xd0,
    kSigned32 = 0xd2,
    kSigned64 = 0xd3,
    kFixedExtension1 = 0xd4,
    kText8 = 0xd9,
    kText16 = 0xda,
    kText32 = 0xdb,
    kArray16 = 0xdc,
    kArray32 = 0xdd,
    kMap16 = 0xde,
    kNegative = 0xe0,
};

constexpr int kDeepestNesting = 64;
constexpr int kLargestDictionary = 10'000;

/// Which of the `forms` forms that begin at `first` a marker is, or -1.
int FormOf(std::uint8_t marker, int first, int forms) {
    return marker >= first && marker < first + forms ? marker - first : -1;
}

}  // namespace

// Appends the marker and then the low `width` bytes of the number, highest first: 300 with width 2
// becomes 0x01 0x2c. With width 0 the loop does not run and the marker stands alone.
void Writer::Put(std::uint8_t marker, std::uint64_t number, int width) {
    bytes += static_cast<char>(marker);
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) bytes += static_cast<char>(number >> shift);
}

void Writer::Write(std::int32_t value) {
    Put(kSigned32, static_cast<std::uint32_t>(value), 4);
}

void Writer::Write(std::int64_t value) {
    Put(kSigned64, static_cast<std::uint64_t>(value), 8);
}

void Writer::Write(std::string_view text) {
    if (text.size() < 32) {
        Put(static_cast<std::uint8_t>(kShortText + text.size()));
    } else {
        // The two comparisons add up to the index of the narrowest form that fits: 300 bytes give
        // 1, hence kText16 and a length of two bytes.
        const int form = (text.size() > 0xff) + (text.size() > 0xffff);
        Put(static_cast<std::uint8_t>(kText8 + form), text.size(), 1 << form);
    }
    bytes += text;
}

void Writer::WriteArrayHeader(int count) {
    if (count < 16) return Put(static_cast<std::uint8_t>(kShortArray + count));
    // Arrays have no one-byte count, so the widths start at two: 16 items take kArray16, 70,000
    // take kArray32 with four bytes.
    const int form = count > 0xffff;
    Put(static_cast<std::uint8_t>(kArray16 + form), static_cast<std::uint64_t>(count), 2 << form);
}

std::uint8_t Reader::Peek() const {
    if (rest.empty()) throw DecodeError("the reply ends too soon");
    return static_cast<std::uint8_t>(rest.front());
}

std::string_view Reader::Take(std::uint64_t count) {
    if (count > rest.size()) throw DecodeError("the reply ends too soon");
    // The exchange moves `rest` past the bytes and yields the old view, cut to `count`. The result
    // points into the reply and lives no longer than it.
    return std::exchange(rest, rest.substr(count)).substr(0, count);
}

std::uint64_t Reader::TakeNumber(int width) {
    std::uint64_t number = 0;
    // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed, which
    // would overwrite the higher bytes.
    for (const char byte : Take(static_cast<std::uint64_t>(width)))
        number = number << 8 | static_cast<std::uint8_t>(byte);
    return number;
}

int Reader::TakeCount(std::uint8_t shortMarker, std::uint8_t longMarker, int leastBytesEach) {
    const auto marker = static_cast<std::uint8_t>(TakeNumber(1));
    const int shortCount = FormOf(marker, shortMarker, 16);
    const int form = FormOf(marker, longMarker, 2);
    if (shortCount < 0 && form < 0)
        throw DecodeError(shortMarker == kShortMap ? "expected a map" : "expected an array");
    const std::uint64_t count = form < 0 ? static_cast<std::uint64_t>(shortCount) : TakeNumber(2 << form);
    // An array item takes at least one byte and a map entry two, so with 10 bytes left a map may
    // claim 5 entries at most. This bounds the loops that trust the count.
    if (count > rest.size() / leastBytesEach) throw DecodeError("a count is larger than the reply");
    return static_cast<int>(count);
}

int Reader::ReadArrayHeader() {
    return TakeCount(kShortArray, kArray16, 1);
}

int Reader::ReadMapHeader() {
    return DictionarySize(TakeCount(kShortMap, kMap16, 2));
}

int Reader::DictionarySize(int count) {
    if (count > kLargestDictionary) throw DecodeError("a dictionary is too large");
    return count;
}

bool Reader::TryReadNil() {
    // At the end of the reply this throws, through Peek, rather than answering false.
    if (Peek() != kNil) return false;
    Take(1);
    return true;
}

void Reader::Read(bool& value) {
    const std::uint64_t marker = TakeNumber(1);
    if (marker != kFalse && marker != kTrue) throw DecodeError("expected true or false");
    value = marker == kTrue;
}

void Reader::Read(std::int64_t& value) {
    const auto marker = static_cast<std::uint8_t>(TakeNumber(1));
    // These markers are the number itself: 0x05 is 5, and 0xff taken as a signed byte is -1.
    if (marker < kShortMap || marker >= kNegative) {
        value = static_cast<std::int8_t>(marker);
    } else if (const int form = FormOf(marker, kSigned8, 4); form >= 0) {
        // Shifting the sign bit to the top and back extends the sign: the single byte 0xfe has 56
        // spare bits and comes out as -2.
        const int spareBits = 64 - (8 << form);
        value = static_cast<std::int64_t>(TakeNumber(1 << form) << spareBits) >> spareBits;
    } else if (const int unsignedForm = FormOf(marker, kUnsigned8, 4); unsignedForm >= 0) {
        value = static_cast<std::int64_t>(TakeNumber(1 << unsignedForm));
        // Only the eight-byte form can get here, with a number of 2^63 or more that turned
        // negative in the cast.
        if (value < 0) throw DecodeError("an integer is too large");
    } else {
        throw DecodeError("expected an integer");
    }
}

void Reader::Read(std::int32_t& value) {
    // Read at full width first, so any integer form is accepted as long as its value fits.
    const auto wide = Next<std::int64_t>();
    if (!std::in_range<std::int32_t>(wide)) throw DecodeError("an integer is too large");
    value = static_cast<std::int32_t>(wide);
}

void Reader::Read(std::string& text) {
    const auto marker = static_cast<std::uint8_t>(TakeNumber(1));
    const int shortLength = FormOf(marker, kShortText, 32);
    const int form = FormOf(marker, kText8, 3);
    if (shortLength < 0 && form < 0) throw DecodeError("expected a text");
    // A text that is no UTF-8 could be neither shown nor kept: every JSON that holds it would fail to be written.
    text = engine::ValidUtf8(
        std::string(Take(form < 0 ? static_cast<std::uint64_t>(shortLength) : TakeNumber(1 << form))));
}

void Reader::Read(Text& text) {
    // Cleared first, so that a nil leaves no earlier text behind. The emplaced std::string then
    // selects the overload that refuses nil.
    text.reset();
    if (!TryReadNil()) Read(text.emplace());
}

void Reader::Skip(int depth) {
    // Each level is a call on the stack, and one byte is enough to open an array, so a short reply
    // could otherwise recurse very deeply.
    if (depth > kDeepestNesting) throw DecodeError("the reply is nested too deeply");
    const std::uint8_t marker = Peek();
    const auto is = [marker](int first, int forms) { return FormOf(marker, first, forms) >= 0; };

    if (const bool isMap = is(kShortMap, 16) || is(kMap16, 2); isMap || is(kShortArray, 16) || is(kArray16, 2)) {
        // A map entry is two values, a key and its value. TakeCount is called directly for maps,
        // so one that is merely skipped is not held to the dictionary limit.
        for (int left = isMap ? 2 * TakeCount(kShortMap, kMap16, 2) : ReadArrayHeader(); left > 0; --left)
            Skip(depth + 1);
        return;
    }
    // Maps and arrays had their marker consumed with the count; for the rest it goes here, and the
    // branches take only what follows it.
    Take(1);
    if (is(kShortText, 32)) {
        Take(marker - kShortText);
    } else if (is(kText8, 3) || is(kBinary8, 3)) {
        Take(TakeNumber(1 << (marker - (marker < kText8 ? kBinary8 : kText8))));
    } else if (is(kExtension8, 3)) {
        // The added byte is the extension's type, which the length does not count.
        Take(TakeNumber(1 << (marker - kExtension8)) + 1);
    } else if (is(kFixedExtension1, 5)) {
        Take((1u << (marker - kFixedExtension1)) + 1);
    } else if (is(kFloat32, 2)) {
        Take(4u << (marker - kFloat32));
    } else if (is(kUnsigned8, 8)) {
        // Unsigned and signed forms lie side by side, four each, so the remainder gives the width
        // for both: 0xd2 is 6 past the first, remainder 2, four bytes.
        Take(1u << (marker - kUnsigned8) % 4);
    } else if (marker == kNil + 1) {
        // The format never uses this marker. Nil, the booleans and the small integers also get
        // this far, but they were complete in their marker.
        throw DecodeError("a value is of no known kind");
    }
}

}  // namespace sdk
