#pragma once

#include <memory>
#include <string_view>

#include "engine/assets/picture.h"

using PangoFont = struct _PangoFont;
using PangoLayout = struct _PangoLayout;

/// Pictures that come out of fonts.
namespace engine::glyphs {

using Layout = std::unique_ptr<PangoLayout, void (*)(void*)>;

/// An unhinted layout of `text`, so that it has the same shape at any resolution. `size` is in logical pixels.
Layout NewLayout(std::string_view text, std::string_view families, float size);

/// One glyph in white, grown by `growth` logical pixels on every side, with its pivot on the pen. Null when it has no
/// ink.
Sprite Glyph(PangoFont* font, unsigned index, float growth);

/// Whether the font's glyphs bring their own colours.
bool IsColored(PangoFont* font);

/// An emoji in a box of 64 x 64.
std::unique_ptr<Picture> NewEmoji(std::string_view characters);

}  // namespace engine::glyphs
