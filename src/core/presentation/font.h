#pragma once

#include "core/prelude.h"
#include "engine/assets/font.h"

namespace core {

/// Gives the text beside it one of the host's fonts, unless it has a font of its own.
class EliminateFont : public Component {
public:
    enum class FontType { None, Digit, Word };

    // The built-in font until the host sets them.
    static engine::Font DigitFont();
    static engine::Font WordFont();
    static void SetDigitFont(engine::Font font);
    static void SetWordFont(engine::Font font);

    void SetFont();

    void Fields(auto& field) { field("fontType", fontType); }

private:
    void OnFirstFrame() override { SetFont(); }

    FontType fontType = FontType::None;
};

ENGINE_ENUM_NAMES(EliminateFont::FontType, "None", "Digit", "Word");

}  // namespace core
