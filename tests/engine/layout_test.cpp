/*
 * Checks the places and sizes that a column, a row and a grid give their children, against numbers
 * worked out by hand. Each test starts from a newly spawned screen, lays it out either at once
 * with RebuildNow or by a Step, and reads the results through FromTopLeft, which turns the
 * engine's upward y into distances down from the parent's top left corner.
 */
#include <gmock/gmock.h>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/layout_templates.h"
#include "support/world_test.h"

namespace engine {
namespace {

/// The rectangle of a node in its parent's space, from its parent's top left corner, downwards.
Rect FromTopLeft(const Node& node) {
    // Both the node and its parent must have a rectangle, as neither is checked for null.
    const RectTransform& rect = *node.GetComponent<RectTransform>();
    const RectTransform& parent = *node.Parent()->GetComponent<RectTransform>();
    const Vec2 origin(parent.LocalRect().min.x, parent.LocalRect().max.y);
    const Vec2 at = Vec2(node.LocalPosition()) - origin;
    const Rect local = rect.LocalRect();
    // Turning y over swaps top and bottom, so the smaller y comes from the upper edge. In a bar 60
    // high with its origin at the bottom, an upper edge at 40 gives -(40 - 60) = 20.
    return {{at.x + local.min.x, -(at.y + local.max.y)}, {at.x + local.max.x, -(at.y + local.min.y)}};
}

/// The templates that the tests extend, then `scene`. Made in a function of its own, where GCC's bounds check does not
/// mistake the joined string's copy for one past its end, as it does in an initialiser of a member.
std::string WithLayoutTemplates(std::string_view scene) {
    std::string text(kLayoutTemplates);
    text += scene;
    return text;
}

class LayoutTest : public WorldTest {
protected:
    // A member initialiser runs after the base class is constructed and anew for each test, so
    // changes made by one test do not reach another.
    Ref<Node> screen = Spawn(WithLayoutTemplates(R"(
subject:
  Canvas: {}
  children:
    bubble:
      extends: _column
      with: {width: 300}
      children:
        name: {RectTransform: {}, Text: {text: Anna, fontSize: 20}}
        message: {RectTransform: {}, Text: {text: "", fontSize: 24, wrap: true}}
        hidden: {active: false, RectTransform: {size: [10, 500]}}
        time: {RectTransform: {}, LayoutElement: {preferredHeight: 18}}
    bar:
      RectTransform: {anchor: [0, 0], pivot: [0, 0], size: [400, 60]}
      HorizontalLayoutGroup: {spacing: 10, controlChildWidth: true, childAlignment: MiddleRight}
      children:
        a: {RectTransform: {size: [50, 20]}}
        b: {RectTransform: {size: [50, 20]}, LayoutElement: {flexibleWidth: 1}}
        c: {RectTransform: {size: [50, 20]}, LayoutElement: {ignoreLayout: true}}
    grid: {extends: _grid}
)"));
};

TEST_F(LayoutTest, AColumnFitsItsTextsAtOnceWhenAskedAndGrowsWithALongerMessage) {
    Node& bubble = *screen->Find("bubble");
    Layout::RebuildNow(bubble);
    const float shortHeight = bubble.GetComponent<RectTransform>()->Size().y;
    // The child starts at the left and top padding, and its width of 280 is the column's 300 less
    // 10 on each side.
    EXPECT_EQ(FromTopLeft(*bubble.Find("name")).min, Vec2(10, 8));
    EXPECT_EQ(FromTopLeft(*bubble.Find("name")).Size().x, 280);
    EXPECT_FLOAT_EQ(FromTopLeft(*bubble.Find("time")).max.y, shortHeight - 12);

    bubble.Find("message")->GetComponent<Text>()->text =
        "A message long enough to wrap over several lines of the bubble, as chat often is.";
    Layout::RebuildNow(bubble);
    const float longHeight = bubble.GetComponent<RectTransform>()->Size().y;
    // The margin is over twice the font size of 24, so growth by a single line would not pass.
    EXPECT_GT(longHeight, shortHeight + 50);
    EXPECT_FLOAT_EQ(FromTopLeft(*bubble.Find("time")).Size().y, 18);
}

TEST_F(LayoutTest, ARowGivesItsRoomToTheFlexibleAndSkipsTheIgnored) {
    Step();
    const Node& bar = *screen->Find("bar");
    EXPECT_EQ(FromTopLeft(*bar.Find("a")), (Rect{{0, 20}, {50, 40}}));
    // The flexible child gets what is left of 400 after 50 and the gap of 10, so 340 from x = 60.
    // The row leaves heights alone and centres them: (60 - 20) / 2 = 20.
    EXPECT_EQ(FromTopLeft(*bar.Find("b")), (Rect{{60, 20}, {400, 40}}));
    EXPECT_EQ(bar.Find("c")->GetComponent<RectTransform>()->Size(), Vec2(50, 20));
}

TEST_F(LayoutTest, AGridPutsAsManyCellsInARowAsFitAndCentresTheBlock) {
    Step();
    const Node& grid = *screen->Find("grid");
    EXPECT_EQ(grid.GetComponent<GridLayoutGroup>()->Shape(5), glm::ivec2(3, 2));
    // Two rows of 80 and one gap of 10.
    EXPECT_EQ(grid.GetComponent<RectTransform>()->Size().y, 170);
    EXPECT_EQ(FromTopLeft(*grid.Find("cell1")).min, Vec2(5, 0));
    // The second cell of the second row: 5 + 100 + 10 = 115 across and 80 + 10 = 90 down. The
    // shorter last row keeps the block's left edge and is not centred by itself.
    EXPECT_EQ(FromTopLeft(*grid.Find("cell5")), (Rect{{115, 90}, {215, 170}}));
}

}  // namespace
}  // namespace engine
