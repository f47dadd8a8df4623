#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "form_session.h"

namespace {

// A popup opens over the home form, fading the mask in, and closes again, on a display that draws each frame only
// where it changed: every frame must be what drawing it whole gives, and a still one is not drawn at all.
TEST(FormRedraw, APopupThatOpensAndClosesLooksAsIfEachFrameWereDrawnWhole) {
    const engine::World world({.screenSize = {360, 640}});
    engine::Templates::Define(kSessionForms, "session_forms.yaml");
    const auto manager = app::UIMgr::GetInstance();
    for (const char* name : {"HomeForm", "GiftForm"}) manager->AddFormPath(name, name);
    ASSERT_TRUE(manager->ShowUIForms<HomeForm>());
    const auto display = engine::Display::OpenOffScreen();

    int frame = 0;
    int still = 0;
    const auto play = [&](int frames) {
        for (const int last = frame + frames; frame < last; ++frame) {
            engine::World::Step([&] {
                still += !display->Draw();
                EXPECT_TRUE(display->Shown().bytes == display->Capture().bytes) << "frame " << frame << " differs";
            });
        }
    };
    play(10);
    const auto gift = manager->ShowUIForms<GiftForm>();
    play(40);
    gift->CloseUIForm(nullptr);
    play(40);
    EXPECT_GT(still, 0);
}

}  // namespace
