#include <cstdlib>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/animation/skeleton.h"
#include "engine/render/display.h"
#include "engine/scene/world.h"
#include "meta/home/scenes/scene_records.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "meta/home/scenes/bg_item_tap.h"
#include "engine/ui/pointer.h"
#include "support/renderers.h"

namespace {

constexpr std::string_view kIcon = R"(
SceneIcon: {extends: _scene_progress_icon, RectTransform: {anchor: [0, 0]}, position: [90, 90]}
)";
constexpr int kFilmFrames = 24;
constexpr float kFilmStep = 0.25f;

void Play(float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) engine::World::Step();
}

/// How many pixels two pictures of the same size differ in.
int Differing(const engine::Bitmap& a, const engine::Bitmap& b) {
    int differing = 0;
    for (int y = 0; y < a.height; y += 4)
        for (int x = 0; x < a.width; x += 4) differing += a.At(x, y) != b.At(x, y);
    return differing;
}

/// The size at which both renderers draw every step of a scene alike. A frame of the larger phone takes seconds to
/// draw with each renderer in the sanitized build, and a scene has many steps: there, each step is drawn once.
constexpr engine::Vec2 kComparedSize{540, 960};

/// The frame of the current world, drawn by both renderers, which must draw it alike: the CPU renderer's.
engine::Bitmap DrawnAlike(const std::string& name) {
    const engine::Bitmap gl = engine::Display::OpenOffScreen(engine::RendererKind::Gl)->Capture();
    engine::Bitmap cpu = engine::Display::OpenOffScreen(engine::RendererKind::Cpu)->Capture();
    ExpectFramesAgree(name, gl, cpu);
    return cpu;
}

/// Every step of every scene as the home page shows it, at a phone's size; ZODOZ_SHOTS names a folder for the PNGs,
/// and of the film of each step's build as well.
class SceneLook : public testing::TestWithParam<engine::Vec2> {};

TEST_P(SceneLook, EveryStepOfEveryScenePaintsItsBackdropAndGrowsAsItIsBuilt) {
    const engine::Vec2 size = GetParam();
    const engine::World world({.screenSize = size});
    engine::Templates::Define(kIcon, "scene_icon.yaml");
    const auto icon = engine::Instantiate(engine::Templates::Require("SceneIcon"),
                                          app::UIMgr::GetInstance()->GetTraCanvasTransfrom()->Find("Fixed"));
    // The steps' idle looks, one after another, the first with nothing built.
    const std::pair<const char*, const char*> scenes[] = {
        {"Garden", "garden"}, {"Playground", "playground"}, {"Kitchen", "kitchen"}, {"Bakery", "bakery"}, {"Pond", "pond"}};
    for (const auto& [name, animation] : scenes) {
        const auto scene = engine::Instantiate(engine::Templates::Require(std::string("UIPrefabs/UIMain/Main/") + name),
                                               app::UIMgr::GetInstance()->GetTraCanvasTransfrom()->Find("Normal"));
        const auto rect = scene->GetComponent<engine::RectTransform>();
        rect->SetAnchors(engine::Vec2(0), engine::Vec2(1));
        rect->SetSizeDelta(engine::Vec2(0));
        scene->GetComponent<meta::home::Adaptation>()->Init();
        const auto behaviour = scene->GetComponent<meta::home::BgItemBase>();
        const auto records = behaviour->GetBgItemSerialized();
        const char* folder = std::getenv("ZODOZ_SHOTS");
        const auto picture = [&](const std::string& what) {
            return fmt::format("scene_{}_{}_{}x{}", name, what, size.x, size.y);
        };
        // At the compared size each frame is drawn by both renderers; at the others one display draws them all.
        const std::unique_ptr<engine::Display> display =
            size == kComparedSize ? nullptr : engine::Display::OpenOffScreen();
        const auto draw = [&](const std::string& what) {
            return display ? display->Capture() : DrawnAlike(picture(what));
        };
        const auto keep = [&](const engine::Bitmap& frame, const std::string& what) {
            if (folder) frame.SavePng(fmt::format("{}/{}.png", folder, picture(what)));
        };
        std::vector<engine::Bitmap> looks;
        for (int step = 1; records->Idle(step); ++step) {
            behaviour->Init(step);
            behaviour->Idle(step);
            Play(0.7);
            looks.push_back(draw(std::to_string(step)));
            keep(looks.back(), std::to_string(step));
            if (!records->Scene(step)) continue;
            // The build of the step, as a film: taps go to the middle of a tap area as fast as stages take them.
            int built = 0;
            behaviour->Scene(animation, step, icon, [&] { ++built; });
            const auto tap = scene->GetComponent<meta::home::BgItemBaseItem2>();
            const auto* record = dynamic_cast<const meta::home::SceneDateItem2*>(records->Scene(step));
            for (int shot = 0; shot < kFilmFrames && built == 0; ++shot) {
                if (tap && record && record->clickRange)
                    tap->TapAt(engine::Pointer::ScreenRect(*record->clickRange).Center());
                Play(kFilmStep);
                if (folder) {
                    const std::string what = fmt::format("{}_build{}", step, shot);
                    keep(draw(what), what);
                }
            }
            EXPECT_EQ(built, 1) << name << " step " << step;
        }
        ASSERT_GE(looks.size(), 4u) << name;
        // Each step adds something to the picture.
        for (std::size_t step = 1; step < looks.size(); ++step) EXPECT_NE(Differing(looks[step - 1], looks[step]), 0) << name << " step " << step;
        scene->Destroy();
        engine::World::Step();
    }
}

/// What a piece of a scene draws beyond the mark of its site, of those graphics below `piece` that are switched on.
int DrawnBeyondItsSite(const engine::Node& piece) {
    int drawn = 0;
    for (const auto& graphic : piece.GetComponentsInChildren<engine::Graphic>()) {
        bool site = false;
        for (auto node = graphic->GetNode(); node && node.Get() != &piece; node = node->Parent())
            site = site || node->Name() == "plot" || node->Name() == "mark";
        drawn += !site && graphic->color->a > 0 && graphic->GetNode()->WorldScale().x != 0;
    }
    return drawn;
}

// A scene's pieces: the children of its picture whose skeleton grows a body with a glow; props have no glow.
std::vector<engine::Ref<engine::Node>> PiecesOf(const engine::Node& art) {
    std::vector<engine::Ref<engine::Node>> pieces;
    for (const auto& child : art.Children())
        if (child->Find("body") && child->Find("glow") && child->GetComponent<engine::Skeleton>())
            pieces.emplace_back(child.get());
    return pieces;
}

TEST(SceneLayout, APieceShowsOnlyItsSiteUntilBuiltAndStandsAboveTheBuildingBar) {
    const engine::World world({.screenSize = {720, 1280}});
    // The top of the home page's building bar on a 9:16 phone, in the scene's picture.
    constexpr float kBarTop = -165;
    for (const char* name : {"Garden", "Playground", "Kitchen", "Bakery", "Pond"}) {
        const auto scene = engine::Instantiate(engine::Templates::Require(std::string("UIPrefabs/UIMain/Main/") + name),
                                               app::UIMgr::GetInstance()->GetTraCanvasTransfrom()->Find("Normal"));
        const auto behaviour = scene->GetComponent<meta::home::BgItemBase>();
        const engine::Ref<engine::Node> art = scene->Find("art");
        behaviour->Init(1);
        behaviour->Idle(1);
        Play(0.7);
        ASSERT_FALSE(PiecesOf(*art).empty()) << name;
        for (const auto& piece : PiecesOf(*art))
            EXPECT_EQ(DrawnBeyondItsSite(*piece), 0) << name << " " << piece->Name();
        int last = 1;
        while (behaviour->GetBgItemSerialized()->Idle(last + 1)) ++last;
        behaviour->Init(last);
        behaviour->Idle(last);
        Play(0.7);
        for (const auto& piece : PiecesOf(*art)) {
            EXPECT_GT(DrawnBeyondItsSite(*piece), 0) << name << " " << piece->Name();
            EXPECT_GE(piece->LocalPosition().y, kBarTop) << name << " " << piece->Name();
        }
        scene->Destroy();
        engine::World::Step();
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, SceneLook, testing::Values(engine::Vec2(540, 960), engine::Vec2(1080, 2400)));

}  // namespace
