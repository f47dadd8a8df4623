#include <gmock/gmock.h>

#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/host/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "support/world_test.h"

namespace engine {
namespace {

using testing::ElementsAre;

class UiTest : public WorldTest {
protected:
    Vec2 MiddleOf(const char* path) const { return Pointer::ScreenRect(*screen->Find(path)).Center(); }

    void Click(const char* path) const {
        Input::Press(MiddleOf(path));
        Input::Release(MiddleOf(path));
        Step(2);
    }

    Ref<Node> screen = Spawn(R"(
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
)");
};

TEST_F(UiTest, RectanglesKeepToTheirAnchorsAsTheScreenChanges) {
    EXPECT_EQ(Pointer::ScreenRect(*screen->Find("switch/face")), (Rect{{610, 1210}, {710, 1260}}));
    Screen::SetSize({1080, 2400});
    Step();
    EXPECT_EQ(Pointer::ScreenRect(*screen->Find("switch/face")), (Rect{{915, 2295}, {1065, 2370}}));
}

TEST_F(UiTest, AClickBubblesUpUnlessSomethingLiesOverItOrThePointerLeft) {
    const Ref<Toggle> toggle = screen->Find("switch")->GetComponent<Toggle>();
    Click("switch");
    EXPECT_TRUE(toggle->IsOn());

    Input::Press(MiddleOf("switch"));
    Input::Release(MiddleOf("field"));
    Step(2);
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
    Input::Type("aя关z");
    Step();
    Input::PressKey(Key::Backspace);
    Step();
    Click("choice");
    Click("choice/list/two");
    EXPECT_THAT(results, ElementsAre("aя"));
    EXPECT_EQ(screen->Find("choice")->GetComponent<Dropdown>()->Selected(), 1);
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
    EXPECT_THAT(phases, ElementsAre(Began, Moved, Ended, Began, Stationary));
}

TEST(FramePacerTest, MakesUpASlowFrameButNotALongPause) {
    FramePacer pacer(0);
    EXPECT_EQ(pacer.StepsDue(0), 1);
    EXPECT_EQ(pacer.StepsDue(0.01), 0);
    EXPECT_EQ(pacer.StepsDue(0.051), 3);
    EXPECT_EQ(pacer.StepsDue(30), 1);
    EXPECT_NEAR(pacer.SecondsToNextStep(30), Time::kStep, 1e-6);
}

TEST(MemoryWatchTest, WarnsOnceAsMemoryRunsShortAndAgainOnlyAfterItRecovered) {
    // Available memory, in hundredths of the whole, and whether that reading warns.
    const std::pair<double, bool> kReadings[] = {
        {50, false}, {4, true}, {3, false}, {8, false}, {4, false}, {20, false}, {1, true}, {-1, false},
    };
    MemoryWatch watch;
    for (const auto& [available, warns] : kReadings) EXPECT_EQ(watch.IsNoticeDue(available, 100), warns) << available;
    EXPECT_FALSE(MemoryWatch().IsNoticeDue(1, 0));
}

}  // namespace
}  // namespace engine
