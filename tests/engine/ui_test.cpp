/*
 * Drives canvas controls by feeding pointer and key events to Input, stepping the world and
 * reading what the controls then hold, show and report. ScreenTest spawns a screen from a template
 * and taps nodes by their path, and the two fixtures built on it supply the screens. Events take
 * effect in a step, so a test has to step before it checks them. The remaining tests need no such
 * screen and make a world, a pacer or a watch of their own.
 */
#include <gmock/gmock.h>

#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/host/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"
#include "support/world_test.h"

namespace engine {
namespace {

using testing::ElementsAre;

/// A screen whose controls a test taps.
class ScreenTest : public WorldTest {
protected:
    explicit ScreenTest(std::string_view yaml) : screen(Spawn(yaml)) {}

    // The rectangle is worked out anew on each call, so it follows changes of layout. The path
    // must name an existing node, as the result of Find is dereferenced.
    Vec2 MiddleOf(const char* path) const { return Pointer::ScreenRect(*screen->Find(path)).Center(); }

    // Two steps are needed because a finger shows one phase a frame: the press is seen in the
    // first and the release in the second.
    void Click(const char* path) const {
        Input::Press(MiddleOf(path));
        Input::Release(MiddleOf(path));
        Step(2);
    }

    Ref<Node> screen;
};

class UiTest : public ScreenTest {
protected:
    UiTest()
        : ScreenTest(R"(
subject:
  Canvas: {}
  RectTransform: {}
  children:
    switch:
      RectTransform: {anchor: [1, 1], pivot: [1, 1], size: [100, 50]}
      position: [-10, -20]
      Toggle: {}
      children: {face: {RectTransform: {anchor: [0, 0, 1, 1]}, Image: {}}}
    field: {RectTransform: {size: [200, 50]}, Image: {}, InputField: {characterLimit: 3}}
    choice:
      RectTransform: {size: [200, 50]}
      position: [0, -200]
      Text: {}
      Dropdown: {options: [one, two], label: ., list: list, item: list/item}
      children:
        list:
          RectTransform: {}
          children: {item: {RectTransform: {size: [200, 50]}, position: [0, -50], Text: {}, Button: {}}}
    veil: {active: false, RectTransform: {anchor: [0, 0, 1, 1]}, Image: {}, CanvasGroup: {}}
)") {}
};

TEST_F(UiTest, RectanglesKeepToTheirAnchorsAsTheScreenChanges) {
    // The numbers fit a screen of 720 by 1280 with y growing upwards: the right edge is 720 - 10
    // and the top edge 1280 - 20. The face fills its parent, so it has the same rectangle.
    EXPECT_EQ(Pointer::ScreenRect(*screen->Find("switch/face")), (Rect{{610, 1210}, {710, 1260}}));
    Screen::SetSize({1080, 2400});
    Step();
    // The width has grown by 1.5 and everything scales with it: the margins become 15 and 30, and
    // the size 150 by 75.
    EXPECT_EQ(Pointer::ScreenRect(*screen->Find("switch/face")), (Rect{{915, 2295}, {1065, 2370}}));
}

TEST_F(UiTest, AClickBubblesUpUnlessSomethingLiesOverItOrThePointerLeft) {
    const Ref<Toggle> toggle = screen->Find("switch")->GetComponent<Toggle>();
    // The switch has no image of its own. The click lands on its face and bubbles up to the
    // toggle.
    Click("switch");
    EXPECT_TRUE(toggle->IsOn());

    Input::Press(MiddleOf("switch"));
    Input::Release(MiddleOf("field"));
    Step(2);
    // The veil spans the whole screen, so it takes the click meant for the switch until its group
    // stops blocking raycasts.
    screen->Find("veil")->SetActive(true);
    Click("switch");
    EXPECT_TRUE(toggle->IsOn());

    screen->Find("veil")->GetComponent<CanvasGroup>()->blocksRaycasts = false;
    Click("switch");
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(UiTest, AFieldTakesTypingUntilAPressElsewhere) {
    std::vector<std::string> results;
    screen->Find("field")->GetComponent<InputField>()->editEnded.Add(
        screen->Bind([&](const std::string& text) { results.push_back(text); }));
    Click("field");
    // The limit of three cuts off the z, and Backspace then takes the last of the three letters
    // that went in, which leaves two.
    Input::Type("aя关z");
    Step();
    Input::PressKey(Key::Backspace);
    Step();
    // This press ends the editing and also opens the list, whose rows are named after the options,
    // so "two" can be clicked next.
    Click("choice");
    Click("choice/list/two");
    EXPECT_THAT(results, ElementsAre("aя"));
    EXPECT_EQ(screen->Find("choice")->GetComponent<Dropdown>()->Selected(), 1);
}

TEST_F(UiTest, ADropdownTakesItsChoicesFromCodeAndShowsTheSavedOneSilently) {
    const Ref<Dropdown> dropdown = screen->Find("choice")->GetComponent<Dropdown>();
    std::vector<int> heard;
    dropdown->changed.Add(Action<int>::Unowned([&](int index) { heard.push_back(index); }));
    dropdown->SetOptions({"English", "Deutsch", "Русский"});
    dropdown->SelectWithoutNotify(2);
    // The caption changes within the call, before any step.
    EXPECT_EQ(screen->Find("choice")->GetComponent<Text>()->text, "Русский");
    Step();
    EXPECT_FALSE(screen->Find("choice/list/one"));
    Click("choice");
    Click("choice/list/Deutsch");
    // Only the click is heard. The silent selection of index 2 has left no entry.
    EXPECT_THAT(heard, ElementsAre(1));
    EXPECT_EQ(screen->Find("choice")->GetComponent<Text>()->text, "Deutsch");
}

TEST_F(UiTest, AFingerShowsOnePhaseAFrame) {
    Input::Press({1, 1});
    Input::Move({2, 2});
    Input::Move({3, 3});
    Input::Release({3, 3});
    Input::Press({9, 9});
    std::vector<TouchPhase> phases;
    for (int i = 0; i < 5; ++i) {
        Step();
        phases.push_back(Input::Touches()[0].phase);
    }
    using enum TouchPhase;
    // The two moves share one frame, while the release and the second press each wait for a frame
    // of their own. By the fifth frame nothing is queued and the finger is still down.
    EXPECT_THAT(phases, ElementsAre(Began, Moved, Ended, Began, Stationary));
}

TEST(FramePacerTest, MakesUpASlowFrameButNotALongPause) {
    FramePacer pacer(0);
    // The first step is due at the starting time itself, and later ones follow at a sixtieth of a
    // second each.
    EXPECT_EQ(pacer.StepsDue(0), 1);
    EXPECT_EQ(pacer.StepsDue(0.01), 0);
    // Steps at 0.0167, 0.0333 and 0.05 have come due, and all three are made up.
    EXPECT_EQ(pacer.StepsDue(0.051), 3);
    EXPECT_DOUBLE_EQ(pacer.TakeForgottenSeconds(), 0);
    // After a long pause a single step is given and the schedule starts afresh from now, so the
    // next one is a full step away.
    EXPECT_EQ(pacer.StepsDue(30), 1);
    EXPECT_NEAR(pacer.SecondsToNextStep(30), Time::kStep, 1e-6);
    // Of the 30 seconds, three steps were made up before and one is given now, and the rest is
    // handed over. Taking it clears it, so the second call gives 0.
    EXPECT_NEAR(pacer.TakeForgottenSeconds(), 30 - 4 * Time::kStep, 1e-6);  // for the clocks to catch up on
    EXPECT_DOUBLE_EQ(pacer.TakeForgottenSeconds(), 0);
}

TEST(MemoryWatchTest, WarnsOnceAsMemoryRunsShortAndAgainOnlyAfterItRecovered) {
    // Available memory, in hundredths of the whole, and whether that reading warns.
    const std::pair<double, bool> kReadings[] = {
        {50, false}, {4, true}, {3, false}, {8, false}, {4, false}, {20, false}, {1, true}, {-1, false},
    };
    // One watch goes through all the readings, so their order matters: after the warning at 4 a
    // rise to 8 does not count as recovery, but 20 does, and 1 warns again.
    MemoryWatch watch;
    for (const auto& [available, warns] : kReadings) EXPECT_EQ(watch.IsNoticeDue(available, 100), warns) << available;
    // With a total of zero there is no share to work out, and even a fresh watch stays silent.
    EXPECT_FALSE(MemoryWatch().IsNoticeDue(1, 0));
}

/// What a node's outermost canvas is, asked again in every frame as the scene above it changes.
TEST(CanvasTest, TheOutermostCanvasFollowsTheSceneAboveANode) {
    const World world;
    Templates::Define(R"(
subject:
  children:
    outer: {children: {inner: {Canvas: {}, children: {leaf: {}}}}}
    elsewhere: {Canvas: {}}
)",
                      "test.yaml");
    const Ref<Node> screen = Instantiate(Templates::Require("subject"));
    const Ref<Node> outer = screen->Find("outer");
    const Ref<Node> leaf = screen->Find("outer/inner/leaf");
    const Ref<Canvas> inner = screen->Find("outer/inner")->GetComponent<Canvas>();
    const Ref<Canvas> elsewhere = screen->Find("elsewhere")->GetComponent<Canvas>();
    // Asks twice with no change in between, so that a repeated answer is checked as well as the
    // first.
    const auto rootOfLeaf = [&] {
        const Ref<Canvas> once = Canvas::RootOf(*leaf);
        EXPECT_EQ(once, Canvas::RootOf(*leaf)) << "asked twice";
        return once;
    };

    EXPECT_EQ(rootOfLeaf(), inner);
    const Ref<Canvas> added = outer->AddComponent<Canvas>();
    EXPECT_EQ(rootOfLeaf(), added) << "a canvas added above";
    added->DestroyComponent();
    // The destroyed canvas is looked for again only after a step.
    World::Step();
    EXPECT_EQ(rootOfLeaf(), inner) << "and destroyed";
    leaf->SetParent(screen->Find("elsewhere"));
    EXPECT_EQ(rootOfLeaf(), elsewhere) << "moved under another";
    // The root of this template has no canvas, so the leaf now has none at all above it.
    leaf->SetParent(screen);
    EXPECT_EQ(rootOfLeaf(), nullptr) << "moved where none is above";
    EXPECT_EQ(Canvas::RootOf(*screen->Find("outer/inner")), inner) << "the node's own";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The template starts with the small toggle on and the slider at 5 of 10. It has two input fields
// so that the focus can pass from one to the other.
class ControlsTest : public ScreenTest {
protected:
    ControlsTest()
        : ScreenTest(R"(
subject:
  Canvas: {}
  children:
    sizes:
      ToggleGroup: {}
      children:
        small: {RectTransform: {size: [100, 50]}, position: [-200, 300], Image: {}, Toggle: {isOn: true, group: ..}}
        large: {RectTransform: {size: [100, 50]}, position: [200, 300], Image: {}, Toggle: {group: ..}}
    volume:
      RectTransform: {size: [400, 40]}
      position: [0, 100]
      Image: {}
      Slider: {maxValue: 10, wholeNumbers: true, value: 5, fill: area/fill}
      children:
        area: {RectTransform: {anchor: [0, 0, 1, 1]}, children: {fill: {RectTransform: {anchor: [0, 0, 1, 1]}}}}
    name:
      RectTransform: {size: [400, 50]}
      Image: {}
      InputField: {characterLimit: 6, label: label, caretMark: caret}
      children:
        label: {RectTransform: {anchor: [0, 0, 1, 1]}, Text: {alignment: MiddleLeft, richText: false}}
        caret: {RectTransform: {size: [3, 40]}, Image: {}}
    other: {RectTransform: {size: [400, 50]}, position: [0, -100], Image: {}, InputField: {}}
)") {}

    // The step lets the field take in the text before the next event is queued.
    void TypeAndStep(std::string_view text) const {
        Input::Type(text);
        Step();
    }

    void PressAndStep(Key key) const {
        Input::PressKey(key);
        Step();
    }
};

TEST_F(ControlsTest, AToggleGroupKeepsOneOnAndASettingShownSilentlyTellsNobody) {
    const Ref<Toggle> small = screen->Find("sizes/small")->GetComponent<Toggle>();
    const Ref<Toggle> large = screen->Find("sizes/large")->GetComponent<Toggle>();
    std::vector<std::string> heard;
    small->changed.Add(Action<bool>::Unowned([&](bool on) { heard.push_back(on ? "small on" : "small off"); }));
    Click("sizes/large");
    EXPECT_TRUE(large->IsOn());
    EXPECT_FALSE(small->IsOn());
    // A second click on the toggle that is on does not turn it off, because the group keeps one
    // on.
    Click("sizes/large");
    EXPECT_TRUE(large->IsOn());
    EXPECT_EQ(screen->Find("sizes")->GetComponent<ToggleGroup>()->ActiveToggle(), large);
    small->SetOnWithoutNotify(true);
    EXPECT_FALSE(large->IsOn());
    // The first click turned the small toggle off, and that is all its listener hears. Turning it
    // on silently still makes the group turn the large one off.
    EXPECT_THAT(heard, ElementsAre("small off"));
}

TEST_F(ControlsTest, ASliderFollowsTheFingerInWholeStepsAndShowsItsFill) {
    const Ref<Slider> slider = screen->Find("volume")->GetComponent<Slider>();
    std::vector<float> heard;
    slider->changed.Add(Action<float>::Unowned([&](float value) { heard.push_back(value); }));
    const Rect area = Pointer::ScreenRect(*screen->Find("volume"));
    // 0.74 of the way along a range of 10 is 7.4, which rounds to 7.
    Input::Press({area.min.x + area.Size().x * 0.74f, area.Center().y});
    Step();
    // Past the right end the value stays at the maximum of 10. The release at the same place
    // changes nothing, so there is no third report.
    Input::Move({area.max.x + 50, area.Center().y});
    Step();
    Input::Release({area.max.x + 50, area.Center().y});
    Step();
    EXPECT_THAT(heard, ElementsAre(7, 10));
    slider->SetValueWithoutNotify(2.4f);
    EXPECT_EQ(slider->GetValue(), 2);
    // 2.4 was rounded to 2, and 2 of 10 fills a fifth of the width.
    EXPECT_EQ(Pointer::ScreenRect(*screen->Find("volume/area/fill")).Size().x, area.Size().x * 0.2f);
}

TEST_F(ControlsTest, TypingGoesInAtTheCaretUpToALimitInUtf16Units) {
    const Ref<InputField> field = screen->Find("name")->GetComponent<InputField>();
    std::vector<std::string> changes;
    field->changed.Add(Action<const std::string&>::Unowned([&](const std::string& text) { changes.push_back(text); }));
    Click("name");
    EXPECT_TRUE(Input::TextInputWanted());
    TypeAndStep("ab😀");
    PressAndStep(Key::Home);
    TypeAndStep("я");
    PressAndStep(Key::Right);
    PressAndStep(Key::Delete);
    // The emoji counts as two units, so "яa😀" has four. Two more fit under the limit of six, and
    // "ef" is dropped.
    TypeAndStep("cdef");
    EXPECT_EQ(field->GetText(), "яacd😀");
    EXPECT_EQ(InputField::Utf16Length(field->GetText()), 6);
    // Each edit of the text reports once, and moving the caret with Home or Right reports nothing.
    EXPECT_THAT(changes, ElementsAre("ab😀", "яab😀", "яa😀", "яacd😀"));
    EXPECT_TRUE(screen->Find("name/caret")->ActiveSelf());

    Input::PressKey(Key::Enter);
    Step();
    EXPECT_FALSE(field->IsEditing());
    EXPECT_FALSE(Input::TextInputWanted());
    EXPECT_FALSE(screen->Find("name/caret")->ActiveSelf());
    EXPECT_EQ(InputField::Utf16Length("a关😀"), 4);

    // Moving from one field to another keeps the keyboard up.
    Click("name");
    Click("other");
    EXPECT_FALSE(field->IsEditing());
    EXPECT_TRUE(Input::TextInputWanted());
}

TEST_F(ControlsTest, AFilterThatRewritesTheTextOnEachChangeRunsUntilItChangesNothing) {
    const Ref<InputField> field = screen->Find("name")->GetComponent<InputField>();
    int runs = 0;
    // SetText inside the handler raises the event again, so the handler calls itself: "ab<!"
    // becomes "ab<", then "ab", and the third run finds nothing to cut. An empty text passes
    // all_of and would end the chain too.
    field->changed.Add(field->Bind([&](const std::string& text) {
        ++runs;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        const bool letters =
            std::ranges::all_of(text, [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        if (!letters) field->SetText(text.substr(0, text.size() - 1));
    }));
    Click("name");
    TypeAndStep("ab<!");
    EXPECT_EQ(field->GetText(), "ab");
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(screen->Find("name/label")->GetComponent<Text>()->text, "ab");
}

TEST(KeyboardTest, AKeyIsHeldFromTheFrameItGoesDownToTheFrameItComesUp) {
    const World world;
    const auto held = [] { return Input::KeyHeld(Key::LeftCtrl); };
    Input::PressKey(Key::LeftCtrl);
    World::Step();
    EXPECT_TRUE(held());
    World::Step();
    EXPECT_TRUE(held()) << "still down";
    Input::ReleaseKey(Key::LeftCtrl);
    World::Step();
    EXPECT_FALSE(held());
    // Unlike the phases of a finger, both events are taken in one step. The key counts as held in
    // that frame, and the release shows in the next.
    Input::PressKey(Key::LeftCtrl);
    Input::ReleaseKey(Key::LeftCtrl);
    World::Step();
    EXPECT_TRUE(held()) << "down and up within one frame: held in it";
    World::Step();
    EXPECT_FALSE(held()) << "and not after it";
}

}  // namespace
}  // namespace engine
