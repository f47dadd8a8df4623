#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <msgpack.hpp>

// The game's wire, read and written value by value. A request is a flat run of MessagePack values after the body
// mask; a reply is an array that opens with the result code. The client writes every integer at its full width and
// expects the same of us, so integers here always take the fixed four- or eight-byte forms.

namespace server {

/// Masks or unmasks a body: every byte is XORed with `mask`, both ways.
std::string Masked(std::string_view bytes, std::uint8_t mask);

/// A request that cannot be read as its operation's body.
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads a request body one value at a time. Every read throws `BadRequest` rather than go wrong, and no count in
/// the body makes it allocate more than the body could hold.
class RequestReader {
public:
    /// No text in a request is longer, and no list has more entries.
    static constexpr std::size_t kLongestText = 1 << 20;
    static constexpr std::size_t kLongestList = 10'000;

    explicit RequestReader(std::string_view bytes) : bytes(bytes) {}

    std::string Text();
    /// A text that holds JSON. One that nests deeper than any record is refused, as no reader could copy it safely;
    /// whether it is JSON at all is for the operation to say.
    std::string JsonText();
    std::int32_t Int32();
    std::int64_t Int64();
    std::vector<std::string> Texts();
    std::vector<std::int32_t> Int32s();
    /// A dictionary as the client sends it: an array of two-value arrays.
    std::vector<std::pair<std::int32_t, std::string>> Pairs();
    /// An array header, for the records that the client writes as arrays of fields.
    msgpack::object_handle Next();
    bool AtEnd() const { return offset >= bytes.size(); }

private:
    std::string_view bytes;
    std::size_t offset = 0;
};

/// One value of a reply. Each writing call but the headers adds exactly one value, nested ones included.
class Packer {
public:
    Packer& Int32(std::int32_t value);
    Packer& Int64(std::int64_t value);
    Packer& Text(std::string_view text);
    /// A text that may be absent, as nil.
    Packer& OptionalText(const std::optional<std::string>& text);
    Packer& Bool(bool value);
    Packer& Nil();
    Packer& Array(std::size_t count);
    Packer& Map(std::size_t count);
    /// Bytes that another packer wrote, as they stand.
    Packer& Raw(std::string_view bytes);

    std::string_view Bytes() const { return {state->buffer.data(), state->buffer.size()}; }

private:
    /// On the heap, so that a packer moves without its writer losing its buffer.
    struct State {
        msgpack::sbuffer buffer;
        msgpack::packer<msgpack::sbuffer> pack{buffer};
    };
    std::unique_ptr<State> state = std::make_unique<State>();
};

/// A reply: its code, then the values that follow it. Without any the reply is the code and a nil, because a client
/// that waits for a payload reads a bare code as no reply at all.
class Reply {
public:
    explicit Reply(int code = 200) : code(code) {}

    /// The packer for the next top-level value after the code.
    Packer& Add() {
        ++count;
        return body;
    }

    int Code() const { return code; }
    /// The unmasked body.
    std::string Bytes() const;

private:
    int code;
    int count = 0;
    Packer body;
};

}  // namespace server
