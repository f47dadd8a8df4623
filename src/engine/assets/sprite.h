#pragma once

#include <string>
#include <string_view>

#include "engine/scene/fields.h"

namespace engine {

class Picture;

/// Logical pixels in one world unit.
inline constexpr float kPixelsPerUnit = 100;

/// The fixed margins of a nine-slice picture, in logical pixels.
struct Border {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
};

/// A cheap handle on a picture, or null. Nothing is rasterised until the picture is drawn.
class Sprite {
public:
    Sprite() = default;
    Sprite(std::nullptr_t) {}
    explicit Sprite(const Picture* picture) : picture(picture) {}

    /// A path under content/art without ".svg" and with optional parameters ("pieces/box;life=3"), an entry of
    /// an aliases.yaml there, or "emoji:" and a character. Null when there is no such picture; throws ContentError
    /// when it is malformed or lacks one of the parameters.
    static Sprite Load(std::string_view name);
    /// Reads what all pictures share (the art's definitions, palette and aliases) now, unless something already has:
    /// the first picture loaded otherwise does. Safe from any thread; a picture loaded meanwhile waits for it.
    static void ReadArt();

    void Read(const Value& value, const Loader& loader);

    explicit operator bool() const { return picture != nullptr; }
    bool operator==(const Sprite&) const = default;

    const std::string& Name() const;
    /// In logical pixels.
    Vec2 Size() const;
    /// In world units.
    Vec2 WorldSize() const { return Size() / kPixelsPerUnit; }
    /// The point that lies on the node, in fractions of the size from the bottom left.
    Vec2 Pivot() const;
    Border Borders() const;

    /// Throws when null.
    const Picture& Source() const;

private:
    const Picture* picture = nullptr;
};

}  // namespace engine
