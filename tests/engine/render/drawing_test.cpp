#include <array>
#include <random>

#include <gmock/gmock.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/assets/content.h"
#include "engine/host/device.h"
#include "engine/render/camera.h"
#include "engine/render/cpu/device.h"
#include "engine/render/cpu/pictures.h"
#include "engine/render/display.h"
#include "engine/render/gl/atlas.h"
#include "engine/render/gl/device.h"
#include "engine/render/mesh.h"
#include "engine/render/scene_drawing.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/underlay.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/log_capture.h"
#include "support/world_test.h"

namespace engine {
namespace {

/// A world whose camera sees 7.2 x 12.8 units, so that a unit is a hundred pixels of the design.
class DrawingTest : public WorldTest {
protected:
    DrawingTest() {
        camera = Spawn("subject: {position: [0, 0, -10], Camera: {orthographicSize: 6.4, layers: [Default]}}")
                     ->GetComponent<Camera>();
    }

    Ref<Camera> camera;
};

/// A device as a window's, which lets go of the pictures that it no longer draws, and a target of the window's size.
struct WindowsDevice {
    WindowsDevice() { device.ForgetUnusedPictures(); }

#ifdef __SANITIZE_ADDRESS__
    // Mesa is unloaded without freeing what it sets up for drawing, which is not a leak of ours.
    const __lsan::ScopedDisabler driverCall;
#endif
    gl::Device device;
    const gl::Target target{glm::ivec2{540, 960}};
};

TEST_F(DrawingTest, SortsByLayerOrderDepthAndTreeWithGroupsKeptTogether) {
    // The red of each thing is the place that it should take.
    Spawn(R"(
_at: {params: {n: ~}, MeshRenderer: {quad: true, color: [$(n), 0, 0, 1]}}
_image: {params: {n: ~}, RectTransform: {size: [9, 9]}, Image: {color: [$(n), 0, 0, 1]}}
subject:
  children:
    overlay: {RectTransform: {}, Canvas: {sortingOrder: -99}, children: {a: {extends: _image, with: {n: 12}}}}
    topLayer: {extends: _at, with: {n: 11}, MeshRenderer: {sortingLayer: Effect, sortingOrder: -5}}
    group:
      SortingGroup: {sortingOrder: 1}
      children:
        high: {extends: _at, with: {n: 7}, MeshRenderer: {sortingLayer: UI, sortingOrder: 900}}
        inner: {SortingGroup: {sortingOrder: -1}, children: {a: {extends: _at, with: {n: 5}, MeshRenderer: {sortingOrder: 50}}}}
        low: {extends: _at, with: {n: 6}}
    canvas:
      RectTransform: {}
      Canvas: {worldSpace: true, sortingOrder: 2}
      children:
        lifted: {extends: _image, with: {n: 10}, Canvas: {sortingOrder: 3}}
        parent: {extends: _image, with: {n: 8}, children: {child: {extends: _image, with: {n: 9}}}}
    near: {extends: _at, with: {n: 4}, position: [0, 0, -1]}
    first: {extends: _at, with: {n: 2}}
    second: {extends: _at, with: {n: 3}}
    behind: {extends: _at, with: {n: 1}, MeshRenderer: {sortingOrder: -1}}
    inactive: {extends: _at, with: {n: 0}, active: false}
    unseen: {extends: _at, with: {n: 0}, layer: Elsewhere}
)");
    DrawList list;
    DrawFrame(list);
    std::vector<float> places;
    for (size_t i = 0; i < list.vertices.size(); i += 6) places.push_back(list.vertices[i].color.r);
    EXPECT_THAT(places, testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
}

TEST_F(DrawingTest, CameraMapsBetweenWorldAndScreen) {
    camera->GetNode()->SetPosition({1, 2, -10});
    const Vec3 screen = camera->WorldToScreenPoint({2, 0, 0});
    EXPECT_LT(glm::distance(screen, Vec3(460, 440, 10)), 1e-3f);
    EXPECT_LT(glm::distance(camera->ScreenToWorldPoint(screen), Vec3(2, 0, 0)), 1e-3f);
}

TEST_F(DrawingTest, AnOwnMaterialIsNotSharedWithTheTemplateOrWithCopies) {
    const Ref<Node> original = Spawn("subject: {SpriteRenderer: {material: {_Rate: 1}}}");
    const auto renderer = original->GetComponent<Renderer>();
    renderer->OwnMaterial()->SetFloat("_Rate", 2);
    Instantiate(original)->GetComponent<Renderer>()->OwnMaterial()->SetFloat("_Rate", 3);
    EXPECT_EQ(renderer->OwnMaterial()->GetFloat("_Rate"), 2);
    EXPECT_EQ(Templates::Require("subject")->GetComponent<Renderer>()->SharedMaterial()->GetFloat("_Rate"), 1);
}

/// A display off screen that draws with one renderer.
class DisplayTestBase : public DrawingTest {
protected:
    explicit DisplayTestBase(RendererKind renderer) : renderer(renderer), display(Display::OpenOffScreen(renderer)) {}

    /// Draws `frames` more frames, each after `change` with the frame's number, and asks each to look exactly as a
    /// whole redraw.
    void PlayAsIfWhole(int frames, const std::function<void(int)>& change) {
        for (const int last = played + frames; played < last && !HasFatalFailure(); ++played) {
            change(played);
            display->Draw();
            ASSERT_TRUE(display->Shown().bytes == display->Capture().bytes) << "frame " << played << " differs";
        }
    }

    /// The pixel of the last capture at a point of the world.
    glm::ivec3 At(float x, float y) const {
        const Vec3 screen = camera->WorldToScreenPoint({x, y, 0});
        return frame.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    /// The pixels of a square of the world for which `holds` is true, as a share of all.
    float Share(Vec2 middle, float side, bool (*holds)(glm::ivec3)) const {
        const glm::ivec2 low = camera->WorldToScreenPoint(Vec3(middle - side / 2, 0));
        const glm::ivec2 high = camera->WorldToScreenPoint(Vec3(middle + side / 2, 0));
        int count = 0;
        for (int y = low.y; y < high.y; y++) {
            for (int x = low.x; x < high.x; x++) count += holds(frame.At(x, y));
        }
        return static_cast<float>(count) / ((high.x - low.x) * (high.y - low.y));
    }

    /// Takes the frame, and keeps it as NAME.png in the folder that ZODOZ_TEST_SHOTS names, if any, for people to see.
    void Capture(std::string_view name) {
        frame = display->Capture();
        if (const char* folder = std::getenv("ZODOZ_TEST_SHOTS")) frame.SavePng(fmt::format("{}/{}.png", folder, name));
    }

    const RendererKind renderer;
    std::unique_ptr<Display> display;
    /// The frames that `PlayAsIfWhole` has drawn.
    int played = 0;
    Bitmap frame;
};

/// What both renderers must do alike, asked of each.
class DisplayTest : public DisplayTestBase, public testing::WithParamInterface<RendererKind> {
protected:
    DisplayTest() : DisplayTestBase(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Renderers, DisplayTest, testing::Values(RendererKind::Gl, RendererKind::Cpu),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

/// What the GL renderer does of its own: its draw calls, programs, atlas and pixel copies, with its context current.
class GlDisplayTest : public DisplayTestBase {
protected:
    GlDisplayTest() : DisplayTestBase(RendererKind::Gl) {}
};

/// A device that keeps its frames, as a window's does, of the given renderer: draws each list over the last and
/// returns where it drew.
std::function<std::vector<PixelRect>(const DrawList&)> KeptFrames(RendererKind renderer, glm::ivec2 size) {
    const auto history = std::make_shared<FrameHistory>();
    if (renderer == RendererKind::Gl) {
        const auto device = std::make_shared<gl::Device>();
        const auto target = std::make_shared<gl::Target>(size);
        return [=](const DrawList& list) {
            return device->DrawFrame(list, target->framebuffer, {{0, 0}, size}, 0, history.get()).rects;
        };
    }
    const auto device = std::make_shared<cpu::Device>();
    const auto target = std::make_shared<cpu::Image>(size);
    return [=](const DrawList& list) {
        return device->DrawFrame(list, *target, {{0, 0}, size}, 0, history.get()).rects;
    };
}

/// What a device of the renderer that keeps its frames redraws of the scene's second frame, the first drawn after
/// `change` with 0 and the second after it with 1.
std::vector<PixelRect> RedrawnInPart(RendererKind renderer, const std::function<void(int)>& change) {
    const auto kept = KeptFrames(renderer, {Screen::Width(), Screen::Height()});
    std::vector<PixelRect> rects;
    for (int at = 0; at < 2; at++) {
        change(at);
        DrawList list;
        DrawFrame(list);
        rects = kept(list);
    }
    return rects;
}

constexpr glm::ivec3 kNothing{0, 0, 0};

// The CPU renderer draws each picture from an image of its own and has no calls to save: sharing them is GL's.
TEST_F(GlDisplayTest, SpritesTextAndBlendModesShareOneDrawCall) {
    Spawn(R"(
subject:
  children:
    piece$(i)$(material):
      for: {i: 1..6, material: [additive, masked]}
      SpriteRenderer: {sprite: pieces/match$(i), material: $(material)}
    text: {TextMesh: {text: "99", outlineWidth: 2}}
    plain: {MeshRenderer: {quad: true}}
    emoji: {SpriteRenderer: {sprite: "emoji:🐧"}}
)");
    display->Draw();
    EXPECT_EQ(display->DrawCalls(), 1);
}

TEST_P(DisplayTest, BlendsFadesAndClips) {
    Spawn(R"(
subject:
  children:
    ground: {scale: [4, 1], MeshRenderer: {quad: true, color: "#800000"}}
    added: {position: [-1, 0], MeshRenderer: {quad: true, color: "#00ff0080", material: additive}}
    covering: {position: [1, 0], MeshRenderer: {quad: true, color: "#00ff00"}}
    canvas:
      RectTransform: {}
      Canvas: {}
      CanvasGroup: {alpha: 0.2}
      children:
        window:
          position: [0, 300]
          RectTransform: {size: [100, 100]}
          RectMask: {}
          children: {wide: {RectTransform: {size: [400, 100]}, Image: {}}}
)");
    Step();
    frame = display->Capture();
    EXPECT_EQ(At(-1, 0), glm::ivec3(128, 128, 0));
    EXPECT_EQ(At(1, 0), glm::ivec3(0, 255, 0));
    EXPECT_EQ(At(0.4f, 3), glm::ivec3(51));
    EXPECT_EQ(At(0.6f, 3), kNothing);
}

TEST_P(DisplayTest, ARenderTextureKeepsWhatWasThereWhenItWasRendered) {
    const Ref<Node> scene = Spawn(R"(
subject:
  children:
    hole: {layer: Hole, position: [1, 2], MeshRenderer: {quad: true, material: {}}}
    sheet: {scale: [7.2, 12.8], MeshRenderer: {quad: true, material: masked, color: "#0000ff"}}
)");
    const RenderTexturePtr scratch = RenderTexture::ScreenSized();
    const RenderTexturePtr mask = RenderTexture::ScreenSized();
    camera->RenderTo(*scratch, LayerBit("Hole"));
    mask->CopyFrom(scratch);
    Material::SetGlobalTexture("_GridMaskTexture", mask);
    scene->Find("hole")->SetPosition({-1, -2, 0});
    camera->RenderTo(*scratch, LayerBit("Hole"));

    frame = display->Capture();
    EXPECT_EQ(At(1, 2), glm::ivec3(0, 0, 255));
    EXPECT_EQ(At(-1, -2), kNothing);

    mask->CopyFrom(scratch);
    frame = display->Capture();
    EXPECT_EQ(At(1, 2), kNothing);
    EXPECT_EQ(At(-1, -2), glm::ivec3(0, 0, 255));
}

TEST_P(DisplayTest, EveryKindOfPictureIsSharpOnSmallAndLargeScreens) {
    const Ref<Node> scene = Spawn(R"(
subject:
  children:
    heart: {position: [-2, 4], SpriteRenderer: {sprite: pieces/match1}}
    emoji: {position: [0, 4], SpriteRenderer: {sprite: "emoji:🍏"}}
    sparks: {position: [2, 4], ParticleSystem: {sprites: [pieces/match4], loop: true, rate: 60, speed: 1.5, size: 0.3}}
    text$(y):
      for: [{y: 2, text: Hello}, {y: 1, text: Привет}, {y: 0, text: 你好}]
      position: [0, $(y)]
      TextMesh: {text: $(text), fontSize: 60}
    stencil: {layer: Hole, position: [0, -4], SpriteRenderer: {sprite: pieces/match3}}
    cut: {scale: [7.2, 12.8], MeshRenderer: {quad: true, material: {shader: cut_out}, color: "#00ffff"}}
    canvas:
      RectTransform: {}
      Canvas: {}
      children: {panel: {position: [0, -200], RectTransform: {size: [600, 160]}, Image: {sprite: ui/panel, type: Sliced}}}
)");
    const auto isLit = [](glm::ivec3 pixel) { return pixel != kNothing; };
    const auto isWhite = [](glm::ivec3 pixel) { return pixel.r > 230; };
    const auto isBlur = [](glm::ivec3 pixel) { return pixel.r > 25 && pixel.r <= 230; };

    for (const Vec2 size : {Vec2(540, 960), Vec2(1080, 2400)}) {
        SCOPED_TRACE(size.x);
        Screen::SetSize(size);
        camera->orthographicSize = 3.6f / camera->Aspect();
        Step(30);  // Long enough for the sparks to spread.
        const RenderTexturePtr stencil = RenderTexture::ScreenSized();
        camera->RenderTo(*stencil, LayerBit("Hole"));
        const Ref<Node> cut = scene->Find("cut");
        cut->GetComponent<Renderer>()->OwnMaterial()->SetTexture("_MaskTex", stencil);
        Capture(fmt::format("pictures_{}x{}", size.x, size.y));

        EXPECT_GT(At(-2, 4).r, 2 * At(-2, 4).g);
        EXPECT_GT(At(0, 4).g, At(0, 4).r + 20);
        EXPECT_GT(Share({2, 4}, 2, isLit), 0.005f);
        EXPECT_EQ(At(0, -4), glm::ivec3(0, 255, 255));
        EXPECT_EQ(At(1, -4), kNothing);
        // A stretched panel would have lost its corners.
        EXPECT_TRUE(isLit(At(-2.7f, -1.45f)) && isLit(At(2.7f, -2.5f)));
        for (const float y : {2, 1, 0}) {
            // The blur along a stroke is a pixel or so wide, so its share falls as the resolution rises.
            const float ink = Share({0, y}, 1, isWhite);
            EXPECT_GT(ink, 0.05f);
            EXPECT_LT(Share({0, y}, 1, isBlur) / ink, 400 / size.x);
        }
    }
}

TEST_P(DisplayTest, DrawsAFrameOnlyWhenSomethingChangedAndThenAsIfWhole) {
    const Ref<Node> scene = Spawn(R"(
subject:
  children:
    still: {position: [-2, 0], SpriteRenderer: {sprite: pieces/match1, material: {shader: adjust_color, _MultiRed: 1}}}
    moving: {position: [2, 0], SpriteRenderer: {sprite: pieces/match2}}
)");
    const auto drawsLikeWhole = [&] {
        const bool changed = display->Draw();
        EXPECT_TRUE(display->Shown().bytes == display->Capture().bytes) << "drawn in part, it differs from whole";
        return changed;
    };
    EXPECT_TRUE(drawsLikeWhole());
    EXPECT_FALSE(drawsLikeWhole());
    scene->Find("moving")->SetPosition({2, 1, 0});
    EXPECT_TRUE(drawsLikeWhole());
    scene->Find("still")->GetComponent<Renderer>()->OwnMaterial()->SetFloat("_OffsetRed", 0.5f);
    EXPECT_TRUE(drawsLikeWhole()) << "a material's values are part of the look";
    EXPECT_FALSE(drawsLikeWhole());
    Screen::SetSize({360, 640});
    EXPECT_TRUE(drawsLikeWhole()) << "a resize draws everything again";
}

// What stays the same beneath what moves is kept as drawn, and each redrawn rectangle starts from it: that must look as
// a whole frame does while the top moves, when something beneath starts to move too, when it moves but holds still for
// a frame now and then, and when the order changes.
/// A piece that moves over one drawn with a shader of its own, over a third.
constexpr const char* kMovingOverStill = R"(
subject:
  children:
    ground: {scale: [6, 6, 1], SpriteRenderer: {sprite: pieces/match3, sortingOrder: 0}}
    still:
      position: [-1, 0]
      SpriteRenderer: {sprite: pieces/match1, material: {shader: adjust_color, _MultiRed: 1}, sortingOrder: 1}
    moving: {position: [1, 0], SpriteRenderer: {sprite: pieces/match2, sortingOrder: 2}}
)";

TEST_P(DisplayTest, ARectangleDrawnFromWhatStaysBeneathLooksAsIfWhole) {
    const Ref<Node> scene = Spawn(kMovingOverStill);
    const Ref<Node> still = scene->Find("still");
    const Ref<Node> moving = scene->Find("moving");
    const auto bob = [&](Ref<Node> node) {
        return [node](int at) { node->SetPosition({node->LayoutPosition().x, 0.05f * static_cast<float>(at % 7), 0}); };
    };
    PlayAsIfWhole(40, bob(moving));
    PlayAsIfWhole(5, [&](int at) {
        bob(moving)(at);
        still->GetComponent<Renderer>()->OwnMaterial()->SetFloat("_OffsetRed", 0.1f * static_cast<float>(at % 3));
    });
    PlayAsIfWhole(40, bob(still));
    PlayAsIfWhole(70, [&](int at) {
        bob(moving)(at);
        if (at % 5 != 0) bob(still)(at / 2);
    });
    PlayAsIfWhole(3, [&](int at) { moving->GetComponent<SpriteRenderer>()->sortingOrder = at % 2 == 0 ? -1 : 2; });
    PlayAsIfWhole(35, bob(moving));
}

// Two things move in two places, one low in the drawing order beneath a veil over everything and one on top, so that
// what is kept beneath each place ends at a different depth: each frame must look as a whole one while both move, when
// the low one moves beneath the top one, when the top one wanders out of both places and back, and when a shade
// beneath the top one fades now and then.
TEST_P(DisplayTest, PlacesThatChangeAtDifferentDepthsEachStartFromWhatStaysBeneathThemAndLookAsIfWhole) {
    const Ref<Node> scene = Spawn(R"(
subject:
  children:
    ground: {scale: [6, 6, 1], SpriteRenderer: {sprite: pieces/match3, sortingOrder: 0}}
    pulse: {position: [-2, -3], MeshRenderer: {quad: true, color: [1, 0, 0, 1], sortingOrder: 1}}
    veil: {scale: [7, 12, 1], MeshRenderer: {quad: true, color: [0, 0, 0.5, 0.5], sortingOrder: 2}}
    shade: {position: [1.5, 3], scale: [2, 2, 1], MeshRenderer: {quad: true, color: [0, 0, 0, 0.3], sortingOrder: 3}}
    bear: {position: [1.5, 3], SpriteRenderer: {sprite: pieces/match2, sortingOrder: 4}}
)");
    const Ref<Node> pulse = scene->Find("pulse");
    const Ref<Node> bear = scene->Find("bear");
    const auto glow = [&](int at) {
        pulse->GetComponent<MeshRenderer>()->color = {1, 0.2f * static_cast<float>(at % 4), 0, 1};
    };
    const auto bob = [&](int at) { bear->SetPosition({1.5f, 3 + 0.04f * static_cast<float>(at % 9), 0}); };
    PlayAsIfWhole(70, [&](int at) {
        glow(at);
        bob(at);
    });
    PlayAsIfWhole(40, [&](int at) {
        bob(at);
        pulse->SetPosition({1.5f + 0.03f * static_cast<float>(at % 5), 2.8f, 0});
    });
    PlayAsIfWhole(70, [&](int at) {
        glow(at);
        bear->SetPosition({1.5f - 0.1f * static_cast<float>(at % 35), 3 - 0.15f * static_cast<float>(at % 35), 0});
    });
    PlayAsIfWhole(40, [&](int at) {
        bob(at);
        const float alpha = 0.1f * static_cast<float>(at % 8);
        if (at % 4 == 0) scene->Find("shade")->GetComponent<MeshRenderer>()->color = {0, 0, 0, alpha};
    });
}

// One run of pictures drawn together, a text's letters, changes in two ways: its last letter changes in every frame, so
// that what stays beneath the text is kept up to that letter, and a picture wanders across the other letters to where
// nothing was kept. The letters are drawn over the kept place from the last on and over the rest from the first, in one
// pass over the run; every frame must look as a whole one.
TEST_P(DisplayTest, ARunOfPicturesDrawnOverKeptPlacesAndFreshOnesAtOnceLooksAsIfWhole) {
    const Ref<Node> scene = Spawn(R"(
subject:
  children:
    ground: {scale: [6, 6, 1], SpriteRenderer: {sprite: pieces/match3, sortingOrder: 0}}
    text: {position: [-1.5, 0.5], TextMesh: {text: "8880", fontSize: 120, alignment: MiddleLeft}}
    wandering: {position: [-2, -2], scale: [0.5, 0.5, 1], SpriteRenderer: {sprite: pieces/match2, sortingOrder: 4}}
)");
    auto& text = scene->Find("text")->GetComponent<TextMesh>()->text;
    const Ref<Node> wandering = scene->Find("wandering");
    const auto change = [&](int at) { text = "888" + std::to_string(at % 10); };
    PlayAsIfWhole(40, change);
    PlayAsIfWhole(60, [&](int at) {
        change(at);
        const float step = static_cast<float>(at - 40);
        wandering->SetPosition({-2.2f + 0.06f * step, 0.3f + 0.01f * step, 0});
    });
}

// Two thin bars that cross change in every frame: their rectangles stay apart, as joining them would take in the
// whole square about them, and so overlap where the bars cross. Each frame must look as a whole one, the crossing
// included, while both glow over what stays beneath them and while one slides along the other.
TEST_P(DisplayTest, CrossingPlacesThatChangeLookAsIfWhole) {
    const Ref<Node> scene = Spawn(R"(
subject:
  children:
    ground: {scale: [6, 6, 1], SpriteRenderer: {sprite: pieces/match3, sortingOrder: 0}}
    across: {scale: [5, 0.1, 1], MeshRenderer: {quad: true, color: [1, 0, 0, 0.5], sortingOrder: 1}}
    down: {scale: [0.1, 5, 1], MeshRenderer: {quad: true, color: [0, 1, 0, 0.5], sortingOrder: 2}}
)");
    const Ref<Node> across = scene->Find("across");
    const Ref<Node> down = scene->Find("down");
    const auto glow = [&](int at) {
        const float level = 0.1f * static_cast<float>(at % 6);
        across->GetComponent<MeshRenderer>()->color = {1, level, 0, 0.5f};
        down->GetComponent<MeshRenderer>()->color = {level, 1, 0, 0.5f};
    };
    PlayAsIfWhole(40, glow);
    PlayAsIfWhole(40, [&](int at) {
        glow(at);
        down->SetPosition({-1 + 0.05f * static_cast<float>(at % 40), 0, 0});
    });
}

// On the home screen a fountain, a level button that pulses and a glinting hammer beside it change in every frame,
// and the button's letters are drawn after the hammer. The letters belong to the button's rectangle: they must not
// pull the hammer's rectangle over the button, which joined all three places into one of nearly twice their pixels.
TEST(RedrawnRectangles, PlacesApartStayApartWhateverOrderTheirPartsComeIn) {
    const PixelRect button{{134, 49}, {384, 237}};
    const PixelRect fountain{{175, 333}, {358, 515}};
    const PixelRect hammer{{365, 264}, {478, 377}};
    const std::vector<PixelRect> letters{{{338, 170}, {383, 189}},
                                         {{280, 162}, {300, 208}},
                                         {{209, 165}, {237, 196}},
                                         {{177, 130}, {341, 173}},
                                         {{135, 170}, {180, 189}}};
    const auto join = [&](std::vector<PixelRect> first) {
        first.insert(first.end(), letters.begin(), letters.end());
        return JoinRects(std::move(first), FrameHistory::kMostRects);
    };
    for (const auto& order : std::vector<std::vector<PixelRect>>{
             {button, fountain, hammer}, {fountain, button, hammer}, {hammer, fountain, button}}) {
        EXPECT_THAT(join(order), testing::UnorderedElementsAre(button, fountain, hammer));
    }
    // Parts that overlap, or one inside another, still become one.
    EXPECT_THAT(JoinRects({hammer, {{370, 270}, {470, 370}}, {{470, 300}, {490, 320}}}, 4),
                testing::ElementsAre(PixelRect{{365, 264}, {490, 377}}));
}

// One more rectangle costs GL on a software renderer as much as shading a large square, and the CPU little: the CPU
// keeps apart what GL joins, both join what mostly overlaps, and whatever each chooses covers every part.
TEST(RedrawnRectangles, EachRendererJoinsWhatAPassCostsItMoreToKeepApart) {
    const PixelRect square{{0, 0}, {50, 50}};
    const PixelRect beside{{110, 0}, {160, 50}};
    const PixelRect over{{10, 10}, {60, 60}};
    std::vector<PixelRect> spread;
    for (int k = 0; k < 10; k++) spread.push_back({{200 * k, 200 * k}, {200 * k + 20, 200 * k + 20}});
    struct Case {
        std::vector<PixelRect> rects;
        size_t gl, cpu;
    };
    for (const auto& [rects, gl, cpu] :
         {Case{{square, beside}, 1, 2}, Case{spread, 4, 10}, Case{{square, over}, 1, 1}}) {
        for (const auto& [passes, expected] :
             {std::pair{FrameHistory::Passes{}, gl}, std::pair{cpu::Device::kPasses, cpu}}) {
            const std::vector<PixelRect> joined = JoinRects(rects, passes.mostRects, passes.pixelsPerPass);
            EXPECT_EQ(joined.size(), expected) << rects.size() << " rectangles, at most " << passes.mostRects;
            for (const PixelRect& rect : rects) {
                EXPECT_TRUE(
                    std::ranges::any_of(joined, [&](const PixelRect& one) { return rect.Within(one) == rect; }));
            }
        }
    }
}

// Joining keeps, for each rectangle, the pair that wastes least instead of weighing every pair again after each join.
// It must join exactly the pairs that weighing them all would, ties between equal wastes included: random places on a
// coarse grid, where many pairs waste the same, against joining as every pair is weighed anew.
TEST(RedrawnRectangles, JoinAsWeighingEveryPairAfterEachJoinDoes) {
    const auto waste = [](const PixelRect& a, const PixelRect& b, long perPass) {
        return a.Joined(b).Area() - a.Area() - b.Area() - perPass;
    };
    const auto weighingAll = [&](const std::vector<PixelRect>& rects, size_t most, long perPass) {
        std::vector<PixelRect> joined;
        for (const PixelRect& rect : rects) {
            if (rect.IsEmpty()) continue;
            const size_t near = std::min<size_t>(joined.size(), 4);
            const auto found = std::find_if(joined.rbegin(), joined.rbegin() + static_cast<std::ptrdiff_t>(near),
                                            [&](const PixelRect& other) { return waste(other, rect, 0) <= 0; });
            if (found != joined.rbegin() + static_cast<std::ptrdiff_t>(near)) {
                *found = found->Joined(rect);
            } else {
                joined.push_back(rect);
            }
        }
        while (joined.size() > 64) {
            std::vector<PixelRect> halved;
            for (size_t k = 0; k < joined.size(); k += 2)
                halved.push_back(k + 1 < joined.size() ? joined[k].Joined(joined[k + 1]) : joined[k]);
            joined = std::move(halved);
        }
        while (joined.size() > 1) {
            std::pair<size_t, size_t> best{0, 1};
            long least = std::numeric_limits<long>::max();
            for (size_t a = 0; a < joined.size(); a++) {
                for (size_t b = a + 1; b < joined.size(); b++) {
                    if (const long w = waste(joined[a], joined[b], perPass); w < least) {
                        least = w;
                        best = {a, b};
                    }
                }
            }
            if (least > 0 && joined.size() <= most) break;
            joined[best.first] = joined[best.first].Joined(joined[best.second]);
            joined.erase(joined.begin() + static_cast<std::ptrdiff_t>(best.second));
        }
        return joined;
    };
    std::mt19937 random(7);
    const auto on = [&](int cells) { return 20 * std::uniform_int_distribution(0, cells)(random); };
    for (int round = 0; round < 400; round++) {
        std::vector<PixelRect> rects(std::uniform_int_distribution(0, 90)(random));
        const int cells = round % 2 == 0 ? 6 : 40;
        for (PixelRect& rect : rects) {
            rect.low = {on(cells), on(cells)};
            rect.high = rect.low + glm::ivec2(on(3) + 20, on(3) + 20);
        }
        for (const size_t most : {size_t{1}, size_t{4}, size_t{16}}) {
            for (const long perPass : {0L, 400L, FrameHistory::kPixelsPerPass}) {
                EXPECT_EQ(JoinRects(rects, most, perPass), weighingAll(rects, most, perPass))
                    << "round " << round << ", " << rects.size() << " rectangles, at most " << most;
            }
        }
    }
}

// Where a triangle reaches is the pixels about its corners, rounded outwards, one more on each side: corners on pixel
// edges, within pixels, and beyond the viewport's left and bottom, where rounding outwards is rounding down past zero.
TEST(RedrawnRectangles, ATriangleReachesThePixelsAboutItsCornersRoundedOutwards) {
    FrameRecord frame;
    frame.viewport = {{10, 20}, {110, 220}};
    struct Case {
        Vec2 low, high;
        PixelRect reach;
    };
    for (const auto& [low, high, reach] : {
             Case{{0.25f, 0.5f}, {0.5f, 0.75f}, {{34, 119}, {61, 171}}},
             Case{{0.255f, 0.5025f}, {0.495f, 0.7475f}, {{34, 119}, {61, 171}}},
             Case{{-0.005f, -0.0025f}, {0.005f, 0.0025f}, {{8, 18}, {12, 22}}},
             Case{{-0.01f, -0.005f}, {0.01f, 0.005f}, {{8, 18}, {12, 22}}},
             Case{{-0.015f, -0.0075f}, {-0.005f, -0.0025f}, {{7, 17}, {11, 21}}},
             Case{{-3.f, -3.f}, {3.f, 3.f}, {{-91, -181}, {211, 421}}},
         }) {
        std::array<FrameVertex, 3> triangle{};
        triangle[0].positionAndUv = {low, 0, 0};
        triangle[1].positionAndUv = {high.x, low.y, 0, 0};
        triangle[2].positionAndUv = {high, 0, 0};
        EXPECT_EQ(PixelsOf(frame, triangle.data()), reach)
            << low.x << ", " << low.y << " to " << high.x << ", " << high.y;
    }
}

// Frames at rest change the same triangles over the same tiles again and again, and a change over tiles already
// reached may come at an earlier place; past a thousand runs of tiles in one round, more than it remembers.
TEST(RedrawnRectangles, WhereFramesChangedIsKeptTileByTileAsEveryChangeLookedAtAlone) {
    std::mt19937 random(11);
    const auto any = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    const glm::ivec2 viewport{540, 960};
    Unrest unrest;
    unrest.Reset(viewport);
    std::vector<std::uint32_t> expected = unrest.firstChange;
    for (int frame = 0; frame < 120; frame++) {
        if (frame % 30 == 0) {
            unrest.Reset(viewport);
            expected = unrest.firstChange;
        }
        // A few places that come back in every frame, and in some frames many new ones, some beyond the viewport.
        std::mt19937 again(frame % 3 == 0 ? random() : 5);
        Damage damage;
        const int changes = frame % 7 == 3 ? 1500 : 40;
        for (int k = 0; k < changes; k++) {
            std::mt19937& from = k < 30 ? again : random;
            const glm::ivec2 low{std::uniform_int_distribution(-20, 560)(from),
                                 std::uniform_int_distribution(-20, 980)(from)};
            const glm::ivec2 size{std::uniform_int_distribution(1, 90)(from),
                                  std::uniform_int_distribution(1, 90)(from)};
            damage.changes.push_back({.at = static_cast<size_t>(any(0, 600)), .reach = {low, low + size}});
        }
        unrest.Add(damage);
        for (const Change& change : damage.changes) {
            const glm::ivec2 tiles = unrest.tiles;
            const glm::ivec2 low = glm::clamp(change.reach.low / Unrest::kTile, glm::ivec2(0), tiles - 1);
            const glm::ivec2 high = glm::clamp((change.reach.high - 1) / Unrest::kTile, glm::ivec2(0), tiles - 1);
            for (int y = low.y; y <= high.y; y++) {
                for (int x = low.x; x <= high.x; x++) {
                    std::uint32_t& first = expected[static_cast<size_t>(y) * tiles.x + x];
                    first = std::min(first, static_cast<std::uint32_t>(change.at));
                }
            }
        }
        ASSERT_EQ(unrest.firstChange, expected) << "frame " << frame;
    }
}

// The same three places in a frame: each frame drawn in the three rectangles must look as one drawn whole.
TEST_P(DisplayTest, ThreePlacesThatChangeApartWithTheLettersOfOneDrawnLastLookAsIfWhole) {
    const Ref<Node> scene = Spawn(R"(
subject:
  children:
    ground: {scale: [6, 10, 1], SpriteRenderer: {sprite: pieces/match3, sortingOrder: 0}}
    fountain: {position: [0, 3], SpriteRenderer: {sprite: pieces/match1, sortingOrder: 1}}
    button: {position: [-0.5, -4], scale: [2.5, 1.5, 1], SpriteRenderer: {sprite: pieces/match2, sortingOrder: 2}}
    hammer: {position: [2.5, -1.5], SpriteRenderer: {sprite: pieces/match4, sortingOrder: 3}}
    letter$(i):
      for: {i: 1..4}
      position: [-1.9, -4]
      scale: [0.4, 0.4, 1]
      SpriteRenderer: {sprite: pieces/match5, sortingOrder: 4}
)");
    PlayAsIfWhole(70, [&](int at) {
        const float beat = static_cast<float>(at % 9);
        scene->Find("fountain")->SetPosition({0, 3 + 0.03f * beat, 0});
        scene->Find("button")->SetLocalScale({2.5f + 0.02f * beat, 1.5f + 0.02f * beat, 1});
        scene->Find("hammer")->SetLocalAngle(3 * beat);
        for (int i = 1; i <= 4; i++) {
            scene->Find(fmt::format("letter{}", i))->SetPosition({-1.9f + 0.6f * i, -4 + 0.01f * beat, 0});
        }
    });
}

// A picture whose edges are clear changes only where it is not: a dot that fades in and out is redrawn within its
// disc, a few pixels inside its square, and each frame still looks as one drawn whole; one that moves is redrawn
// where it was and where it is.
TEST_P(DisplayTest, APictureThatChangesIsRedrawnOnlyWhereItIsNotClear) {
    const Ref<Node> scene = Spawn(R"(
subject:
  children:
    ground: {scale: [6, 10, 1], SpriteRenderer: {sprite: pieces/match3, sortingOrder: 0}}
    dot: {scale: [20, 20, 1], SpriteRenderer: {sprite: fx/dot, sortingOrder: 1}}
    veil: {scale: [7, 12, 1], MeshRenderer: {quad: true, color: [0, 0, 0.5, 0.3], sortingOrder: 2}}
)");
    const Ref<Node> dot = scene->Find("dot");
    const auto fade = [&](int at) {
        dot->GetComponent<SpriteRenderer>()->color = {1, 1, 1, 0.3f + 0.1f * static_cast<float>(at % 5)};
    };
    PlayAsIfWhole(40, fade);
    PlayAsIfWhole(20, [&](int at) { dot->SetPosition({0.02f * static_cast<float>(at % 4), 0, 0}); });

    // The square that the dot's picture fills, in pixels, and what a device that keeps its frames redraws of it.
    dot->SetPosition({0, 0, 0});
    const Vec2 half = dot->GetComponent<SpriteRenderer>()->sprite->WorldSize() * 10.f;
    const glm::ivec2 low = camera->WorldToScreenPoint({-half.x, -half.y, 0});
    const glm::ivec2 high = camera->WorldToScreenPoint({half.x, half.y, 0});
    const std::vector<PixelRect> rects = RedrawnInPart(renderer, fade);
    ASSERT_EQ(rects.size(), 1u);
    // The disc reaches 46 of the square's 50 from its middle; a pixel about it is kept for filtering.
    constexpr int kInside = 3;
    EXPECT_GE(rects[0].low.x, low.x + kInside);
    EXPECT_GE(rects[0].low.y, low.y + kInside);
    EXPECT_LE(rects[0].high.x, high.x - kInside);
    EXPECT_LE(rects[0].high.y, high.y - kInside);
}

// A row of pieces that breathes at rest, all its triangles a little larger in each frame, is a run of changes far
// longer than the comparison looks ahead for a single insertion: it is redrawn within the row, apart from the piece
// that stays still after it, and each frame looks as one drawn whole, also while the still piece moves now and then.
TEST_P(DisplayTest, ALongRunOfTrianglesThatChangesInPlaceIsRedrawnWithinItselfAndLooksAsIfWhole) {
    std::string row;
    for (int k = 0; k < 40; k++) {
        row += fmt::format(
            "        p{}: {{position: [{}, 0], scale: [0.12, 0.12, 1], SpriteRenderer: {{sprite: pieces/match{}, "
            "sortingOrder: 1}}}}\n",
            k, -2.4 + 0.12 * k, 1 + k % 5);
    }
    const Ref<Node> scene = Spawn(R"(
subject:
  children:
    ground: {scale: [6, 10, 1], SpriteRenderer: {sprite: pieces/match3, sortingOrder: 0}}
    row:
      position: [0, -2]
      children:
)" + row + R"(
    still: {position: [0, 3], SpriteRenderer: {sprite: pieces/match2, sortingOrder: 2}}
)");
    const Ref<Node> breathing = scene->Find("row");
    const Ref<Node> still = scene->Find("still");
    const auto breathe = [&](int at) {
        const float scale = 1 + 0.004f * static_cast<float>(at % 6);
        breathing->SetLocalScale({scale, 2 - scale, 1});
    };
    PlayAsIfWhole(20, breathe);
    PlayAsIfWhole(20, [&](int at) {
        breathe(at);
        if (at % 4 == 0) still->SetPosition({0.05f * static_cast<float>(at % 3), 3, 0});
    });

    still->SetPosition({0, 3, 0});
    const std::vector<PixelRect> rects = RedrawnInPart(renderer, breathe);
    ASSERT_FALSE(rects.empty());
    // Everything redrawn lies about the row, below the still piece's lowest pixel.
    const int stillLow = static_cast<int>(camera->WorldToScreenPoint({0, 2.5f, 0}).y);
    for (const PixelRect& rect : rects) EXPECT_LT(rect.high.y, stillLow);
}

// The CPU draws the two triangles of an upright picture as one, which gives pixels a little different from drawing each
// on its own. A large picture whose second triangle alone changes, now upright with the first and now askew, while a
// piece moves elsewhere: what is kept beneath it must not end between the two halves, and every frame drawn in part
// over many, with what is kept beneath made and used, must look as one drawn whole.
TEST_F(DrawingTest, TheCpuKeepsWhatStaysBeneathWithoutCuttingAPictureItDrawsAsOneAndLooksAsIfWhole) {
    const Ref<Node> picture = Spawn(R"(
subject:
  children:
    ground: {scale: [6, 10, 1], SpriteRenderer: {sprite: pieces/match3, sortingOrder: 0}}
    picture: {position: [0, -3], SpriteRenderer: {sprite: pieces/match1, sortingOrder: 1}}
)")
                                  ->Find("picture");
    const glm::ivec2 size(Screen::Width(), Screen::Height());
    cpu::Device keeping;
    cpu::Image kept(size);
    FrameHistory history;
    cpu::Device whole;
    cpu::Image drawn(size);
    for (int at = 0; at < 90; at++) {
        picture->SetPosition({0.05f * static_cast<float>(at % 6), -3, 0});
        DrawList list;
        DrawFrame(list);
        const DrawList::Command& last = list.commands.back();
        const Sprite sprite = list.vertices[last.first].sprite;
        const size_t first = list.vertices.size();
        AppendQuad(list.vertices, sprite, {0.1f, 0.45f}, {0.9f, 0.95f}, {1, 1, 1, 0.9f});
        // The lower right corner belongs to the second triangle only.
        if (at % 3 != 0) list.vertices[first + 4].position.x -= 0.01f * static_cast<float>(at % 3);
        list.commands.push_back({last.material, last.clip, first, 6});
        keeping.DrawFrame(list, kept, {{0, 0}, size}, 0, &history);
        whole.DrawFrame(list, drawn, {{0, 0}, size}, 0);
        ASSERT_TRUE(kept.ToBitmap().bytes == drawn.ToBitmap().bytes) << "frame " << at << " differs";
    }
}

// A window's device lets go of the programs that no frame has drawn with in a while, as a closed level's, and makes
// them again when they are wanted: frames drawn in part over the kept pixels then still look as frames drawn whole.
TEST_F(GlDisplayTest, AWindowsDeviceLetsGoOfProgramsThatNoFrameUsesAndDrawsWithThemAgainAsBefore) {
    const Ref<Node> scene = Spawn(kMovingOverStill);
    const Ref<Node> tinted = scene->Find("still");
    const Ref<Node> moving = scene->Find("moving");
    WindowsDevice window;
    const gl::Target whole{glm::ivec2{540, 960}};
    FrameHistory history;
    // The frame drawn in part over the last one, and the same drawn whole by the same device.
    const auto draw = [&](int at) {
        moving->SetPosition({1, 0.05f * static_cast<float>(at % 7), 0});
        DrawList list;
        DrawFrame(list);
        window.device.DrawFrame(list, window.target.framebuffer, {{0, 0}, {540, 960}}, 0, &history);
        window.device.DrawFrame(list, whole.framebuffer, {{0, 0}, {540, 960}}, 0);
        return window.target.Read().bytes == whole.Read().bytes;
    };
    ASSERT_TRUE(draw(0));
    const size_t held = window.device.ProgramsHeld();
    tinted->SetActive(false);
    constexpr int kSixSeconds = 360;
    for (int at = 1; at <= kSixSeconds; at++) draw(at);
    EXPECT_EQ(window.device.ProgramsHeld(), held - 1) << "the tinting program goes; the sprites' stays";
    tinted->SetActive(true);
    for (int at = kSixSeconds + 1; at <= kSixSeconds + 8; at++) ASSERT_TRUE(draw(at)) << "frame " << at;
    EXPECT_EQ(window.device.ProgramsHeld(), held);
}

/// The pixels of a picture on its page, with its extruded edge.
std::vector<std::uint8_t> PixelsOf(const gl::Region& region) {
    GLuint reader = 0;
    gl::glGenFramebuffers(1, &reader);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, reader);
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, region.texture, 0);
    std::vector<std::uint8_t> pixels(static_cast<size_t>(region.extent.x) * region.extent.y * 4);
    gl::glReadPixels(region.corner.x, region.corner.y, region.extent.x, region.extent.y, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::glDeleteFramebuffers(1, &reader);
    return pixels;
}

TEST_F(GlDisplayTest, AnAtlasThatForgetsLetsGoOfWhatNoFrameHasAskedForInAWhileAndKeepsTheRestOnASmallerPage) {
    gl::Atlas atlas;
    atlas.ForgetUnused();
    const Sprite drawn = Sprite::Load("pieces/match1");
    const Sprite landscape = Sprite::Load("eliminate/map/background/night");
    const Vec2 sharp{2, 2};
    atlas.BeginFrame(1);
    const std::vector<std::uint8_t> pixels = PixelsOf(atlas.Find(drawn, sharp));
    for (const std::string& path : Content::Files("art/pieces", ".svg")) {
        atlas.Find(Sprite::Load(path.substr(4, path.size() - 8)), sharp);
    }
    atlas.Find(landscape, {1, 1});
    const long everything = atlas.TexturePixels();
    const int placed = atlas.Generation();

    constexpr int kTenSeconds = 600;
    for (int frame = 0; frame < kTenSeconds; frame++) {
        atlas.BeginFrame(1);
        atlas.Find(drawn, sharp);
    }
    EXPECT_GT(atlas.Generation(), placed) << "the pictures moved";
    const long shrunk = atlas.TexturePixels();
    EXPECT_LT(shrunk * 4, everything) << "the landscape goes, and the pieces left with their pages";
    const gl::Region moved = atlas.Find(drawn, sharp);
    EXPECT_EQ(PixelsOf(moved), pixels) << "the piece still drawn is the same on its new page";

    for (int frame = 0; frame < kTenSeconds; frame++) atlas.BeginFrame(1);
    EXPECT_LT(atlas.TexturePixels(), shrunk) << "once nothing is drawn, the white spot's page shrinks too";
}

TEST_F(GlDisplayTest, AWindowsAtlasMovesWhatItKeepsOntoAPageSizedToItAndTheFrameLooksTheSameToAStep) {
    const Color white{1, 1, 1, 1};
    // Pictures of many heights, as a screen has them: on a page 4,096 pixels wide each would take a shelf of its own.
    DrawList kept;
    const std::vector<std::string> names{
        "pieces/match1", "pieces/match2",       "ui/home/level_button",     "ui/banner",
        "ui/form/coin",  "ui/panel;fill=amber", "ui/form/button;fill=green"};
    for (size_t k = 0; k < names.size(); k++) {
        const float x = 0.1f * static_cast<float>(k % 3), y = 0.13f * static_cast<float>(k);
        AppendQuad(kept.vertices, Sprite::Load(names[k]), {0.05f + x, y}, {0.45f + x, y + 0.2f}, white);
    }
    kept.commands.push_back({nullptr, DrawList::kWholeTarget, 0, kept.vertices.size()});
    DrawList busy = kept;
    // A moment with more on screen, whose pictures then go.
    for (const std::string& path : Content::Files("art/pieces", ".svg")) {
        AppendQuad(busy.vertices, Sprite::Load(path.substr(4, path.size() - 8)), {0.6f, 0.6f}, {0.9f, 0.8f}, white);
    }
    AppendQuad(busy.vertices, Sprite::Load("ui/scenes/garden;part=fountain"), {0.1f, 0.5f}, {0.9f, 0.95f}, white);
    busy.commands[0].count = busy.vertices.size();

    WindowsDevice window;
    gl::Device& device = window.device;
    const auto draw = [&](const DrawList& list) {
        device.DrawFrame(list, window.target.framebuffer, {{0, 0}, {540, 960}}, 0);
        return window.target.Read().bytes;
    };
    draw(busy);
    const std::vector<std::uint8_t> before = draw(kept);
    const long busyPixels = device.PicturePixels();
    constexpr int kSixSeconds = 360;
    for (int frame = 0; frame < kSixSeconds; frame++) draw(kept);
    const std::vector<std::uint8_t> after = draw(kept);
    // On a page 4,096 pixels wide, as tall as its shelves, they would take more than three times as much.
    EXPECT_LT(device.PicturePixels() * 8, busyPixels) << "a narrower page, as tall as what it holds";
    // Moved pictures sample at other places, which may round a channel the other way.
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); k++) {
        ASSERT_LE(std::abs(after[k] - before[k]), 1) << "byte " << k << " of the frame, from the pictures' new places";
    }
}

TEST_F(GlDisplayTest, AWindowsAtlasRasterisesNoPictureThatCoversNoPixelAndTheFrameLooksTheSame) {
    const Color white{1, 1, 1, 1};
    const auto frameOf = [&](bool withUnseen) {
        DrawList list;
        AppendQuad(list.vertices, Sprite::Load("pieces/match1"), {0.2f, 0.2f}, {0.5f, 0.4f}, white);
        if (withUnseen) {
            // The page beside this one, and a piece beyond its command's clip.
            AppendQuad(list.vertices, Sprite::Load("eliminate/map/background/night"), {1.1f, 0}, {2.1f, 1}, white);
            AppendQuad(list.vertices, Sprite::Load("pieces/match2"), {0.6f, 0.6f}, {0.9f, 0.8f}, white);
        }
        list.commands.push_back({nullptr, {0, 0, 0.55f, 1}, 0, list.vertices.size()});
        // A slanted piece at the left edge: its first triangle lies wholly outside, its second reaches in.
        const Sprite slanted = Sprite::Load("pieces/match3");
        const size_t first = list.vertices.size();
        for (const auto& [x, y, u, v] : {std::array{-0.1f, 0.3f, 0.f, 0.f},
                                         {-0.3f, 0.5f, 0.f, 1.f},
                                         {-0.05f, 0.6f, 1.f, 1.f},
                                         {-0.05f, 0.6f, 1.f, 1.f},
                                         {0.2f, 0.4f, 1.f, 0.f},
                                         {-0.1f, 0.3f, 0.f, 0.f}}) {
            list.vertices.push_back({{x, y, 0}, {u, v}, white, slanted});
        }
        list.commands.push_back({nullptr, DrawList::kWholeTarget, first, 6});

        WindowsDevice window;
        window.device.DrawFrame(list, window.target.framebuffer, {{0, 0}, {540, 960}}, 0);
        return std::pair(window.target.Read().bytes, window.device.PicturePixels());
    };
    const auto [seen, seenPixels] = frameOf(false);
    const auto [all, allPixels] = frameOf(true);
    EXPECT_TRUE(all == seen) << "the same pixels, the slanted piece's half among them";
    EXPECT_EQ(allPixels, seenPixels) << "nothing rasterised for what no pixel shows";
}

// A rectangle redrawn over what stays beneath starts from the underlay's pixels, copied by a draw: every value of every
// channel, alpha among them, must come through as it was, into the window's layout and back, and only within its
// rectangles and the scissor.
TEST_F(GlDisplayTest, APixelCopyKeepsEveryValueOfEveryChannelAndStaysWithinItsRectanglesAndTheScissor) {
#ifdef __SANITIZE_ADDRESS__
    const __lsan::ScopedDisabler driverCall;
#endif
    const glm::ivec2 size{256, 4};
    Bitmap source{size.x, size.y, {}};
    for (int y = 0; y < size.y; y++) {
        for (int x = 0; x < size.x; x++) {
            for (int channel = 0; channel < 4; channel++)
                source.bytes.push_back(static_cast<std::uint8_t>(x + 67 * (y + channel)));
        }
    }
    const gl::Image picture(source, GL_CLAMP_TO_EDGE);
    const gl::Target windowLike(gl::Image::WindowLike(size));
    const gl::Target back(size);
    const gl::PixelCopy copy;
    gl::glEnable(GL_SCISSOR_TEST);
    gl::glViewport(0, 0, size.x, size.y);
    gl::glScissor(0, 0, size.x, size.y);
    const PixelRect whole{{0, 0}, size};
    gl::glBindFramebuffer(GL_FRAMEBUFFER, windowLike.framebuffer);
    copy.Draw(picture.id, std::span(&whole, 1), whole, 0);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, back.framebuffer);
    gl::glClearColor(0, 0, 0, 0);
    gl::glClear(GL_COLOR_BUFFER_BIT);
    copy.Draw(windowLike.image.id, std::span(&whole, 1), whole, 0);
    EXPECT_TRUE(back.Read().bytes == source.bytes);

    // More rectangles than one draw takes, side by side and one pixel wide, on a viewport that leaves a margin, in a
    // scissor that cuts the last ones.
    std::vector<PixelRect> rects;
    for (int x = 3; x < 3 + 2 * 20; x += 2) rects.push_back({{x, 1}, {x + 1, 3}});
    gl::glClear(GL_COLOR_BUFFER_BIT);
    gl::glViewport(2, 0, 248, size.y);
    gl::glScissor(0, 0, 35, size.y);
    copy.Draw(picture.id, rects, {{2, 0}, {250, size.y}}, 0);
    const Bitmap within = back.Read();
    for (int y = 0; y < size.y; y++) {
        for (int x = 0; x < size.x; x++) {
            const bool inside = x >= 3 && x < 35 && x % 2 == 1 && y >= 1 && y < 3;
            ASSERT_EQ(within.At(x, y), inside ? source.At(x, y) : glm::ivec4(0)) << x << ", " << y;
        }
    }
}

/// A CPU device as a window's, which draws lists over the frame before or whole, each into a target of its own, and
/// gives the pixels.
class FrameDrawing {
public:
    explicit FrameDrawing(glm::ivec2 size) : size(size), targets{cpu::Image(size), cpu::Image(size)} {
        device.ForgetUnusedPictures();
    }

    /// Over the frame before, with what was kept of it; or whole, from nothing.
    Bitmap Draw(const DrawList& list, bool overTheLast) {
        device.DrawFrame(list, targets[overTheLast], {{0, 0}, size}, 0, overTheLast ? &history : nullptr);
        return targets[overTheLast].ToBitmap();
    }

    /// How many triangles of the last frame drawn over the one before were taken over from it.
    long TakenOver() const {
        return std::ranges::count_if(history.Last().sameAs, [](int was) { return was >= 0; });
    }

private:
    glm::ivec2 size;
    FrameHistory history;
    cpu::Device device;
    std::array<cpu::Image, 2> targets;
};

class CpuDisplayTest : public DisplayTestBase {
protected:
    CpuDisplayTest() : DisplayTestBase(RendererKind::Cpu) {}
};

// A window's frame keeps its draw list, what it laid out and what it drew from the frame before, for what is painted
// as it was; whatever changes, each frame must look exactly as one drawn from nothing. What is kept is the same for
// both renderers; the CPU renderer draws a frame in part exactly as whole.
TEST_F(CpuDisplayTest, FramesKeptFromTheOneBeforeLookAsFramesDrawnAfreshWhateverChanges) {
    const Ref<Node> scene = Spawn(R"(
_icon: {RectTransform: {size: [60, 60]}, Image: {sprite: pieces/match2}}
subject:
  children:
    ground: {scale: [6, 6, 1], SpriteRenderer: {sprite: pieces/match3}}
    piece: {position: [-1, 1], SpriteRenderer: {sprite: pieces/match1}}
    hole: {layer: Hole, position: [1, 2], MeshRenderer: {quad: true, material: {}}}
    sheet: {position: [0, -3], scale: [4, 3, 1], MeshRenderer: {quad: true, material: masked, color: "#0000ff"}}
    canvas:
      RectTransform: {size: [720, 1280]}
      Canvas: {}
      children:
        panel:
          position: [0, 200]
          RectTransform: {size: [420, 320]}
          Image: {sprite: ui/panel;fill=cream, type: Sliced}
          RectMask: {}
          CanvasGroup: {alpha: 0.9}
          children:
            title:
              position: [0, 100]
              RectTransform: {size: [360, 60]}
              Text: {text: Level 6, fontSize: 40}
              Shadow: {}
            plain: {position: [-120, -60], RectTransform: {size: [80, 80]}, Image: {material: {}}}
            greyed:
              position: [120, -150]
              RectTransform: {size: [80, 80]}
              Image: {sprite: pieces/match3, material: {shader: grey, _GreyStrength: 0.5}}
            icon$(x)$(y):
              for: {x: [-150, -90, -30, 30, 90, 150], y: [-20, -60, -100]}
              extends: _icon
              position: [$(x), $(y)]
        pill: {position: [0, -300], RectTransform: {size: [200, 80]}, Image: {sprite: ui/pill;fill=berry}}
)");
    const Ref<Node> panel = scene->Find("canvas/panel");
    const RenderTexturePtr scratch = RenderTexture::ScreenSized();
    const RenderTexturePtr mask = RenderTexture::ScreenSized();
    const auto renderMask = [&] {
        camera->RenderTo(*scratch, LayerBit("Hole"));
        mask->CopyFrom(scratch);
    };
    renderMask();
    Material::SetGlobalTexture("_GridMaskTexture", mask);

    std::mt19937 random(7);
    const auto number = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    const auto anyIcon = [&]() -> Node* {
        std::vector<Node*> icons;
        for (const auto& child : panel->Children())
            if (child->GetComponent<Image>()) icons.push_back(child.get());
        return icons.empty() ? nullptr : icons[random() % icons.size()];
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"sprite moved",
         [&] {
             scene->Find("piece")->SetPosition({number(-2, 2), number(-2, 2), 0});
         }},
        {"sprite recoloured",
         [&] {
             scene->Find("piece")->GetComponent<SpriteRenderer>()->color = {1, number(0, 1), number(0, 1), 1};
         }},
        {"sprite flipped",
         [&] {
             SpriteRenderer& piece = *scene->Find("piece")->GetComponent<SpriteRenderer>();
             piece.flipX = !piece.flipX;
         }},
        {"sprite's material masked",
         [&] {
             Material& material = *scene->Find("ground")->GetComponent<SpriteRenderer>()->OwnMaterial();
             material.masked = !material.masked;
         }},
        {"icon moved",
         [&] {
             if (Node* icon = anyIcon()) icon->SetLocalPosition({number(-200, 200), number(-150, 150), 0});
         }},
        {"panel moved",
         [&] {
             panel->SetLocalPosition({number(-50, 50), number(150, 250), 0});
         }},
        {"faded", [&] { panel->GetComponent<CanvasGroup>()->alpha = number(0.2f, 1); }},
        {"recoloured",
         [&] {
             if (Node* icon = anyIcon()) icon->GetComponent<Image>()->color = {number(0, 1), 1, number(0, 1), 1};
         }},
        {"sprite swapped",
         [&] {
             if (Node* icon = anyIcon())
                 icon->GetComponent<Image>()->sprite = Sprite::Load(random() % 2 ? "pieces/match4" : "pieces/match2");
         }},
        // A material changed where it stands, under a graphic that stays as it was.
        {"made additive",
         [&] {
             if (Node* icon = anyIcon()) {
                 Material& material = *icon->GetComponent<Image>()->OwnMaterial();
                 material.additive = !material.additive;
             }
         }},
        {"texture moved",
         [&] {
             if (const Ref<Node> plain = panel->Find("plain"))
                 plain->GetComponent<Image>()->OwnMaterial()->mainTextureOffset = {number(0, 1), number(0, 1)};
         }},
        // What a look depends on besides the vertices, changed where it stands.
        {"material's value changed",
         [&] {
             if (const Ref<Node> greyed = panel->Find("greyed"))
                 greyed->GetComponent<Image>()->OwnMaterial()->SetFloat("_GreyStrength", number(0, 1));
         }},
        {"texture swapped",
         [&] {
             const Ref<Node> plain = panel->Find("plain");
             if (!plain) return;
             const int pick = static_cast<int>(random() % 3);
             plain->GetComponent<Image>()->OwnMaterial()->SetMainTexture(pick == 0
                                                                             ? Texture(Sprite::Load("pieces/match4"))
                                                                         : pick == 1 ? Texture(scratch)
                                                                                     : Texture());
         }},
        {"text changed", [&] { panel->Find("title")->GetComponent<Text>()->text = fmt::format("{}", random() % 500); }},
        {"clip narrowed",
         [&] {
             panel->GetComponent<RectTransform>()->SetSizeDelta({number(200, 420), number(150, 320)});
         }},
        {"icon added",
         [&] {
             if (Node* icon = anyIcon()) Instantiate(Ref<Node>(icon), panel);
         }},
        {"icon destroyed",
         [&] {
             if (Node* icon = anyIcon()) icon->Destroy();
         }},
        {"reordered",
         [&] {
             if (Node* icon = anyIcon()) icon->SetSiblingIndex(static_cast<int>(random() % 4));
         }},
        {"pill hidden", [&] { scene->Find("canvas/pill")->SetActive(!scene->Find("canvas/pill")->ActiveSelf()); }},
        {"icon hidden or shown",
         [&] {
             if (Node* icon = anyIcon()) icon->SetActive(!icon->ActiveSelf());
         }},
        {"render texture drawn again",
         [&] {
             scene->Find("hole")->SetPosition({number(-2, 2), number(-4, -2), 0});
             renderMask();
         }},
    };

    const glm::ivec2 size{360, 640};
    FrameDrawing device(size);
    DrawList list;
    long framesTakenOver = 0;
    constexpr int kFrames = 200;
    for (int frame = 0; frame < kFrames && !HasFatalFailure(); ++frame) {
        std::string changed = "nothing";
        if (random() % 3 != 0) {
            const auto& [name, change] = changes[random() % std::size(changes)];
            changed = name;
            change();
        }
        Step();
        DrawFrame(list);
        const Bitmap drawn = device.Draw(list, true);
        list.LetGo();
        framesTakenOver += device.TakenOver() > 0;
        KeepBetweenFrames(false);
        DrawList afresh;
        DrawFrame(afresh);
        const Bitmap whole = device.Draw(afresh, false);
        KeepBetweenFrames(true);
        ASSERT_TRUE(drawn.bytes == whole.bytes) << "frame " << frame << ", after: " << changed;
    }
    // What stayed as it was was taken over, or the frames above show nothing of it.
    EXPECT_GT(framesTakenOver, kFrames / 2);
}

/// Frames of the current world drawn by a CPU device that lets go of pictures as a window's does, into a target that
/// keeps its pixels, each compared with the one before.
struct KeptCpuFrames {
    KeptCpuFrames() { device.ForgetUnusedPictures(); }

    /// Steps the world and draws its frame.
    Drawn Step() {
        World::Step();
        DrawFrame(list);
        const Drawn drawn = device.DrawFrame(list, target, whole, 0, &history);
        list.LetGo();
        return drawn;
    }

    /// Whether the frames stay undrawn, nothing having changed, until the device has let go of pictures twice over.
    testing::AssertionResult AtRestPastTheSweeps() {
        for (int frame = 0; frame < cpu::Pictures::kFramesUnused + 2 * cpu::Pictures::kFramesBetweenSweeps; frame++) {
            if (Step().changed) return testing::AssertionFailure() << "frame " << frame << " at rest was drawn";
        }
        return testing::AssertionSuccess();
    }

    cpu::Device device;
    const PixelRect whole{{0, 0}, {540, 960}};
    cpu::Image target{whole.high};
    FrameHistory history;
    DrawList list;
};

/// Two pieces, the other a little beside the first.
constexpr const char* kTwoPieces = R"(
subject:
  children:
    first: {SpriteRenderer: {sprite: pieces/match1}}
    other: {position: [1, 1], SpriteRenderer: {sprite: pieces/match2}}
)";

// A countdown's old texts are let go of a while after the last frame that showed them; the frame in which that happens
// is compared with the one before as any other, so that one at rest draws nothing.
TEST_F(DrawingTest, PicturesLetGoOfLeaveAFrameAtRestUndrawn) {
    const Ref<Node> gone = Spawn(kTwoPieces)->Find("other");
    KeptCpuFrames frames;
    frames.Step();
    gone->SetActive(false);
    EXPECT_TRUE(frames.Step().changed);
    ASSERT_TRUE(frames.AtRestPastTheSweeps());
}

// A frame at rest takes its pictures over from the frame before without looking them up; they count as drawn all the
// same, so that no sweep lets go of a picture that the frames still show, and one drawn whole later looks the same.
TEST_F(DrawingTest, PicturesTakenOverAtRestAreKeptPastTheSweeps) {
    const Ref<Node> moving = Spawn(kTwoPieces)->Find("other");
    KeptCpuFrames frames;
    frames.Step();
    const long kept = frames.device.PicturePixels();
    ASSERT_TRUE(frames.AtRestPastTheSweeps());
    EXPECT_EQ(frames.device.PicturePixels(), kept);

    moving->SetLocalPosition({-1, -1, 0});
    EXPECT_TRUE(frames.Step().changed);
    cpu::Device fresh;
    cpu::Image drawnWhole(frames.whole.high);
    DrawFrame(frames.list);
    fresh.DrawFrame(frames.list, drawnWhole, frames.whole, 0);
    frames.list.LetGo();
    EXPECT_TRUE(frames.target.ToBitmap().bytes == drawnWhole.ToBitmap().bytes);
}

// Pictures are found again by what they were found by, and the places remembered go with what is let go of: a picture
// asked for after a sweep, or after the screen's scale changed, is one that is kept, never the one let go of.
TEST_F(DrawingTest, TheCpuFindsEachPictureAgainAsFoundAndAfreshOnceLetGo) {
    cpu::Pictures pictures;
    pictures.ForgetUnused();
    pictures.BeginFrame(1);
    const Sprite small = Sprite::Load("pieces/match1");
    const Sprite large = Sprite::Load("eliminate/map/background/night");
    const auto image = [](const PictureRegion& region) -> const cpu::Image& {
        return reinterpret_cast<const cpu::TextureImage*>(region.texture)->image;
    };
    const PictureRegion level = pictures.Find(small, {1, 1});
    const glm::ivec2 levelSize = image(level).Size();
    EXPECT_EQ(pictures.Find(small, {1, 1}).texture, level.texture);
    EXPECT_NE(pictures.Find(small, {4, 4}).texture, level.texture);
    // A large picture asked for finer than any kept is rasterised anew; a coarser ask keeps what served it.
    const PictureRegion coarse = pictures.Find(large, {1, 1});
    const PictureRegion fine = pictures.Find(large, {1.4f, 1.4f});
    EXPECT_GT(image(fine).Size().x, image(coarse).Size().x);
    EXPECT_EQ(pictures.Find(large, {1, 1}).texture, coarse.texture);
    EXPECT_EQ(pictures.Find(large, {1.4f, 1.4f}).texture, fine.texture);

    const int released = pictures.Releases();
    for (int frame = 0; frame <= cpu::Pictures::kFramesUnused + cpu::Pictures::kFramesBetweenSweeps; frame++) {
        pictures.BeginFrame(1);
    }
    ASSERT_GT(pictures.Releases(), released);
    EXPECT_EQ(image(pictures.Find(small, {1, 1})).Size(), levelSize);
    EXPECT_GT(image(pictures.Find(large, {1, 1})).Size().x, 0);
    const int generation = pictures.Generation();
    pictures.BeginFrame(2);
    ASSERT_NE(pictures.Generation(), generation);
    EXPECT_GT(image(pictures.Find(small, {1, 1})).Size().x, 0);
    EXPECT_GT(image(pictures.Find(large, {1, 1})).Size().x, 0);
}

TEST_P(DisplayTest, EveryShaderCompilesAndAMissingOneIsReportedOnce) {
    const Ref<Renderer> quad = Spawn("subject: {MeshRenderer: {quad: true}}")->GetComponent<Renderer>();
    for (const std::string& path : Content::Files("shaders", ".frag")) {
        const size_t start = path.find('/') + 1;
        quad->OwnMaterial()->shader = path.substr(start, path.rfind('.') - start);
        display->Draw();
    }

    const LogCapture log;
    quad->OwnMaterial()->shader = "missing";
    display->Draw();
    display->Draw();
    EXPECT_THAT(log.errors, testing::ElementsAre(testing::HasSubstr("missing.frag")));
}

}  // namespace
}  // namespace engine
