#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "form_session.h"
#include "support/renderers.h"

namespace {

/// Brightness of a pixel, 0 to 765.
int Brightness(const engine::Bitmap& frame, engine::Vec2 at) {
    const glm::ivec4 pixel = frame.At(static_cast<int>(at.x), static_cast<int>(at.y));
    return pixel.r + pixel.g + pixel.b;
}

/// Draws a popup over a screen as a phone of that size would, where both renderers must draw each alike, and keeps the
/// pictures when ZODOZ_SHOTS names a folder.
class FormLook : public testing::TestWithParam<engine::Vec2> {};

TEST_P(FormLook, APopupDarkensTheScreenBehindItAndShowsItsPanel) {
    const std::string size = fmt::format("{}x{}", GetParam().x, GetParam().y);
    const engine::World world({.screenSize = GetParam()});
    engine::Templates::Define(kSessionForms, "session_forms.yaml");
    const auto manager = app::UIMgr::GetInstance();
    for (const char* name : {"HomeForm", "GiftForm"}) manager->AddFormPath(name, name);
    ASSERT_TRUE(manager->ShowUIForms<HomeForm>());
    engine::World::Step();
    const engine::Vec2 corner{GetParam().x * 0.05f, GetParam().y * 0.3f};
    ExpectRenderersAgree("screen_" + size);
    const engine::Bitmap screen = engine::Display::OpenOffScreen()->Capture();
    const int bare = Brightness(screen, corner);

    const auto gift = manager->ShowUIForms<GiftForm>();
    for (int frame = 0; frame < 30; ++frame) engine::World::Step();
    ExpectRenderersAgree("popup_" + size);
    const engine::Bitmap frame = engine::Display::OpenOffScreen()->Capture();
    EXPECT_LT(Brightness(frame, corner), bare / 4);  // the mask lets an eighth of the screen through
    const engine::Rect panel = engine::Pointer::ScreenRect(*gift->GetNode()->Find("window/panel"));
    EXPECT_GT(Brightness(frame, {panel.min.x + panel.Size().x * 0.12f, panel.Center().y}), 650);  // cream
    EXPECT_GT(panel.min.x, 0);
    EXPECT_LT(panel.max.x, GetParam().x);

    if (const char* folder = std::getenv("ZODOZ_SHOTS")) {
        screen.SavePng(fmt::format("{}/screen_{}.png", folder, size));
        frame.SavePng(fmt::format("{}/popup_{}.png", folder, size));
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, FormLook, testing::Values(engine::Vec2(540, 960), engine::Vec2(1080, 2400)));

}  // namespace
