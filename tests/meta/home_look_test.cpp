/*
 * Opens the home screens in a test world for a pair of phone size and language, then measures
 * where the laid-out texts end up. The templates in kLookHosts stand in for the main form: a test
 * registers one of them as MainUIForm, shows it and lets some frames pass before it looks at
 * rectangles. The first test goes through a table of pictures, with a fresh world for each, and
 * also compares the renderers. The second turns on the icons of the side columns and looks for
 * words that cross a neighbour's button. Both keep their data in a temporary folder, which is
 * removed once the world that used it is closed.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/language/language_mgr.h"
#include "app/ui/head_item.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_ui_form.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "engine/render/display.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"
#include "home_host.h"
#include "meta/home/guide_mrg.h"
#include "meta/home/level_map.h"
#include "meta/home/scenes/bg_item_base.h"
#include "meta/home/settings_ui_form.h"
#include "support/renderers.h"

namespace {

/// Stand-ins for the screens that the guides point at, with controls of the names that the guides look for.
constexpr std::string_view kLookHosts = R"(
LookSettings:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    page: {extends: _settings_page}
LookMain:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    backdrop: {extends: _form_picture, with: {sprite: ui/form/backdrop, size: [0, 0]}, RectTransform: {anchor: [0, 0, 1, 1]}}
    levelBtn: {extends: _form_button, with: {width: 330, height: 120, text: Level 4, fontSize: 50}, position: [0, -330]}
    tabs:
      extends: _form_picture
      with: {sprite: ui/form/bar, size: [720, 130], type: Sliced}
      RectTransform: {anchor: [0.5, 0]}
      position: [0, 65]
      children:
        team: {extends: _settings_round, with: {icon: "emoji:👥", fill: orange, size: 110, iconSize: 60}, position: [144, 0]}
LookScene:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    garden: {extends: UIPrefabs/UIMain/Main/Garden}
LookMap:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    list: {RectTransform: {size: [720, 1280]}}
LookHome:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    page: {extends: _home_page}
)";

// One parameter of the suite. The size goes into the world's options and is also the right-hand
// limit in Check; the language picks the texts and becomes part of the picture names.
struct LookCase {
    engine::Vec2 screen;
    app::LanguageType language;
};

/// Each screen of the settings, the guides, the map and a finished scene's gift on a phone of each size, in the languages with the longest
/// lines and in Japanese: every text inside the screen and above its smallest size, and both renderers drawing it
/// alike. ZODOZ_SHOTS names a folder for the PNGs.
class HomeLook : public testing::TestWithParam<LookCase> {
protected:
    // One row of the table. The name does more than label a failure: it chooses the host template
    // and names the saved picture, so renaming a row can change which host it runs on.
    struct Picture {
        const char* name;
        // Runs after the host has been shown for two frames and before the forty frames that
        // precede the measuring. It is empty where the host alone is the picture, or where the
        // test body fills the host itself.
        std::function<void()> open;
    };

    // Measures the width: on a phone 540 wide, a text whose box runs from 20 to 530 passes and one
    // that ends at 545 fails. The failure message carries the text itself, which tells the
    // languages apart.
    void Check(const engine::Node& root) {
        for (const auto& text : root.GetComponentsInChildren<engine::Text>()) {
            if (text->text->empty()) continue;
            const engine::Rect box = engine::Pointer::ScreenRect(*text->GetNode());
            EXPECT_GE(box.min.x, 0) << text->text.Get();
            EXPECT_LE(box.max.x, GetParam().screen.x) << text->text.Get();
            // The comparison is strict, because a text that has shrunk right down to its minimum
            // may have needed to go further. With a minimum of 20, a used size of 21 passes and 20
            // fails.
            if (text->bestFit) {
                EXPECT_GT(text->UsedFontSize(), text->minFontSize) << text->text.Get();
            }
        }
    }

    /// The game's folders, texts, screen and look hosts for this case's phone and language, and `services` made and
    /// started in order, as a world that the caller holds is opened.
    void Prepare(const std::filesystem::path& folder, std::initializer_list<const char*> services) const {
        // The folder is set before DataMgr::Init, so that the data manager starts on this test's
        // own folder.
        app::Settings().dataFolder = folder;
        app::DataMgr::Init();
        app::LanguageMgr::GetInstance().InitDicLauguageCache(GetParam().language);
        // The result is dropped on purpose: the call is here to have the instance exist from now
        // on, made while the world with this case's screen size is open.
        app::PlexiScreen::GetInstance();
        engine::Templates::Define(kLookHosts, "look_hosts.yaml");
        // Two loops, not one: each listed service exists before the first Init runs, so an Init
        // can look up a service that stands later in the list. The Init calls then follow the
        // order of the list, which the caller chooses.
        for (const char* name : services) app::ServiceCatalogue::Create(name);
        for (const char* name : services) app::ServiceCatalogue::Run(std::string(name) + ".Init");
    }
};

// Each picture goes the same way: world, services, host, the picture's own opening, forty frames,
// then the measuring, the comparison of the renderers and, on request, a PNG.
TEST_P(HomeLook, EveryScreenFitsThePhoneAndItsTexts) {
    const Picture pictures[] = {
        {"settings", [] {}},
        {"language", [] { app::UIMgr::GetInstance()->ShowForm("LanguageUIForm"); }},
        {"privacy", [] { app::UIMgr::GetInstance()->ShowForm("PrivacyPolicyUIForm"); }},
        {"guide1", [] { app::GetService<meta::home::GuideMrg>()->StartGuide(1, 1); }},
        {"guide9", [] { app::GetService<meta::home::GuideMrg>()->StartGuide(9, 9); }},
        {"guide10", [] { app::GetService<meta::home::GuideMrg>()->StartGuide(10, 10); }},
        {"map", [] {}},
        // The finished garden stays in sight under its gift.
        {"scene_reward",
         [] {
             // At this moment the host is still the top form, so the garden is found under it. The
             // lookup has to come before the gift is shown, which puts another form on top.
             const auto garden = app::UIMgr::GetInstance()->CurrentShowUIFormsTop()->GetNode()->Find("garden");
             garden->GetComponent<meta::home::Adaptation>()->Init();
             const auto scene = garden->GetComponent<meta::home::BgItemBase>();
             scene->Init(4);
             scene->Idle(4);
             // Shown last, so that the gift is the top form when the test body asks for it, and
             // its texts are the ones measured over the garden.
             app::UIMgr::GetInstance()->ShowUIForms<app::SceneRewardUIForm>()->Init(191, nullptr, "");
         }},
    };
    // The process id keeps two test processes that run at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("zodoz-home-look-" + std::to_string(getpid()));
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        std::filesystem::create_directories(folder);
        {
            // Lives in this inner block, so that it is closed before the folder is removed below,
            // and so that no form or service state of one picture reaches the next.
            const engine::World world({.screenSize = GetParam().screen});
            Prepare(folder, {"AllLevelData", "GiftConfigureData", "GuideMrg"});
            const auto manager = app::UIMgr::GetInstance();
            const std::string_view name = picture.name;
            const bool guide = name.starts_with("guide");
            manager->AddFormPath("MainUIForm", name == "map"            ? "LookMap"
                                               : name == "scene_reward" ? "LookScene"
                                               : guide                  ? "LookMain"
                                                                        : "LookSettings");
            // A named local, because its address is handed over; it lives until the end of the
            // block, as long as the forms are in use.
            const auto paths = app::ui_links::FormPaths();
            manager->InitUIFormsPathData(&paths);
            const auto host = manager->ShowForm("MainUIForm");
            ASSERT_TRUE(host);
            home_session::Step(2);
            if (name == "map") {
                const auto list = host->GetNode()->Find("list");
                const auto item = engine::Node::Create("page", list)->AddComponent<meta::home::MapSliderItem>();
                item->Init(0, 9, 3);
                // Three levels won, with one, three and four stars, and the fourth the newest.
                meta::levelflow::LevelMap records;
                for (const auto& [level, stars] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{3, 4}})
                    records[level] = {.Star = stars, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass};
                records[4] = {.Type = meta::levelflow::LevelBtnType::Unlock};
                // The records are stored before the page's Init below, so that they are in place
                // when the levels are set up.
                app::GetService<meta::levelflow::AllLevelData>()->SetLevel(0, records);
                item->Page()->GetComponent<meta::home::MapItem>()->Init(1, 9, 3);
                const auto avatar = app::ui_links::InstantiateTemplate("UIPrefabs/UIMap/MapAvatar", item->Page());
                // A local position, measured from the page that is also the avatar's parent: 120
                // units above the place that the page gives for index 3.
                avatar->SetLocalPosition(item->Page()->GetComponent<meta::home::MapItem>()->GetChildVector(3) +
                                         engine::Vec3(0, 120, 0));
                avatar->Find("head")->GetComponent<app::HeadItem>()->Init(false);
            }
            picture.open();
            // Forty frames give the opening movements and the layout time to come to rest;
            // measuring earlier could catch a form on its way in.
            home_session::Step(40);
            const auto top = manager->CurrentShowUIFormsTop();
            ASSERT_TRUE(top);
            Check(*top->GetNode());
            // Picture, language and size together make the name unique among the cases, so one
            // case does not stand in for another. The PNG below is named alike.
            ExpectRenderersAgree(fmt::format("{}_{}_{}x{}", picture.name, app::NameOf(GetParam().language),
                                             GetParam().screen.x, GetParam().screen.y));
            if (const char* shots = std::getenv("ZODOZ_SHOTS")) {
                const auto display = engine::Display::OpenOffScreen();
                display->Capture().SavePng(fmt::format("{}/{}_{}_{}x{}.png", shots, picture.name,
                                                       app::NameOf(GetParam().language), GetParam().screen.x,
                                                       GetParam().screen.y));
            }
        }
        std::filesystem::remove_all(folder);
    }
}

// Every icon of the home page's side columns at once, as many events as can run together: no label or time of one
// lies over the button of another.
TEST_P(HomeLook, TheSideColumnsIconsKeepTheirWordsOffOneAnother) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("zodoz-home-icons-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        const engine::World world({.screenSize = GetParam().screen});
        Prepare(folder, {"AllLevelData", "LifeServices", "GiftConfigureData"});
        const auto manager = app::UIMgr::GetInstance();
        manager->AddFormPath("MainUIForm", "LookHome");
        const auto paths = app::ui_links::FormPaths();
        manager->InitUIFormsPathData(&paths);
        const auto host = manager->ShowForm("MainUIForm");
        ASSERT_TRUE(host);
        home_session::Step(2);
        for (const char* column : {"page/left/icons", "page/right/icons"}) {
            SCOPED_TRACE(column);
            const auto icons = host->GetNode()->Find(column);
            ASSERT_TRUE(icons);
            // Switches the icons on whatever their events say, which gives the fullest column the
            // page can show. The two frames after it let the column lay itself out anew.
            for (const auto& icon : icons->Children()) icon->SetActive(true);
            home_session::Step(2);
            for (const auto& icon : icons->Children()) {
                for (const auto& text : icon->GetComponentsInChildren<engine::Text>()) {
                    // A count that waits see-through for its icon's next flight is no word on the screen.
                    if (text->text->empty() || text->color->a == 0) continue;
                    const engine::Rect words = engine::Pointer::ScreenRect(*text->GetNode());
                    for (const auto& other : icons->Children()) {
                        // An icon's words may lie over its own button. The comparison stays within
                        // one column, since the other icons come from the same parent.
                        if (other == icon) continue;
                        for (const auto& button : other->GetComponentsInChildren<engine::Button>()) {
                            const engine::Rect box = engine::Pointer::ScreenRect(*button->GetNode());
                            // Two boxes are apart as soon as one axis separates them. Words from x
                            // 10 to 90 beside a button from 90 to 150 count as apart, as touching
                            // edges are allowed; if the button began at 85, the heights would have
                            // to differ.
                            const bool apart = words.max.x <= box.min.x || box.max.x <= words.min.x ||
                                               words.max.y <= box.min.y || box.max.y <= words.min.y;
                            EXPECT_TRUE(apart)
                                << icon->Name() << "'s \"" << text->text.Get() << "\" lies over " << other->Name();
                        }
                    }
                }
            }
        }
    }
    std::filesystem::remove_all(folder);
}

// Two sizes with four languages make eight cases, and both tests run for each. The sizes differ in
// shape as well as in scale: 540 by 960 is 9:16, 1080 by 2400 is 9:20.
INSTANTIATE_TEST_SUITE_P(
    Phones, HomeLook,
    testing::Values(LookCase{{540, 960}, app::LanguageType::EN}, LookCase{{540, 960}, app::LanguageType::DE},
                    LookCase{{540, 960}, app::LanguageType::RU}, LookCase{{540, 960}, app::LanguageType::JP},
                    LookCase{{1080, 2400}, app::LanguageType::EN}, LookCase{{1080, 2400}, app::LanguageType::DE},
                    LookCase{{1080, 2400}, app::LanguageType::RU}, LookCase{{1080, 2400}, app::LanguageType::JP}));

}  // namespace
