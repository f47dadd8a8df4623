#pragma once

#include <cstdlib>
#include <string_view>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/core/language/language_mgr.h"
#include "app/core/language/lauguage.h"
#include "app/ui/base_ui_form.h"
#include "engine/render/display.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"
#include "support/renderers.h"

/// A phone of one size showing the game in one language, as the look tests go through them.
struct LookCase {
    engine::Vec2 screen;
    app::LanguageType language;
};

/// The phones and languages that the look tests try: both sizes, with the languages of the longest lines and
/// Japanese.
inline auto LookCases() {
    return testing::Values(LookCase{{540, 960}, app::LanguageType::EN}, LookCase{{540, 960}, app::LanguageType::DE},
                           LookCase{{540, 960}, app::LanguageType::RU}, LookCase{{540, 960}, app::LanguageType::JP},
                           LookCase{{1080, 2400}, app::LanguageType::EN}, LookCase{{1080, 2400}, app::LanguageType::DE},
                           LookCase{{1080, 2400}, app::LanguageType::RU}, LookCase{{1080, 2400}, app::LanguageType::JP});
}

/// Both renderers draw the screen alike. When ZODOZ_SHOTS names a folder, the frame is saved there as a PNG named after
/// the picture and the case.
inline void ExpectLookAgrees(const LookCase& look, std::string_view picture) {
    const std::string name =
        fmt::format("{}_{}_{}x{}", picture, app::NameOf(look.language), look.screen.x, look.screen.y);
    ExpectRenderersAgree(name);
    if (const char* folder = std::getenv("ZODOZ_SHOTS")) {
        const auto display = engine::Display::OpenOffScreen();
        display->Capture().SavePng(fmt::format("{}/{}.png", folder, name));
    }
}

/// Every text of the form stays on the screen and fits its box above the smallest size, every label has its text, and
/// both renderers draw the screen alike, as `ExpectLookAgrees` checks.
inline void ExpectFormFits(const app::BaseUIForm& form, const LookCase& look, std::string_view picture) {
    for (const auto& text : form.GetNode()->GetComponentsInChildren<engine::Text>()) {
        if (text->text->empty()) continue;
        const engine::Rect box = engine::Pointer::ScreenRect(*text->GetNode());
        EXPECT_GT(box.min.x, 0) << text->text.Get();
        EXPECT_LT(box.max.x, look.screen.x) << text->text.Get();
        if (text->bestFit) {
            EXPECT_GT(text->UsedFontSize(), text->minFontSize) << text->text.Get();
        }
    }
    for (const auto& label : form.GetNode()->GetComponentsInChildren<app::Lauguage>()) {
        const auto text = label->GetNode()->GetComponent<engine::Text>();
        if (text && label->LauguageID() != 0) {
            EXPECT_NE(text->text, "") << "no text for id " << label->LauguageID();
        }
    }
    ExpectLookAgrees(look, picture);
}
