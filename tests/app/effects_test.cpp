/*
 * Checks text and image effects, greying, clip chains, notch fitting, particle helpers and link
 * underlines by spawning small YAML templates and comparing numbers worked out by hand. The mesh
 * tests build triangles straight from a node's graphic and compare positions, colours and vertex
 * counts. The timed tests advance the world with Step and read the state left behind, so their
 * step counts depend on the durations in the templates. Screen size and insets are global to the
 * engine, so tests set what they need before fitting or spawning. The last two tests cover meshes
 * that graphics hold between changes and the pixels of a drawn title.
 */
#include <algorithm>
#include <functional>
#include <tuple>

#include <gmock/gmock.h>

#include "app/ui/text_effects.h"
#include "app/ui/visual_helpers.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/skeleton.h"
#include "engine/host/device.h"
#include "engine/render/display.h"
#include "engine/ui/grey.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/renderers.h"
#include "support/world_test.h"

namespace {

using engine::Color;
using engine::Node;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using engine::Vertex;
using testing::ElementsAre;

class EffectsTest : public WorldTest {
protected:
    // Builds into a fresh vector on each call, so the result reflects the effects as they stand
    // now. That makes it the yardstick for what a graphic's own Mesh() returns in the test of kept
    // meshes.
    static std::vector<Vertex> Mesh(const Node& node) {
        std::vector<Vertex> triangles;
        node.GetComponent<engine::Graphic>()->BuildMesh(triangles);
        return triangles;
    }
};

TEST_F(EffectsTest, CopyOutlinesLayTheirCopiesBehindTheTextItself) {
    const Ref<Node> subject = Spawn(R"(
subject:
  RectTransform: {size: [40, 20]}
  Image: {color: "#ffffff"}
  Outline8: {effectColor: "#ff000080", effectDistance: [1, -1]}
)");
    // The unoutlined mesh comes from the same node with the effect switched off for a moment. It
    // must be on again before the next build, or the outlined mesh would have n vertices instead
    // of 9 * n.
    const std::vector<Vertex> plain = [&] {
        subject->GetComponent<app::Outline8>()->SetEnabled(false);
        auto mesh = Mesh(*subject);
        subject->GetComponent<app::Outline8>()->SetEnabled(true);
        return mesh;
    }();
    const std::vector<Vertex> outlined = Mesh(*subject);
    const std::size_t n = plain.size();
    // Eight copies and the original make nine blocks of n vertices. The original is the last
    // block, starting at 8 * n, because later triangles are drawn over earlier ones. The assertion
    // stops the test here on a mismatch, since the loop indexes by these sizes.
    ASSERT_EQ(outlined.size(), 9 * n);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(outlined[8 * n + i].position, plain[i].position);  // the text on top, untouched
        EXPECT_EQ(outlined[i].position, plain[i].position + Vec3(-1, 1, 0));  // the first copy at (-1, 1)
        // The image is opaque white, so the copy shows the effect's own colour, with alpha 0x80,
        // which is 128 of 255.
        EXPECT_EQ(outlined[i].color, (Color{1, 0, 0, 128 / 255.0f}));
    }

    // Sample counts that a template sets are held to their bounds, and give the copies that they promise.
    const Ref<Node> box = Spawn(R"(
subject:
  RectTransform: {size: [40, 20]}
  Image: {}
  BoxOutline: {halfSampleCountX: 50, halfSampleCountY: 2}
  CircleOutline: {firstSample: 1, circleCount: 2, sampleIncrement: 2, enabled: false}
)");
    // The 50 from the template is held to 20. A half count h gives 2 * h + 1 positions along its
    // axis, so 20 and 2 make a grid of 41 by 5, or 205 times the plain vertex count. The n from
    // the first subject still serves, as both are plain images of the same size.
    EXPECT_EQ(box->GetComponent<app::BoxOutline>()->HalfSampleCountX(), 20);
    EXPECT_EQ(Mesh(*box).size(), 41u * 5 * n);
    // Only one outline may be on while counting. Both together would each multiply the mesh, and
    // neither formula would hold.
    box->GetComponent<app::BoxOutline>()->SetEnabled(false);
    const Ref<app::CircleOutline> circle = box->GetComponent<app::CircleOutline>();
    // A first ring of 1 is raised to 2. With an increment of 2 the two rings hold 2 and 4 copies,
    // and the untouched image brings the total to 7 times n.
    EXPECT_EQ(circle->FirstSample(), 2);
    circle->SetEnabled(true);
    EXPECT_EQ(Mesh(*box).size(), ((2 * (2 - 1) + 2 * 2) * 2 / 2 + 1) * n);  // rings of 2 and 4
}

TEST_F(EffectsTest, AVerticalGradientReplacesColoursInWholeStepsAndLeavesAnEmptyMesh) {
    const Ref<Node> subject = Spawn(R"(
subject:
  RectTransform: {size: [40, 20]}
  Image: {color: "#ff0000"}
  TextGradientUI: {}
)");
    std::vector<Vertex> triangles = Mesh(*subject);
    std::vector<Color> colours;
    // The image is red, so finding pure white and pure black among the vertices shows that the
    // gradient replaces the colour. Multiplying would have left only shades of red.
    for (const Vertex& vertex : triangles) colours.push_back(vertex.color);
    EXPECT_THAT(colours, testing::Contains(engine::kWhite));
    EXPECT_THAT(colours, testing::Contains(engine::kBlack));

    // ModifyMesh is called directly on a hand-made column, so the exact middle of the height range
    // can be tested. Half of 255 is 127.5, which is cut to 127 and not rounded to 128.
    std::vector<Vertex> column(3);  // a bottom at 0, a top at 10 and one half-way
    column[1].position.y = 10;
    column[2].position.y = 5;
    subject->GetComponent<app::TextGradientUI>()->ModifyMesh(column);
    EXPECT_EQ(column[2].color, (Color{127 / 255.0f, 127 / 255.0f, 127 / 255.0f, 1}));
    // An empty mesh has no lowest or highest vertex to measure the gradient from, so the call must
    // leave it as it is.
    std::vector<Vertex> empty;
    subject->GetComponent<app::TextGradientUI>()->ModifyMesh(empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(EffectsTest, GreyingTwiceAndUngreyingOnceBringsBackTheWordsColours) {
    const Ref<Node> button = Spawn(R"(
subject:
  RectTransform: {size: [200, 80]}
  Image: {sprite: ui/pill}
  children:
    label:
      RectTransform: {size: [180, 60]}
      Text: {text: Play, color: "#ffee00", outlineWidth: 3, outlineColor: "#1f6a1a"}
      Shadow: {effectColor: "#00000080"}
      VerticalGradient: {top: "#ffffff", bottom: "#ffe27a"}
    never: {RectTransform: {}, Image: {}, children: {inner: {RectTransform: {}, Image: {}}}}
)");
    const Ref<engine::Text> label = button->Find("label")->GetComponent<engine::Text>();
    const Ref<engine::Shadow> shadow = button->Find("label")->GetComponent<engine::Shadow>();
    const Ref<engine::VerticalGradient> gradient = button->Find("label")->GetComponent<engine::VerticalGradient>();
    // The shield covers the listed node alone and not its children, which is why the template
    // nests an inner image under the shielded one.
    const std::vector<Ref<Node>> shield{button->Find("never")};

    app::PutGrey::SetImagesToGray(app::PutGrey::kButtonStrength, button, true, shield);
    // The second call meets colours that are already grey. It must not record them as the
    // originals, or the single return to normal below would bring back a white label.
    app::PutGrey::SetImagesToGray(app::PutGrey::kButtonStrength, button, true, shield);
    EXPECT_TRUE(engine::Grey::IsGrey(*button));
    const auto greyed = [&](std::string_view path) {
        // An image may have no shared material, so the pointer is tested before its shader name is
        // read, and such an image counts as not greyed.
        const auto material = button->Find(path)->GetComponent<engine::Image>()->SharedMaterial();
        return material && material->shader == "grey";
    };
    EXPECT_FALSE(greyed("never"));  // the image of a shielded node only
    EXPECT_TRUE(greyed("never/inner"));
    // Greying changes more than materials: the yellow label turns white, its green outline becomes
    // (77, 66, 66), and the half-transparent shadow becomes an opaque 29 grey.
    EXPECT_EQ(label->color, engine::kWhite);
    EXPECT_EQ(label->outlineColor, (Color{77 / 255.0f, 66 / 255.0f, 66 / 255.0f, 1}));
    EXPECT_EQ(shadow->effectColor, (Color{29 / 255.0f, 29 / 255.0f, 29 / 255.0f, 1}));

    app::PutGrey::SetImagesToNormal(button, true);
    EXPECT_FALSE(engine::Grey::IsGrey(*button));
    // These are the template's values again: #ffee00 for the words, #1f6a1a for the outline and
    // alpha 0x80 for the shadow. The record is dropped afterwards, so a later greying can start
    // from the colours of that moment.
    EXPECT_EQ(label->color, (Color{1, 0xee / 255.0f, 0, 1}));
    EXPECT_EQ(label->outlineColor, (Color{0x1f / 255.0f, 0x6a / 255.0f, 0x1a / 255.0f, 1}));
    EXPECT_EQ(shadow->effectColor, (Color{0, 0, 0, 0x80 / 255.0f}));
    EXPECT_EQ(gradient->top, engine::kWhite);
    EXPECT_FALSE(app::PutGrey::IsRecorded(*button));

    app::PutGrey::SetImagesToNormal(button, true);  // never greyed: the words stay as they are
    EXPECT_EQ(label->color, (Color{1, 0xee / 255.0f, 0, 1}));
}

TEST_F(EffectsTest, AChainOfClipsPlaysEachAsOftenAsItsCountsSay) {
    const Ref<Node> subject = Spawn(R"(
subject:
  Skeleton:
    clips:
      enter: {tracks: {arm.y: {0: 0, 0.25: 1}}}
      idle: {tracks: {arm.y: {0: 1, 0.25: 2}}}
      leave: {tracks: {arm.y: {0: 2, 0.25: 0}}}
  children: {arm: {}}
)");
    const Ref<engine::Skeleton> skeleton = subject->GetComponent<engine::Skeleton>();
    // Plays the three clips once through and returns the names in the order they finished. The
    // callbacks hold references to these locals, so the chain has to be over before the lambda
    // returns. The longest run is five clips of 0.25 s, or 1.25 s, which fits into the 120 steps.
    const auto play = [&](int playTime, int sceneIndex) {
        std::vector<std::string> finished;
        int ended = 0;
        app::SpineCommon::PlaySpine(skeleton, {"enter", "idle", "leave"}, false, 0, [&] { ++ended; }, playTime,
                                    sceneIndex, [&](const std::string& clip) { finished.push_back(clip); });
        Step(120);
        EXPECT_EQ(ended, 1);
        return finished;
    };
    // With a playTime of 1, the sceneIndex of 3 is the number of times the second clip plays. With
    // a playTime of 2 the first clip plays twice, and the same 3 no longer repeats the second.
    EXPECT_THAT(play(1, 3), ElementsAre("enter", "idle", "idle", "idle", "leave"));
    EXPECT_THAT(play(2, 3), ElementsAre("enter", "enter", "idle", "leave"));

    int rounds = 0;
    std::vector<std::string> cycled;
    app::SpineCommon::PlaySpine(skeleton, {"enter", "idle"}, true, 0, [&] { ++rounds; }, 1, 1,
                                [&](const std::string& clip) { cycled.push_back(clip); });
    // Four clips of 0.25 s take one second, so the steps must end after that and before a fifth
    // clip finishes at 1.25 s. In a looping chain the end callback runs once per round, hence two
    // rounds.
    Step(62);
    EXPECT_THAT(cycled, ElementsAre("enter", "idle", "enter", "idle"));
    EXPECT_EQ(rounds, 2);
    app::SpineCommon::UnRegister(skeleton);
    // Long enough for another clip to finish, so an unchanged count shows that the chain has
    // really stopped. It also ends the callbacks' use of the local counters.
    Step(30);
    EXPECT_EQ(cycled.size(), 4u);
}

TEST_F(EffectsTest, APanelFitsUnderTheNotchTheSameWayEveryTime) {
    engine::Screen::SetInsets(90, 0);
    const Ref<Node> area = Spawn(R"(
subject:
  RectTransform: {size: [720, 1280]}
  Adapter: {obj: panel, automatic: false}
  children:
    panel: {RectTransform: {size: [720, 1400]}}
)");
    const Ref<app::Adapter> adapter = area->GetComponent<app::Adapter>();
    const Ref<engine::RectTransform> panel = area->Find("panel")->GetComponent<engine::RectTransform>();
    // The first fit gives the reference: 1400 loses 45 and becomes 1355, while the area moves down
    // by half of that, 22.5, because the height is taken off around the centre.
    adapter->StartAdapter();
    const Vec2 first = panel->SizeDelta();
    const Vec3 scale = area->Find("panel")->LocalScale();
    EXPECT_EQ(first, Vec2(720, 1400 - 45));  // the inset, held to `move`, off the height
    EXPECT_EQ(area->LocalPosition().y, -22.5f);
    // Repeated fits must not add up. If each started from the fitted height, three of them would
    // leave 1400 - 3 * 45 = 1265.
    adapter->StartAdapter();  // as the balloon race does after filling itself
    adapter->StartAdapter();
    EXPECT_EQ(panel->SizeDelta(), first);
    EXPECT_EQ(area->Find("panel")->LocalScale(), scale);
    // A panel that its screen has made taller since is fitted from its new height, the inset taken off once.
    panel->SetSizeDelta({720, 1600});
    // The new height of 1600 differs from the fitted 1355, so it becomes the new starting point
    // and gives 1555. The second call finds its own result and leaves it alone.
    adapter->StartAdapter();
    EXPECT_EQ(panel->SizeDelta(), Vec2(720, 1600 - 45));
    adapter->StartAdapter();
    EXPECT_EQ(panel->SizeDelta(), Vec2(720, 1600 - 45));
    // The insets outlive this test's nodes, so they are cleared for whatever runs next.
    engine::Screen::SetInsets(0, 0);
}

TEST_F(EffectsTest, ParticleEffectsShrinkOnNarrowScreensAndGoOnceTheyStop) {
    const char* effect = R"(
subject:
  UIParticleScale: {}
  children:
    sparks: {scale: [2, 2, 2], ParticleSystem: {duration: 0.2, rate: 20, lifetime: 0.1}}
)";
    // The size is set before spawning, so the effect meets it from its first step. 720 / 1600 is
    // 0.45 and 1080 / 1920 is 0.5625, and their quotient is the expected factor of 0.8. On the
    // wide screen the authored scale of 2 stays.
    engine::Screen::SetSize({720, 1600});
    const Ref<Node> narrow = Spawn(effect);
    Step();
    EXPECT_FLOAT_EQ(narrow->Find("sparks")->LocalScale().x, 2 * 0.8f);
    engine::Screen::SetSize({1080, 1920});
    const Ref<Node> wide = Spawn(effect);
    Step();
    EXPECT_FLOAT_EQ(wide->Find("sparks")->LocalScale().x, 2);

    const Ref<Node> hidden = Spawn("subject: {ParticleAutoHide: {}}");
    const Ref<Node> burst = Spawn("subject: {ParticleAutoDestruction: {}, ParticleSystem: {duration: 0.2, rate: 20, lifetime: 0.1}}");
    Step(2);
    EXPECT_FALSE(hidden->ActiveSelf());  // nothing was playing under it
    // The reference turns false once its node is destroyed, so it doubles as the test for
    // destruction. Emission of 0.2 s and a last spark of 0.1 s make 0.3 s in all.
    EXPECT_TRUE(burst);
    Step(30);
    EXPECT_FALSE(burst);

    // A system that is there from the start but set off later is waited for too, as long as its sparks fly.
    const Ref<Node> late = Spawn(R"(
subject:
  ParticleAutoHide: {}
  children:
    first: {ParticleSystem: {duration: 0.2, rate: 20, lifetime: 0.1}}
    second: {ParticleSystem: {playOnEnable: false, duration: 1, rate: 20, lifetime: 0.1}}
)");
    Step(2);
    // Started while the first system is still running, because a node with nothing playing under
    // it is hidden, as above. The second needs 1 s and a further 0.1 s for its last sparks, so the
    // node outlives the first system and goes only after the longer wait.
    late->Find("second")->GetComponent<engine::ParticleSystem>()->Play();
    Step(30);  // the first has stopped
    EXPECT_TRUE(late->ActiveSelf());
    Step(60);
    EXPECT_FALSE(late->ActiveSelf());
}

TEST_F(EffectsTest, ALinkTextIsUnderlinedAtATenthOfItsSizeAndFollowsItsText) {
    const Ref<Node> link = Spawn(R"(
subject:
  RectTransform: {size: [400, 60]}
  Text: {text: Terms, fontSize: 36, alignment: MiddleLeft}
  MultipleLinkButton: {}
)");
    Step(2);
    const Ref<app::MultipleLinkButton> button = link->GetComponent<app::MultipleLinkButton>();
    const Ref<engine::Text> text = link->GetComponent<engine::Text>();
    // Looks the line up again on each call, because a change of text replaces the underlines and a
    // stored one would be out of date. It is first called after the assertion that there is a line
    // to index.
    const auto size = [&] { return button->Lines()[0]->GetNode()->GetComponent<engine::RectTransform>()->SizeDelta(); };
    ASSERT_EQ(button->Lines().size(), 1u);
    // A tenth of font size 36 is 3.6, cut to 3 for the thickness. At size 8 the tenth would be
    // 0.8, and the thickness is held to at least 1, as checked below.
    EXPECT_EQ(size(), Vec2(text->PreferredWidth(), 3));  // as wide as the words, to the fraction
    EXPECT_EQ(button->Underlines()[0]._privot, Vec2(0, 0.5f));

    // Held, the underline fades; a text that changes under the finger gives fresh underlines, which the release
    // cannot make more than opaque, so the next press fades them again.
    engine::PointerHandler& pointer = *button;
    pointer.OnPointerDown({});
    EXPECT_FLOAT_EQ(button->Lines()[0]->color->a, app::MultipleLinkButton::kPressedAlpha);
    text->fontSize = 8;
    text->text = "Terms and rules";
    // The underlines follow the changed text only when the world advances, so the size and the
    // release are checked after this step.
    Step();
    EXPECT_EQ(size().y, 1);
    pointer.OnPointerUp({});
    EXPECT_FLOAT_EQ(button->Lines()[0]->color->a, 1);
    pointer.OnPointerDown({});
    EXPECT_FLOAT_EQ(button->Lines()[0]->color->a, app::MultipleLinkButton::kPressedAlpha);
}

}  // namespace

namespace {

/// A title outlined by its shader, drawn: the rim shows its colour around the letters, and the shadow lies below.
TEST_F(EffectsTest, TheEffectsKeepATextsMeshOnlyWhileWhatTheyReadStays) {
    // The first text is half transparent on purpose: with opaque words, switching off
    // useGraphicAlpha would change nothing that the comparison could see.
    const Ref<Node> root = Spawn(R"(
subject:
  Canvas: {}
  children:
    eight: {RectTransform: {size: [200, 60]}, Text: {text: Eight, color: "#ffffff80"}, Outline8: {}}
    box: {RectTransform: {size: [200, 60]}, Text: {text: Box}, BoxOutline: {}}
    circle: {RectTransform: {size: [200, 60]}, Text: {text: Circle}, CircleOutline: {}}
    shader: {RectTransform: {size: [200, 60]}, Text: {text: Shader}, Text2DOutline: {outlineWidth: 4}}
    arc: {RectTransform: {size: [200, 60]}, Text: {text: Arc}, CircleText: {}}
    shade: {RectTransform: {size: [200, 60]}, Text: {text: Shade}, TextGradientUI: {}}
)");
    const auto graphic = [&](const char* path) { return root->Find(path)->GetComponent<engine::Graphic>(); };
    // Compares lengths as well as vertices, so a change that only adds copies counts as a
    // difference. The extra uv sets and the normal are included because an effect may alter these
    // without moving a vertex or changing its colour.
    const auto same = [](const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
        return std::ranges::equal(a, b, [](const Vertex& x, const Vertex& y) {
            return x.position == y.position && x.uv == y.uv && x.color == y.color && x.sprite == y.sprite &&
                   x.normal == y.normal && x.uv1 == y.uv1 && x.uv3 == y.uv3;
        });
    };
    // The rows run in order on the same nodes and build on one another. The shadow is switched on
    // before its offset is changed, and the gradient gets its two keys before the next row moves
    // the second one, so reordering the rows can break them.
    const std::tuple<const char*, const char*, std::function<void()>> changes[] = {
        {"eight", "distance", [&] { root->Find("eight")->GetComponent<app::Outline8>()->effectDistance = {3, -2}; }},
        {"eight", "own alpha", [&] { root->Find("eight")->GetComponent<app::Outline8>()->useGraphicAlpha = false; }},
        {"box", "samples", [&] { root->Find("box")->GetComponent<app::BoxOutline>()->SetHalfSampleCountY(3); }},
        {"box", "colour", [&] { root->Find("box")->GetComponent<app::BoxOutline>()->effectColor = {0, 1, 0, 1}; }},
        {"circle", "rings", [&] { root->Find("circle")->GetComponent<app::CircleOutline>()->SetCircleCount(3); }},
        {"circle", "first ring", [&] { root->Find("circle")->GetComponent<app::CircleOutline>()->SetFirstSample(6); }},
        {"shader", "width", [&] { root->Find("shader")->GetComponent<app::Text2DOutline>()->outlineWidth = 6; }},
        {"shader", "shadow", [&] { root->Find("shader")->GetComponent<app::Text2DOutline>()->bUseShadow = true; }},
        {"shader", "shadow offset",
         [&] { root->Find("shader")->GetComponent<app::Text2DOutline>()->shadowOutlineOffset = {0, -9}; }},
        {"shader", "gradient",
         [&] {
             auto& outline = *root->Find("shader")->GetComponent<app::Text2DOutline>();
             outline.bUseTextGradient = true;
             outline.textGradient.colorKeys.push_back({{1, 0, 0, 1}, 0});
             outline.textGradient.colorKeys.push_back({{0, 0, 1, 1}, 1});
         }},
        {"shader", "gradient key",
         [&] { root->Find("shader")->GetComponent<app::Text2DOutline>()->textGradient.colorKeys[1].time = 0.5f; }},
        {"arc", "radius", [&] { root->Find("arc")->GetComponent<app::CircleText>()->radius = 300; }},
        {"shade", "top", [&] { root->Find("shade")->GetComponent<app::TextGradientUI>()->topColor = {1, 1, 0, 1}; }},
    };
    for (const auto& [path, change, apply] : changes) {
        // A copy taken before the change, as the graphic's mesh may be rebuilt afterwards.
        const std::vector<Vertex> before = graphic(path)->Mesh();
        apply();
        // The kept mesh must equal one built anew, which fails if the graphic missed the change.
        // The second check makes sure the change is visible at all, since otherwise a stale mesh
        // would pass the first.
        EXPECT_TRUE(same(graphic(path)->Mesh(), Mesh(*root->Find(path)))) << path << ": " << change;
        EXPECT_FALSE(same(graphic(path)->Mesh(), before)) << path << ": " << change << " should show";
    }
}

TEST_F(EffectsTest, AShaderOutlinedTitleIsDrawnWithItsRimAndShadow) {
    Spawn(R"(
subject:
  Canvas: {}
  children:
    title:
      RectTransform: {size: [600, 200]}
      Text: {text: "WOW", fontSize: 150, bold: true, color: "#ffffff"}
      Text2DOutline: {outlineColor: "#ff0000", outlineWidth: 8, bUseShadow: true, shadowOutlineOffset: [0, -14],
                      shadowOutlineWidth: 8, shadowOutlineColor: "#0000ff", shadowGradient: "#000000"}
)");
    Step();
    ExpectRenderersAgree("outlined_title");
    const engine::Bitmap frame = engine::Display::OpenOffScreen()->Capture();
    // The picture is saved only when the variable names a folder; an ordinary run writes nothing.
    if (const char* folder = std::getenv("ZODOZ_SHOTS")) frame.SavePng(fmt::format("{}/outlined_title.png", folder));
    int reddish = 0, bluish = 0;
    // Every second pixel in both directions is enough, so about a quarter of the frame is read.
    // White letters count for neither colour, because their red, green and blue are all high. The
    // limits below are low floors that show rim and shadow are present, without fixing their exact
    // area.
    for (int y = 0; y < frame.height; y += 2)
        for (int x = 0; x < frame.width; x += 2) {
            const glm::ivec4 pixel = frame.At(x, y);
            if (pixel.r > 200 && pixel.g < 80 && pixel.b < 80) ++reddish;
            if (pixel.b > 200 && pixel.r < 80) ++bluish;
        }
    EXPECT_GT(reddish, 50);
    EXPECT_GT(bluish, 20);
}

}  // namespace
