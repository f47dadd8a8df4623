/*
 * Turns MessagePack request bodies into checked values and packs replies. The reader's methods
 * take one value off the body through Next, which moves the shared offset, and then check its type
 * and range with the helpers at the top. A malformed value surfaces as BadRequest, so fields must
 * be read in the order and types the client wrote. On the way out, Packer appends to one growing
 * buffer, and Reply puts the array header and the code in front once the number of values is
 * known.
 */
#include "server/wire.h"

#include "engine/base/bounded_json.h"

namespace server {
namespace {

/// Bounds what one value of a request may hold, so that a body of a few bytes cannot ask for gigabytes.
const msgpack::unpack_limit kRequestLimit(RequestReader::kLongestList, RequestReader::kLongestList,
                                          RequestReader::kLongestText, 0, 0, 8);

std::int64_t IntegerOf(const msgpack::object& value) {
    // The library reports zero and above as unsigned, whatever form they came in, so only these
    // need the check against the top of 64 signed bits: 2^63 is refused, 2^63 - 1 passes.
    if (value.type == msgpack::type::POSITIVE_INTEGER) {
        if (value.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw BadRequest("an integer is too large");
        return static_cast<std::int64_t>(value.via.u64);
    }
    if (value.type == msgpack::type::NEGATIVE_INTEGER) return value.via.i64;
    throw BadRequest("expected an integer");
}

std::string TextOf(const msgpack::object& value) {
    if (value.type != msgpack::type::STR) throw BadRequest("expected a text");
    // Copies by length, so zero bytes inside stay and the text outlives the unpacked value.
    return {value.via.str.ptr, value.via.str.size};
}

std::int32_t Int32Of(const msgpack::object& value) {
    const std::int64_t wide = IntegerOf(value);
    // Checked before the cast, which would turn 2147483648 into -2147483648.
    if (!std::in_range<std::int32_t>(wide)) throw BadRequest("an integer is too large");
    return static_cast<std::int32_t>(wide);
}

const msgpack::object_array& ArrayOf(const msgpack::object& value) {
    if (value.type != msgpack::type::ARRAY) throw BadRequest("expected an array");
    return value.via.array;
}

/// The items of an array value, each read by `read`.
template <class Read>
auto ListOf(const msgpack::object& value, Read read) {
    std::vector<decltype(read(value))> items;
    for (const msgpack::object& item : std::span(ArrayOf(value).ptr, ArrayOf(value).size)) items.push_back(read(item));
    return items;
}

}  // namespace

std::string Masked(std::string_view bytes, std::uint8_t mask) {
    std::string masked(bytes);
    for (char& byte : masked) byte = static_cast<char>(byte ^ mask);
    return masked;
}

msgpack::object_handle RequestReader::Next() {
    if (AtEnd()) throw BadRequest("the body ends too soon");
    try {
        // Moves offset past the value it read, so the next call starts at the following one. The
        // handle owns the memory that the object's texts and arrays point into.
        return msgpack::unpack(bytes.data(), bytes.size(), offset, nullptr, nullptr, kRequestLimit);
    } catch (const msgpack::unpack_error& error) {
        throw BadRequest(error.what());
    } catch (const msgpack::type_error& error) {
        throw BadRequest(error.what());
    }
}

std::string RequestReader::Text() {
    return TextOf(Next().get());
}

std::string RequestReader::JsonText() {
    std::string text = Text();
    if (!engine::NestsWithin(text)) throw BadRequest("a JSON text nests too deep");
    return text;
}

std::int32_t RequestReader::Int32() {
    return Int32Of(Next().get());
}

std::int64_t RequestReader::Int64() {
    return IntegerOf(Next().get());
}

std::vector<std::string> RequestReader::Texts() {
    return ListOf(Next().get(), TextOf);
}

std::vector<std::int32_t> RequestReader::Int32s() {
    return ListOf(Next().get(), Int32Of);
}

std::vector<std::pair<std::int32_t, std::string>> RequestReader::Pairs() {
    // Kept in a variable because the loop reads arrays that live in the handle's memory. Repeated
    // numbers stay as separate pairs, in the order sent.
    const msgpack::object_handle value = Next();
    std::vector<std::pair<std::int32_t, std::string>> pairs;
    for (const msgpack::object& item : std::span(ArrayOf(value.get()).ptr, ArrayOf(value.get()).size)) {
        const msgpack::object_array& pair = ArrayOf(item);
        if (pair.size != 2) throw BadRequest("expected a pair");
        pairs.emplace_back(Int32Of(pair.ptr[0]), TextOf(pair.ptr[1]));
    }
    return pairs;
}

Packer& Packer::Int32(std::int32_t value) {
    // Takes five bytes for any value: 7 becomes d2 00 00 00 07, where the plain pack call would
    // shrink it to one byte.
    state->pack.pack_fix_int32(value);
    return *this;
}

Packer& Packer::Int64(std::int64_t value) {
    state->pack.pack_fix_int64(value);
    return *this;
}

Packer& Packer::Text(std::string_view text) {
    state->pack.pack_str(static_cast<std::uint32_t>(text.size()));
    state->pack.pack_str_body(text.data(), static_cast<std::uint32_t>(text.size()));
    return *this;
}

Packer& Packer::OptionalText(const std::optional<std::string>& text) {
    return text ? Text(std::string_view(*text)) : Nil();
}

Packer& Packer::Bool(bool value) {
    if (value) {
        state->pack.pack_true();
    } else {
        state->pack.pack_false();
    }
    return *this;
}

Packer& Packer::Nil() {
    state->pack.pack_nil();
    return *this;
}

Packer& Packer::Array(std::size_t count) {
    state->pack.pack_array(static_cast<std::uint32_t>(count));
    return *this;
}

Packer& Packer::Map(std::size_t count) {
    // Counts pairs, so twice as many values must follow, each key before its value.
    state->pack.pack_map(static_cast<std::uint32_t>(count));
    return *this;
}

Packer& Packer::Raw(std::string_view bytes) {
    state->buffer.write(bytes.data(), bytes.size());
    return *this;
}

std::string Reply::Bytes() const {
    Packer head;
    // With no values, 1 + max(0, 1) announces two entries, the code and the nil; with three values
    // it announces four.
    head.Array(1 + std::max(count, 1)).Int32(code);
    if (count == 0) head.Nil();
    return std::string(head.Bytes()).append(body.Bytes());
}

}  // namespace server
