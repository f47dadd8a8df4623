/*
 * Drags a finger over a vertical list nested in a horizontal pager, and writes to their rectangles
 * directly, to check where the contents come to rest. The fixture spawns the tree from the YAML
 * text and counts clicks on the row. A drag is a press, some moves and a release with a frame
 * stepped after each, since the views take their motion from frame to frame. Results are read from
 * the anchored position of a view's content: y grows as the list scrolls towards its end, and x
 * falls as the pager moves to its second page.
 */
#include <functional>

#include <gmock/gmock.h>

#include "engine/host/input.h"
#include "engine/scene/fields.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "support/world_test.h"

namespace engine {
namespace {

/// A pager of two pages across the screen, the first holding a list of rows that are buttons.
constexpr const char* kPager = R"(
subject:
  Canvas: {}
  children:
    pager:
      RectTransform: {anchor: [0, 0, 1, 1]}
      Image: {color: "#00000000"}
      ScrollView: {content: pages, horizontal: true, vertical: false}
      children:
        pages:
          RectTransform: {anchor: [0, 0, 0, 1], pivot: [0, 0.5], size: [1440, 0]}
          children:
            list:
              RectTransform: {anchor: [0, 0, 0, 1], pivot: [0, 0.5], size: [720, 0]}
              Image: {color: "#00000000"}
              ScrollView: {content: rows}
              children:
                rows:
                  RectTransform: {anchor: [0, 1, 1, 1], pivot: [0.5, 1], size: [0, 3000]}
                  children:
                    row: {RectTransform: {anchor: [0, 1, 1, 1], pivot: [0.5, 1], size: [0, 200]}, Image: {}, Button: {}}
)";

/// The pager, with a finger to drag it.
class ScrollViewTest : public WorldTest {
protected:
    // The path must lead to a node, as the result of Find is used at once.
    Ref<ScrollView> ScrollOf(const char* path) const { return screen->Find(path)->GetComponent<ScrollView>(); }
    Vec2 ContentAt(const char* path) const { return ScrollOf(path)->content->AnchoredPosition(); }

    /// Drags a finger from `from` by `by` in `steps` moves of one frame each, and lets go.
    void Drag(Vec2 from, Vec2 by, int steps = 5) {
        Input::Press(from);
        Step();
        // Counts from 1 to the full number of steps, so the last move lands exactly on the end
        // point and the release adds no motion. Over 5 steps, a drag by 300 moves 60 a frame.
        for (int i = 1; i <= steps; ++i) {
            Input::Move(from + by * (static_cast<float>(i) / static_cast<float>(steps)));
            Step();
        }
        Input::Release(from + by);
        Step();
    }

    // Members are initialised in this order, and the subscription below looks up the button in
    // this tree, so the tree must be declared before it.
    Ref<Node> screen = Spawn(kPager);
    int clicks = 0;
    Subscription clicked =
        screen->Find("pager/pages/list/rows/row")->GetComponent<Button>()->clicked.Add(Action<>::Unowned([this] {
            ++clicks;
        }));
};

TEST_F(ScrollViewTest, ADragGoesToTheListOrThePagerByItsDirectionAndNeverClicksTheRow) {
    // The row fills the top 200 of a list 1280 high, from y 1080 to 1280, so this point lies on
    // it.
    const Vec2 onRow(360, 1200);
    // A press and release with no move between is the click that the later counts are compared
    // with.
    Input::Press(onRow);
    Input::Release(onRow);
    Step(3);
    EXPECT_EQ(clicks, 1);

    // Straight up, so the list takes the whole gesture and the pager stays at exactly 0.
    Drag(onRow, {0, 300});
    EXPECT_GT(ContentAt("pager/pages/list").y, 250);
    EXPECT_EQ(ContentAt("pager").x, 0);

    ScrollOf("pager")->movementType = MovementType::Clamped;
    // Mostly sideways: the 20 upwards does not win it for the list. The pages are 1440 wide in a
    // view of 720, so 300 to the left is within the pager's range.
    Drag(onRow, {-300, 20});
    EXPECT_LT(ContentAt("pager").x, -250);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, AFlungListGlidesAndSlowsUnlessItsDecelerationIsZero) {
    const Ref<ScrollView> list = ScrollOf("pager/pages/list");
    // 100 a frame, so the finger is still fast when it lets go. The list can scroll to 3000 - 1280
    // = 1720, which leaves ample room to glide on.
    Drag({360, 600}, {0, 400}, 4);
    const float released = ContentAt("pager/pages/list").y;
    Step(10);
    const float glided = ContentAt("pager/pages/list").y;
    EXPECT_GT(glided, released + 50);
    const float speed = list->Velocity().y;
    Step(10);
    EXPECT_LT(list->Velocity().y, speed);

    list->decelerationRate = 0;
    // One frame for the new rate to take hold; from there the content must not move at all.
    Step();
    const float stopped = ContentAt("pager/pages/list").y;
    Step(10);
    EXPECT_EQ(ContentAt("pager/pages/list").y, stopped);
}

TEST_F(ScrollViewTest, ContentPulledPastItsEdgeGivesLessAndSpringsBack) {
    // The list starts at its top, so a pull downwards goes past the edge from the first move.
    Drag({360, 600}, {0, -400});
    const float pulled = ContentAt("pager/pages/list").y;
    EXPECT_LT(pulled, 0);
    // Short of the finger's 400, as content beyond its edge follows by less than it is pulled.
    EXPECT_GT(pulled, -400);
    Step(60);
    EXPECT_NEAR(ContentAt("pager/pages/list").y, 0, 1e-3f);
}

TEST_F(ScrollViewTest, TheNormalisedPositionRunsFromTheBottomToTheTop) {
    const Ref<ScrollView> list = ScrollOf("pager/pages/list");
    std::vector<Vec2> heard;
    list->scrolled.Add(Action<Vec2>::Unowned([&](Vec2 at) { heard.push_back(at); }));
    EXPECT_EQ(list->NormalizedPosition().y, 1);
    list->SetNormalizedPosition({0, 0});
    // 0 is the bottom: the content has moved up by its height less the view's, 1720.
    EXPECT_NEAR(ContentAt("pager/pages/list").y, 3000 - 1280, 1e-2f);
    list->SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(list->NormalizedPosition().y, 0.5f, 1e-4f);
    // One call for each of the two positions set; reading the position raises none.
    EXPECT_EQ(heard.size(), 2u);
    // The rows are clipped to the list.
    EXPECT_TRUE(screen->Find("pager/pages/list")->GetComponent<RectMask>());
}

TEST_F(ScrollViewTest, TheBoundsFollowEveryWriteOfWhatTheyAreWorkedOutFrom) {
    // Kept while nothing that they follow from is noted as changed: each change shows in the next answer, within the
    // frame, wherever it was written.
    struct Case {
        const char* name;
        std::function<void(Node&)> change;
        std::function<float(const ScrollView&)> measure;
        // The values of the measure just before and just after the change, with no frame stepped
        // between them.
        float before;
        float after;
    };
    const auto rowsRect = [](Node& at) { return at.Find("pager/pages/list/rows")->GetComponent<RectTransform>(); };
    const auto contentHeight = [](const ScrollView& list) { return list.ContentBounds().Size().y; };
    const Case cases[] = {
        {"the content's size written through its field table, as a clip writes it",
         [&](Node& at) {
             // Writes by way of the type's field table instead of the setter; the kept bounds must
             // notice this route as well.
             RectTransform& rows = *rowsRect(at);
             WriteField(*rows.Type().FindField("size"), &rows, Vec2(0, 4000));
         },
         contentHeight, 3000, 4000},
        {"the content scaled", [](Node& at) { at.Find("pager/pages/list/rows")->SetLocalScale(Vec3(0.5f)); },
         contentHeight, 3000, 1500},
        {"the pager two rectangles above the view made lower through its field table: the view stretches with it",
         [](Node& at) {
             // The pager's anchors span its parent, so its size is a difference from it: 1280 -
             // 280 = 1000. The pages and the list are stretched in height too and pass the change
             // down to the view.
             RectTransform& pager = *at.Find("pager")->GetComponent<RectTransform>();
             WriteField(*pager.Type().FindField("size"), &pager, Vec2(0, -280));
         },
         [](const ScrollView& list) { return list.ViewBounds().Size().y; }, 1280, 1000},
        {"the content moved down from the top",
         [&](Node& at) {
             rowsRect(at)->SetAnchoredPosition({0, -200});
         },
         [](const ScrollView& list) { return list.ViewBounds().max.y - list.ContentBounds().max.y; }, 0, 200},
    };
    for (const Case& each : cases) {
        const Ref<Node> at = Spawn(kPager);
        const ScrollView& list = *at->Find("pager/pages/list")->GetComponent<ScrollView>();
        Step(3);
        // Besides checking the start, this has the bounds worked out and kept, so that the second
        // measure would show a stale answer.
        EXPECT_NEAR(each.measure(list), each.before, 1e-3f) << each.name;
        each.change(*at);
        EXPECT_NEAR(each.measure(list), each.after, 1e-3f) << each.name;
        // Destruction waits for the end of a frame, so the step clears this tree away before the
        // next case spawns its own.
        at->Destroy();
        Step();
    }
    // Moved past its edge at rest, the content springs back as after a drag.
    rowsRect(*screen)->SetAnchoredPosition({0, -200});
    // A second with no finger down: the spring must start from a plain write, not just from a
    // release.
    Step(60);
    EXPECT_NEAR(ContentAt("pager/pages/list").y, 0, 1e-3f);
}

}  // namespace
}  // namespace engine
