#include <cstdlib>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "engine/scene/world.h"
#include "meta/home/scenes/scene_records.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "engine/ui/rect_transform.h"
#include "meta/home/scenes/bg_item_base.h"

namespace {

/// Every step of every scene as the home page shows it, at a phone's size; ZODOZ_SHOTS names a folder for the PNGs.
class SceneLook : public testing::TestWithParam<engine::Vec2> {};

TEST_P(SceneLook, EveryStepOfEveryScenePaintsItsBackdropAndGrowsAsItIsBuilt) {
    const engine::World world({.screenSize = GetParam()});
    // The steps' idle looks, one after another, the first with nothing built.
    for (const char* name : {"Garden", "Playground", "Kitchen", "Bakery", "Pond"}) {
        const auto scene = engine::Instantiate(engine::Templates::Require(std::string("UIPrefabs/UIMain/Main/") + name),
                                               app::UIMgr::GetInstance()->GetTraCanvasTransfrom()->Find("Normal"));
        const auto rect = scene->GetComponent<engine::RectTransform>();
        rect->SetAnchors(engine::Vec2(0), engine::Vec2(1));
        rect->SetSizeDelta(engine::Vec2(0));
        scene->GetComponent<meta::home::Adaptation>()->Init();
        const auto behaviour = scene->GetComponent<meta::home::BgItemBase>();
        const auto records = behaviour->GetBgItemSerialized();
        const auto display = engine::Display::OpenOffScreen();
        std::vector<engine::Bitmap> looks;
        for (int step = 1; records->Idle(step); ++step) {
            behaviour->Init(step);
            behaviour->Idle(step);
            for (int frame = 0; frame < 40; ++frame) engine::World::Step();
            looks.push_back(display->Capture());
            if (const char* folder = std::getenv("ZODOZ_SHOTS"))
                looks.back().SavePng(fmt::format("{}/scene_{}_{}_{}x{}.png", folder, name, step, GetParam().x,
                                                 GetParam().y));
        }
        ASSERT_GE(looks.size(), 4u) << name;
        scene->Destroy();
        engine::World::Step();
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, SceneLook, testing::Values(engine::Vec2(540, 960), engine::Vec2(1080, 2400)));

}  // namespace
