/*
 * Spawns a tree of panels, buttons, rows and an input field for each test, then checks what comes
 * of it in three ways: colours of drawn pixels, rectangles on screen, and the text's own vertices
 * or widths. Pixel checks read the frame that the last Capture stored, so a test changes the nodes
 * or the screen first, captures, and only then samples. Rectangles and text widths are asked of
 * the live nodes instead. The last test spawns a second, smaller tree and needs only a Step, as it
 * samples no pixels.
 */
#include <gmock/gmock.h>

#include "engine/host/device.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/grey.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/text.h"
#include "support/renderers.h"
#include "support/world_test.h"

namespace engine {
namespace {

/// A panel of the shared widgets on an overlay canvas, whose units are screen pixels at 720 x 1280.
class WidgetLookTest : public WorldTest {
protected:
    // Finds the node's rectangle as it is now but reads the colour from the stored frame, so the
    // two match only if nothing has moved since the last Capture. The path starts below the root
    // and must exist, as the result of Find is dereferenced unchecked. Fractions run from the
    // rectangle's min corner and y grows upward, so {0.5, 0.3} is a point somewhat below the
    // middle.
    glm::ivec3 At(const char* path, Vec2 fraction = {0.5f, 0.5f}) const {
        const Rect area = Pointer::ScreenRect(*screen->Find(path));
        const Vec2 point = area.min + area.Size() * fraction;
        return frame.At(static_cast<int>(point.x), static_cast<int>(point.y));
    }

    /// Takes the frame, which both renderers must draw alike, and keeps it as NAME.png in the folder that ZODOZ_SHOTS
    /// names, if any, for people to see.
    void Capture(std::string_view name) {
        // The step must come before the drawing, so that changes the test has just made to nodes
        // or screen size are worked into the picture.
        Step();
        ExpectRenderersAgree(name);
        frame = Display::OpenOffScreen()->Capture();
        // getenv gives null when the variable is unset, and then nothing is written; the checks
        // run the same either way.
        if (const char* folder = std::getenv("ZODOZ_SHOTS")) frame.SavePng(fmt::format("{}/{}.png", folder, name));
    }

    // Empty until the first Capture, so At has nothing to read before that.
    Bitmap frame;
    // Built anew for each test, since the fixture is constructed per test; a test may therefore
    // alter nodes without putting them back. The paths in the tests follow the names in this text,
    // and the loop in the list makes row1 to row4.
    Ref<Node> screen = Spawn(R"(
_label:
  params: {text: ~, size: 40, rim: 3}
  RectTransform: {anchor: [0, 0, 1, 1]}
  Text: {text: $(text), fontSize: $(size), bold: true, bestFit: true, outlineWidth: $(rim), outlineColor: cocoa,
         raycastTarget: false}
_button:
  params: {text: ~, fill: green}
  RectTransform: {size: [260, 96]}
  Image: {sprite: ui/pill;fill=$(fill), type: Sliced}
  Button: {}
  children: {label: {extends: _label, with: {text: $(text)}}}
subject:
  Canvas: {}
  children:
    veil: {RectTransform: {anchor: [0, 0, 1, 1]}, Image: {color: "#00000080"}}
    panel:
      RectTransform: {size: [640, 900]}
      Image: {sprite: ui/panel;fill=cream, type: Sliced}
      children:
        ribbon:
          RectTransform: {anchor: [0.5, 1], size: [520, 110]}
          position: [0, -20]
          Image: {sprite: ui/pill;fill=berry, type: Sliced}
          children:
            title:
              extends: _label
              with: {text: Settings, size: 56, rim: 4}
              VerticalGradient: {top: "#fffbe0", bottom: gold}
        list:
          RectTransform: {anchor: [0.5, 1], pivot: [0.5, 1], size: [560, 330]}
          position: [0, -160]
          Image: {color: "#74390f20"}
          ScrollView: {content: rows}
          children:
            rows:
              RectTransform: {anchor: [0, 1, 1, 1], pivot: [0.5, 1]}
              VerticalLayoutGroup: {padding: {left: 12, right: 12, top: 12, bottom: 12}, spacing: 10,
                                    controlChildWidth: true, childForceExpandWidth: true}
              ContentSizeFitter: {verticalFit: PreferredSize}
              children:
                row$(i):
                  for: [{i: 1, name: "Anna <b>VIP</b>"}, {i: 2, name: Борис}, {i: 3, name: 美咲}, {i: 4, name: Jun}]
                  RectTransform: {size: [0, 86]}
                  Image: {sprite: ui/pill;fill=amber, type: Sliced}
                  children:
                    name: {extends: _label, with: {text: $(name), size: 34}, Text: {richText: false}}
        volume:
          RectTransform: {size: [480, 44]}
          position: [0, -120]
          Image: {sprite: ui/bar_track, type: Sliced}
          Slider: {value: 0.6, fill: area/fill}
          children:
            area:
              RectTransform: {anchor: [0, 0, 1, 1]}
              children: {fill: {RectTransform: {}, Image: {sprite: ui/bar_fill, type: Sliced}}}
        name:
          RectTransform: {size: [480, 80]}
          position: [0, -210]
          Image: {sprite: ui/pill;fill=steel, type: Sliced}
          InputField: {label: label, text: "Zodoz", characterLimit: 15, caretMark: caret}
          children:
            caret: {active: false, RectTransform: {size: [4, 48]}, Image: {color: ink}}
            label: {RectTransform: {anchor: [0, 0, 1, 1], size: [-40, 0]}, Text: {fontSize: 36, bold: true, color: ink,
                                                                              alignment: MiddleLeft, richText: false}}
        buttons:
          RectTransform: {anchor: [0.5, 0], pivot: [0.5, 0], size: [600, 110]}
          position: [0, 40]
          HorizontalLayoutGroup: {spacing: 40, childAlignment: MiddleCenter}
          children:
            play: {extends: _button, with: {text: Play}}
            closed: {extends: _button, with: {text: Closed, fill: amber}}
)");
};

TEST_F(WidgetLookTest, AGreyButtonLosesItsColourAndGetsItBackWithItsOwnMaterial) {
    Node& closed = *screen->Find("panel/buttons/closed");
    Capture("widgets");
    // Kept to be compared with the same point after the grey is removed.
    const glm::ivec3 amber = At("panel/buttons/closed", {0.5f, 0.3f});
    EXPECT_GT(amber.r, amber.b + 80);

    Grey::Apply(closed);
    // The second call meets a button that is already grey. The single Remove below must still
    // bring back the first colours, so a repeated Apply must not take the grey state for the
    // original one.
    Grey::Apply(closed, 0.8f);
    Capture("widgets_grey");
    const glm::ivec3 grey = At("panel/buttons/closed", {0.5f, 0.3f});
    // Grey means that the three channels are nearly equal; the 2 leaves room for rounding.
    EXPECT_NEAR(grey.r, grey.b, 2);
    EXPECT_NEAR(grey.g, grey.b, 2);
    // The neighbouring button must stay green, which shows that the grey reaches only the node it
    // was applied to.
    EXPECT_GT(At("panel/buttons/play", {0.5f, 0.3f}).g, 150);
    EXPECT_TRUE(Grey::IsGrey(closed));

    Grey::Remove(closed);
    Capture("widgets_again");
    // Compared without tolerance, as the same point is drawn with the same look again.
    EXPECT_EQ(At("panel/buttons/closed", {0.5f, 0.3f}), amber);
    // The layout gives this image no material, so none may be left on it after the grey is gone.
    EXPECT_FALSE(closed.GetComponent<Image>()->SharedMaterial());
}

TEST_F(WidgetLookTest, TheWidgetsKeepTheirPlacesOnSmallAndTallScreens) {
    // The first size has the shape of 720 x 1280, while the second is taller, which tells scaling
    // by width from scaling by height.
    for (const Vec2 size : {Vec2(540, 960), Vec2(1080, 2400)}) {
        SCOPED_TRACE(size.x);
        Screen::SetSize(size);
        Capture(fmt::format("widgets_{}", size.x));
        const Rect panel = Pointer::ScreenRect(*screen->Find("panel"));
        // The canvas scales with the width: 640 units become 480 pixels at 540 wide and 960 at
        // 1080 wide. Scaling by height would give 1200 on the tall screen.
        EXPECT_NEAR(panel.Size().x, 640 * size.x / 720, 1);
        EXPECT_NEAR(panel.Center().y, size.y / 2, 1);
        const glm::ivec3 play = At("panel/buttons/play", {0.5f, 0.3f});
        // A clearly green pixel here shows that the button was really drawn where its rectangle
        // says.
        EXPECT_GT(play.g, play.r + 60);
    }
}

TEST_F(WidgetLookTest, TheCaretStandsAfterTheLetterBeforeIt) {
    const Ref<InputField> field = screen->Find("panel/name")->GetComponent<InputField>();
    // The caret is inactive in the layout, so editing has to start before the capture for it to be
    // placed and drawn.
    field->StartEditing();
    Capture("widgets_typing");
    const Rect caret = Pointer::ScreenRect(*screen->Find("panel/name/caret"));
    const Rect label = Pointer::ScreenRect(*screen->Find("panel/name/label"));
    const float text = screen->Find("panel/name/label")->GetComponent<Text>()->PreferredWidth();
    // The label is aligned left, so its text begins at the left edge and ends one text width
    // further on. Adding that width to a screen position works because a canvas unit is one pixel
    // at this screen size.
    EXPECT_NEAR(caret.Center().x, label.min.x + text, 3);
    EXPECT_EQ(At("panel/name/caret"), glm::ivec3(0x3a, 0x24, 0x50));
}

TEST_F(WidgetLookTest, AGradientColoursTheLettersButNotTheirRim) {
    const Ref<Text> title = screen->Find("panel/ribbon/title")->GetComponent<Text>();
    std::vector<Vertex> triangles;
    title->BuildMesh(triangles);
    // Picks the vertices with the smallest and largest y. The rim reaches beyond the letters on
    // both sides, so both extremes must belong to it and carry the plain outline colour.
    const auto [lowest, highest] = std::ranges::minmax(triangles, {}, [](const Vertex& v) { return v.position.y; });
    const auto rims = std::ranges::count_if(triangles, [&](const Vertex& v) { return v.color == title->outlineColor; });
    EXPECT_GT(rims, 0);
    EXPECT_EQ(lowest.color, title->outlineColor);
    EXPECT_EQ(highest.color, title->outlineColor);
    // Counts vertices that have neither the rim's colour nor the text's own, which leaves those
    // the gradient has coloured.
    const auto shaded = std::ranges::count_if(
        triangles, [&](const Vertex& v) { return v.color != title->outlineColor && v.color != title->color; });
    // A letter vertex that kept the text's own colour would be in neither count and leave the sum
    // short, so equality means that the gradient missed none. The cast avoids comparing signed
    // with unsigned.
    EXPECT_EQ(shaded + rims, static_cast<long>(triangles.size()));
}

TEST_F(WidgetLookTest, APlayersNameWithMarkUpIsShownAsItStands) {
    const Ref<Text> name = screen->Find("panel/list/rows/row1/name")->GetComponent<Text>();
    const float literal = name->PreferredWidth();
    name->richText = true;
    // With mark-up on, the seven characters of the two tags are no longer drawn, so the text must
    // narrow by more than 20 units. The label is bold already, so the tag itself has no weight to
    // add.
    EXPECT_LT(name->PreferredWidth(), literal - 20);
}

TEST_F(WidgetLookTest, TheSafeAreaKeepsABarClearOfTheNotch) {
    // The title spans the full width of its parent and hangs from its top edge, so its rectangle
    // reveals the left, right and top edges of the safe area.
    const Ref<Node> bar = Spawn(R"(
subject:
  Canvas: {}
  children:
    safe:
      RectTransform: {}
      SafeArea: {bottom: false}
      children: {title: {RectTransform: {anchor: [0, 1, 1, 1], pivot: [0.5, 1], size: [0, 100]}}}
)");
    Screen::SetSize({1080, 2400});
    // The order is left, right, top, bottom, as the expected values below show. The step must
    // follow, so that the safe area can take up the new size and insets.
    Screen::SetInsets({10, 20, 120, 60});
    Step();
    const Rect title = Pointer::ScreenRect(*bar->Find("safe/title"));
    // The top is 2400 - 120 = 2280, and the right edge below is 1080 - 20 = 1060.
    EXPECT_NEAR(title.max.y, 2280, 0.5f);
    EXPECT_NEAR(title.min.x, 10, 0.5f);
    EXPECT_NEAR(title.max.x, 1060, 0.5f);
    // The bottom side is switched off in the layout, so the inset of 60 is ignored and the area
    // reaches down to 0.
    EXPECT_NEAR(Pointer::ScreenRect(*bar->Find("safe")).min.y, 0, 0.5f);
}

}  // namespace
}  // namespace engine
