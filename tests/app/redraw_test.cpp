#include <gtest/gtest.h>

#include "app/ui/screen_cover.h"
#include "engine/render/display.h"
#include "form_session.h"

SESSION_FORM(CoverForm);
ENGINE_COMPONENT(CoverForm);

namespace {

/// A popup whose opaque picture fills the screen, as a screen of its own opens over the home form.
constexpr std::string_view kCoverForm = R"(
CoverForm:
  extends: _ui_form
  CoverForm: {uiType: {UIForms_Type: PopUp, UIForm_LucencyType: Translucence, UIForm_NormalAnimation: None}}
  children:
    backdrop:
      RectTransform: {anchor: [0, 0, 1, 1]}
      Image: {color: "#7a36c9"}
      ScreenCover: {}
    badge: {extends: _form_picture, with: {sprite: ui/form/coin, size: [120, 120]}, position: [0, 200]}
)";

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

// The home form beneath keeps moving while the screen lies over it: nothing of it shows, so the covered frames are
// still, and every frame, the opening's bounce (which shows the home at the edges) and the return included, is what
// drawing it whole gives.
TEST(FormRedraw, AFormThatCoversTheScreenLeavesTheMovingFormBeneathUndrawn) {
    const engine::World world({.screenSize = {360, 640}});
    engine::Templates::Define(kSessionForms, "session_forms.yaml");
    engine::Templates::Define(kCoverForm, "cover_form.yaml");
    const auto manager = app::UIMgr::GetInstance();
    for (const char* name : {"HomeForm", "CoverForm"}) manager->AddFormPath(name, name);
    const auto home = manager->ShowUIForms<HomeForm>();
    ASSERT_TRUE(home);
    const engine::Ref<engine::Node> coins = home->GetNode()->Find("coins");
    ASSERT_TRUE(coins);
    const auto display = engine::Display::OpenOffScreen();

    int frame = 0;
    const auto play = [&](int frames) {
        int still = 0;
        for (const int last = frame + frames; frame < last; ++frame) {
            coins->SetLocalAngle(static_cast<float>(frame % 40));
            engine::World::Step([&] {
                still += !display->Draw();
                EXPECT_TRUE(display->Shown().bytes == display->Capture().bytes) << "frame " << frame << " differs";
            });
        }
        return still;
    };
    EXPECT_EQ(play(10), 0);
    const auto cover = manager->ShowUIForms<CoverForm>();
    ASSERT_TRUE(cover);
    EXPECT_LT(play(30), 30);
    EXPECT_EQ(play(30), 30);
    const auto covered = display->Capture().bytes;
    cover->CloseUIForm(nullptr);
    EXPECT_EQ(play(20), 0);
    EXPECT_FALSE(display->Capture().bytes == covered);
    // The home form is left as it was found, without a fade of its own that its tweens would reach.
    EXPECT_FALSE(home->GetNode()->GetComponent<engine::CanvasGroup>());
}

}  // namespace
