/*
 * Turns a colour's text into a Color. ParseColor cuts off an optional opacity at the first slash
 * and looks up what precedes it in a palette that is parsed once, on the first call. The entry's
 * text, or the name itself when there is no entry, then goes to the hexadecimal parser.
 */
#include "engine/assets/palette.h"

#include <charconv>

#include "engine/assets/content.h"
#include "engine/assets/value.h"

namespace engine {
namespace {

const Value& Palette() {
    static const Value palette =
        Value::Parse(Content::Read("art/palette.yaml").value_or(""), "content/art/palette.yaml");
    return palette;
}

// Succeeds only when the number takes up the whole text, so "0.5x" is refused rather than read as
// 0.5.
template <class Number, class... Base>
bool ParseAll(std::string_view text, Number& out, Base... base) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out, base...);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::optional<Color> ParseHex(std::string_view text) {
    std::uint32_t bits = 0;
    if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9) || !ParseAll(text.substr(1), bits, 16))
        return std::nullopt;
    // Six digits get an opaque alpha byte, so that both forms share one layout: "#ff8000" becomes
    // 0xff8000ff.
    if (text.size() == 7) bits = bits << 8 | 0xff;
    const auto channel = [bits](int shift) { return static_cast<float>(bits >> shift & 0xff) / 255; };
    return Color{channel(24), channel(16), channel(8), channel(0)};
}

}  // namespace

std::optional<Color> ParseColor(std::string_view text) {
    const std::size_t slash = text.find('/');
    const std::string_view name = text.substr(0, slash);
    const Value* named = Palette().Find(name);
    std::optional<Color> color = name == "white"   ? kWhite
                                 : name == "black" ? kBlack
                                                   : ParseHex(named ? named->Text() : name);
    // The opacity replaces the alpha of an eight-digit colour; the two are not multiplied.
    if (color && slash != text.npos && !ParseAll(text.substr(slash + 1), color->a)) return std::nullopt;
    return color;
}

}  // namespace engine
