#pragma once

#include <string>
#include <string_view>

#include "engine/scene/fields.h"

namespace engine {

/// An installed typeface, or null. Characters that it lacks fall back to M+, Noto CJK and Noto Color Emoji. A text
/// whose font is null is set in the built-in one.
class Font {
public:
    Font() = default;
    Font(std::nullptr_t) {}

    /// By family name. A family that is not installed looks like the built-in font.
    static Font Load(std::string_view family) {
        Font font;
        font.family = family;
        return font;
    }
    /// The game's bold, rounded face.
    static Font BuiltIn() { return Load("Quicksand"); }

    void Read(const Value& value, const Loader&) { family = value.IsNull() ? "" : value.Text(); }

    explicit operator bool() const { return !family.empty(); }
    bool operator==(const Font&) const = default;
    const std::string& Name() const { return family; }

private:
    std::string family;
};

}  // namespace engine
