// The booster popup as a phone shows it, drawn alike by both renderers and kept as pictures when ZODOZ_SHOTS names a
// folder.

#include <cstdlib>

#include <gtest/gtest.h>

#include "app/app_session.h"
#include "app/core/boot/service_catalogue.h"
#include "app/ui/ui_mgr.h"
#include "engine/render/display.h"
#include "engine/ui/pointer.h"
#include "meta/levelflow/screens/level_arrow_ui_form.h"
#include "support/renderers.h"

namespace {

// One case of the suite. The name and the screen size together make the name of the picture, so no
// two cases may share both.
struct PopupLook {
    engine::Vec2 screen;
    const char* name;
    /// Opens the popup in one of its three ways.
    void (*open)(meta::levelflow::LevelArrowUIForm&);
};

class BoosterPopupLook : public testing::TestWithParam<PopupLook> {};

TEST_P(BoosterPopupLook, TheBoosterSitsOnItsCushionAboveItsPriceInsideTheScreen) {
    // The world gets the size of the screen at its making, before the popup is laid out.
    const engine::World world({.screenSize = GetParam().screen});
    // These boot steps have to come before the popup is asked for, since the manager finds forms
    // by the path data.
    for (const char* step : {"LanguageMgr.InitDicLauguageCache", "UIMgr.InitUIFormsPathData"})
        app::ServiceCatalogue::Run(step);
    const auto popup = app::UIMgr::GetInstance()->ShowUIForms<meta::levelflow::LevelArrowUIForm>();
    ASSERT_TRUE(popup);
    GetParam().open(*popup);
    // The popup gets forty frames before it is measured and drawn.
    for (int frame = 0; frame < 40; ++frame) engine::World::Step();

    const engine::Rect panel = engine::Pointer::ScreenRect(*popup->GetNode()->Find("window/panel"));
    EXPECT_GT(panel.min.x, 0);
    EXPECT_LT(panel.max.x, GetParam().screen.x);
    const engine::Rect item = engine::Pointer::ScreenRect(*popup->GetNode()->Find("window/content/item"));
    const engine::Rect info = engine::Pointer::ScreenRect(*popup->GetNode()->Find("window/content/info"));
    // Screen y grows upwards, so the item's lower edge must lie above the upper edge of the info.
    EXPECT_GT(item.min.y, info.max.y) << "the picture stands above its description";

    const std::string name =
        fmt::format("booster_popup_{}_{}x{}", GetParam().name, GetParam().screen.x, GetParam().screen.y);
    ExpectRenderersAgree(name);
    // Without the variable no picture is written and the checks above still count.
    if (const char* folder = std::getenv("ZODOZ_SHOTS"))
        engine::Display::OpenOffScreen()->Capture().SavePng(fmt::format("{}/{}.png", folder, name));
}

// These three are plain functions because the open field is a bare function pointer, which a
// capturing lambda could not fill. Each picks its way of opening by the arguments it gives to
// Init.
void InLevelHammer(meta::levelflow::LevelArrowUIForm& popup) { popup.Init(52, core::PropType::Hammer); }
void PreLevelMissiles(meta::levelflow::LevelArrowUIForm& popup) { popup.Init(15, app::GameDataEnum::PLANES); }
void GuideGift(meta::levelflow::LevelArrowUIForm& popup) { popup.Init(app::GameDataEnum::DICE, 904, [] {}); }

INSTANTIATE_TEST_SUITE_P(Phones, BoosterPopupLook,
                         testing::Values(PopupLook{{540, 960}, "hammer", InLevelHammer},
                                         PopupLook{{1080, 2400}, "hammer", InLevelHammer},
                                         PopupLook{{540, 960}, "missiles", PreLevelMissiles},
                                         PopupLook{{1080, 2400}, "gift", GuideGift}));

}  // namespace
