#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "form_session.h"

namespace {

/// Brightness of a pixel, 0 to 765.
int Brightness(const engine::Bitmap& frame, engine::Vec2 at) {
    const glm::ivec4 pixel = frame.At(static_cast<int>(at.x), static_cast<int>(at.y));
    return pixel.r + pixel.g + pixel.b;
}

/// Draws a popup over a screen as a phone of that size would, and keeps the picture when ZODOZ_SHOTS names a folder.
class FormLook : public testing::TestWithParam<engine::Vec2> {};

TEST_P(FormLook, APopupDarkensTheScreenBehindItAndShowsItsPanel) {
    const engine::World world({.screenSize = GetParam()});
    engine::Templates::Define(kSessionForms, "session_forms.yaml");
    const auto manager = app::UIMgr::GetInstance();
    for (const char* name : {"HomeForm", "GiftForm"}) manager->AddFormPath(name, name);
    ASSERT_TRUE(manager->ShowUIForms<HomeForm>());
    engine::World::Step();
    const auto display = engine::Display::OpenOffScreen();
    const engine::Vec2 corner{GetParam().x * 0.05f, GetParam().y * 0.3f};
    const engine::Bitmap screen = display->Capture();
    const int bare = Brightness(screen, corner);

    const auto gift = manager->ShowUIForms<GiftForm>();
    for (int frame = 0; frame < 30; ++frame) engine::World::Step();
    const engine::Bitmap frame = display->Capture();
    EXPECT_LT(Brightness(frame, corner), bare / 4);  // the mask lets an eighth of the screen through
    const engine::Rect panel = engine::Pointer::ScreenRect(*gift->GetNode()->Find("window/panel"));
    EXPECT_GT(Brightness(frame, {panel.min.x + panel.Size().x * 0.12f, panel.Center().y}), 650);  // cream
    EXPECT_GT(panel.min.x, 0);
    EXPECT_LT(panel.max.x, GetParam().x);

    if (const char* folder = std::getenv("ZODOZ_SHOTS")) {
        screen.SavePng(fmt::format("{}/screen_{}x{}.png", folder, GetParam().x, GetParam().y));
        frame.SavePng(fmt::format("{}/popup_{}x{}.png", folder, GetParam().x, GetParam().y));
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, FormLook, testing::Values(engine::Vec2(540, 960), engine::Vec2(1080, 2400)));

}  // namespace
