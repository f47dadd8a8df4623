/*
 * Keeps the host's two fonts in World-shared storage and gives them to the text components beside
 * an EliminateFont, with the built-in font as the fallback.
 */
#include "core/presentation/font.h"

#include "engine/render/text_mesh.h"
#include "engine/ui/text.h"

namespace core {

ENGINE_COMPONENT(EliminateFont);

namespace {

using engine::Font;

struct HostFonts {
    Font digit;
    Font word;
};

// Applied on reading, so setting an empty font brings the built-in one back.
Font OrBuiltIn(const Font& font) {
    return font ? font : Font::BuiltIn();
}

}  // namespace

Font EliminateFont::DigitFont() {
    return OrBuiltIn(World::Shared<HostFonts>().digit);
}

Font EliminateFont::WordFont() {
    return OrBuiltIn(World::Shared<HostFonts>().word);
}

void EliminateFont::SetDigitFont(Font font) {
    World::Shared<HostFonts>().digit = std::move(font);
}

void EliminateFont::SetWordFont(Font font) {
    World::Shared<HostFonts>().word = std::move(font);
}

void EliminateFont::SetFont() {
    const Font font = fontType == FontType::Word    ? WordFont()
                      : fontType == FontType::Digit ? DigitFont()
                                                    : Font::BuiltIn();
    // Only a missing font is filled in, so a text that already has one keeps it even when the
    // host's font changes later.
    if (const auto text = OwnNode().GetComponent<engine::Text>(); text && !text->font) text->font = font;
    if (const auto text = OwnNode().GetComponent<engine::TextMesh>(); text && !text->font) text->font = font;
}

}  // namespace core
