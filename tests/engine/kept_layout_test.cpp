/*
 * Checks that layouts kept between frames give, bit for bit, the rectangles that laying out afresh
 * gives. Play puts one seeded series of changes through a screen of nested layouts; the first test
 * runs it twice, with keeping on and off, and compares the two after each frame. The second test
 * makes a single change to a settled row and compares the next frame with a forced rebuild.
 * Whether layouts are kept is a static setting of Layout, which Play leaves switched on when it
 * returns.
 */
#include <array>
#include <bit>
#include <functional>
#include <random>

#include <gmock/gmock.h>

#include "engine/assets/templates.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/layout_templates.h"

namespace engine {
namespace {

// Mixes ways in which one layout depends on another: rows within a column, a text whose height
// follows from its wrapped width, a badge that fits its own text, and a layout in a stretched
// rectangle whose parent has none (inner is 300 - 20 = 280 wide). The row template stands beside
// the subject because a change in Play also instantiates it by itself.
constexpr std::string_view kScreen = R"(
row:
  RectTransform: {size: [90, 40]}
  HorizontalLayoutGroup: {spacing: 6, controlChildWidth: true, controlChildHeight: true}
  children:
    label: {RectTransform: {}, Text: {text: Row, fontSize: 20, wrap: true}}
    icon: {RectTransform: {size: [30, 30]}, Image: {}, LayoutElement: {flexibleWidth: 1}}
subject:
  RectTransform: {size: [720, 1280]}
  Canvas: {}
  children:
    column:
      extends: _column
      with: {width: 400}
      children:
        title: {RectTransform: {}, Text: {text: Messages, fontSize: 30}}
        message: {RectTransform: {}, Text: {text: "A message long enough to wrap in the column", fontSize: 24, wrap: true}}
        hidden: {active: false, RectTransform: {size: [10, 500]}}
        spacer: {RectTransform: {}, LayoutElement: {preferredHeight: 18}}
        rows:
          RectTransform: {}
          VerticalLayoutGroup: {spacing: 2, controlChildWidth: true, controlChildHeight: true}
          children:
            row$(i): {for: {i: 1..3}, extends: row}
        plain:
          RectTransform: {size: [300, 100]}
          children:
            inner:
              RectTransform: {anchor: [0, 0, 1, 1], size: [-20, -20]}
              HorizontalLayoutGroup: {childAlignment: MiddleCenter, spacing: 3}
              children:
                cell$(i): {for: {i: 1..4}, RectTransform: {size: [40, 40]}, Image: {}}
    grid: {extends: _grid}
    badge:
      RectTransform: {anchor: [0.5, 0.5], size: [0, 0]}
      ContentSizeFitter: {horizontalFit: PreferredSize, verticalFit: PreferredSize}
      Text: {text: "7 days", fontSize: 26}
)";

/// Every rectangle below `node`, inactive ones too, as the bits of its anchors, pivot, size and place.
void Collect(const Node& node, std::vector<std::uint32_t>& bits) {
    // A node without a rectangle adds nothing, but its children are still visited.
    if (const Ref<RectTransform> rect = node.GetComponent<RectTransform>()) {
        const Vec3 at = node.LocalPosition();
        // Comparing bits makes the match exact: the smallest rounding difference counts, and so
        // does 0 against -0, while a NaN equals the same NaN.
        const float values[] = {rect->AnchorMin().x, rect->AnchorMin().y, rect->AnchorMax().x, rect->AnchorMax().y,
                                rect->Pivot().x,     rect->Pivot().y,     rect->SizeDelta().x, rect->SizeDelta().y,
                                at.x,                at.y,                at.z};
        for (const float value : values) bits.push_back(std::bit_cast<std::uint32_t>(value));
    }
    // Nodes come before their children, and siblings in their order, so a different sibling order
    // gives a different sequence.
    for (const auto& child : node.Children()) Collect(*child, bits);
}

// Appends the descendants without the node itself, each parent before its children and whether
// active or not. Equal trees give equal orders, so an index picks the matching node in both runs.
void AllBelow(const Node& node, std::vector<Node*>& nodes) {
    for (const auto& child : node.Children()) {
        nodes.push_back(child.get());
        AllBelow(*child, nodes);
    }
}

// Gives plain pointers, which must not be held across a change that may destroy nodes; the changes
// in Play therefore gather a new list each time. The root is left out, so no change can pick it to
// be destroyed or switched off.
template <class T>
std::vector<T*> ComponentsBelow(const Node& root) {
    std::vector<Node*> nodes;
    AllBelow(root, nodes);
    std::vector<T*> found;
    for (Node* node : nodes)
        if (const Ref<T> component = node->GetComponent<T>()) found.push_back(component.Get());
    return found;
}

/// Plays frames with a random change before most of them, and gives the rectangles after each frame, with the change
/// that came before it. The same seed makes the same changes.
struct Played {
    // Runs parallel to the names below: the rectangles at an index were collected after the step
    // that followed the change at the same index.
    std::vector<std::vector<std::uint32_t>> frames;
    std::vector<std::string> changes;
    // Counts the layouts done in a single step after everything has settled, not over the whole
    // run.
    std::uint64_t laidOutAtRest = 0;
};

Played Play(bool keep, std::uint32_t seed, int frames) {
    // Set before the world and its nodes exist, so that the very first layout already runs in the
    // chosen mode.
    Layout::KeepBetweenFrames(keep);
    const World world;
    Templates::Define(kLayoutTemplates, "layouts.yaml");
    Templates::Define(kScreen, "test.yaml");
    // Declared after the world, and so released before the world is destroyed.
    const Ref<Node> root = Instantiate(Templates::Require("subject"));
    // The standard fixes what this generator yields for a seed, and the draws below use plain
    // remainders instead of library distributions, whose results may differ between libraries.
    std::mt19937 random(seed);
    // Null when there is nothing to pick, which leaves the change out.
    const auto pick = [&random](const auto& among) { return among.empty() ? nullptr : among[random() % among.size()]; };
    // Draws one of 1000 even steps and never reaches the upper end: from 12 to 44 the largest
    // result is 12 + 32 * 0.999 = 43.968.
    const auto number = [&random](float low, float high) {
        return low + (high - low) * static_cast<float>(random() % 1000) / 1000.0f;
    };
    const auto texts = std::to_array<const char*>(
        {"", "Go", "Win 7 new levels in a row", "A much longer line that wraps twice or more"});
    // The position in this table decides which change a draw selects, so adding, removing or
    // moving an entry gives every seed a different series. Where two numbers are drawn inside
    // braces, the language has them drawn from left to right.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"text", [&] { if (Text* text = pick(ComponentsBelow<Text>(*root))) text->text = pick(texts); }},
        {"font size", [&] { if (Text* text = pick(ComponentsBelow<Text>(*root))) text->fontSize = number(12, 44); }},
        {"wrap", [&] { if (Text* text = pick(ComponentsBelow<Text>(*root))) text->wrap = !text->wrap; }},
        {"node switched",
         [&] {
             // Inactive nodes stay in the list, so a node switched off can be switched on again
             // later, and the hidden one can appear.
             if (RectTransform* rect = pick(ComponentsBelow<RectTransform>(*root)))
                 rect->GetNode()->SetActive(!rect->GetNode()->ActiveSelf());
         }},
        {"preferred size",
         [&] {
             if (LayoutElement* element = pick(ComponentsBelow<LayoutElement>(*root))) {
                 // One draw in three gives exactly -1; the others give a width from -1 to just
                 // below 120.
                 element->preferredWidth = random() % 3 ? number(-1, 120) : -1;
                 element->preferredHeight = number(-1, 60);
             }
         }},
        {"flexible",
         [&] {
             if (LayoutElement* element = pick(ComponentsBelow<LayoutElement>(*root)))
                 element->flexibleWidth = number(0, 2);
         }},
        {"ignored",
         [&] {
             if (LayoutElement* element = pick(ComponentsBelow<LayoutElement>(*root)))
                 element->ignoreLayout = !element->ignoreLayout;
         }},
        {"element added",
         [&] {
             // Elements added here join the lists that later changes to layout elements pick from.
             if (RectTransform* rect = pick(ComponentsBelow<RectTransform>(*root)))
                 rect->GetNode()->AddComponent<LayoutElement>()->minWidth = 5;
         }},
        {"spacing and padding",
         [&] {
             if (LinearLayoutGroup* group = pick(ComponentsBelow<LinearLayoutGroup>(*root))) {
                 group->spacing = number(0, 12);
                 group->padding.left = number(0, 20);
                 group->padding.bottom = number(0, 20);
             }
         }},
        {"alignment",
         [&] {
             if (LayoutGroup* group = pick(ComponentsBelow<LayoutGroup>(*root)))
                 group->childAlignment = static_cast<TextAnchor>(random() % 9);
         }},
        {"control and expand",
         [&] {
             if (LinearLayoutGroup* group = pick(ComponentsBelow<LinearLayoutGroup>(*root))) {
                 // Each flag takes the lowest bit of its own draw, so all 32 combinations can
                 // occur.
                 group->controlChildWidth = random() % 2;
                 group->controlChildHeight = random() % 2;
                 group->childForceExpandWidth = random() % 2;
                 group->childForceExpandHeight = random() % 2;
                 group->reverseArrangement = random() % 2;
             }
         }},
        {"grid",
         [&] {
             if (GridLayoutGroup* grid = pick(ComponentsBelow<GridLayoutGroup>(*root))) {
                 grid->cellSize = {number(40, 120), number(40, 90)};
                 grid->constraint = static_cast<GridConstraint>(random() % 3);
                 // Gives 1 to 3, never a count of zero.
                 grid->constraintCount = 1 + static_cast<int>(random() % 3);
             }
         }},
        {"group switched",
         [&] {
             // Looking up the base class finds rows, columns and grids alike.
             if (LayoutGroup* group = pick(ComponentsBelow<LayoutGroup>(*root))) group->SetEnabled(!group->Enabled());
         }},
        {"fitter",
         [&] {
             if (ContentSizeFitter* fitter = pick(ComponentsBelow<ContentSizeFitter>(*root))) {
                 fitter->horizontalFit = static_cast<FitMode>(random() % 3);
                 fitter->verticalFit = static_cast<FitMode>(random() % 3);
             }
         }},
        {"fitter switched",
         [&] {
             if (ContentSizeFitter* fitter = pick(ComponentsBelow<ContentSizeFitter>(*root)))
                 fitter->SetEnabled(!fitter->Enabled());
         }},
        {"resized",
         [&] {
             if (RectTransform* rect = pick(ComponentsBelow<RectTransform>(*root)))
                 rect->SetSizeDelta({number(0, 400), number(0, 200)});
         }},
        {"moved inside its layout",
         [&] {
             // Where a layout sets this place, the move has to be undone in the same frame in both
             // runs.
             if (RectTransform* rect = pick(ComponentsBelow<RectTransform>(*root)))
                 rect->SetAnchoredPosition({number(-50, 50), number(-50, 50)});
         }},
        {"pivot",
         [&] {
             if (RectTransform* rect = pick(ComponentsBelow<RectTransform>(*root)))
                 rect->SetPivot({number(0, 1), number(0, 1)});
         }},
        {"sibling moved",
         [&] {
             // The index may lie past the last sibling, as for inner, which starts as an only
             // child.
             if (RectTransform* rect = pick(ComponentsBelow<RectTransform>(*root)))
                 rect->GetNode()->SetSiblingIndex(static_cast<int>(random() % 4));
         }},
        {"row added",
         [&] {
             // The group may itself be a row, so rows can nest, and each new one adds a text, an
             // element and a group to pick from.
             if (LayoutGroup* group = pick(ComponentsBelow<LayoutGroup>(*root)))
                 Instantiate(Templates::Require("row"), group->GetNode());
         }},
        {"destroyed",
         [&] {
             if (RectTransform* rect = pick(ComponentsBelow<RectTransform>(*root))) rect->GetNode()->Destroy();
         }},
        {"reparented",
         [&] {
             Text* text = pick(ComponentsBelow<Text>(*root));
             LayoutGroup* group = pick(ComponentsBelow<LayoutGroup>(*root));
             // A node moved below its own descendant would close a cycle, so such a pair is left
             // out. Both picks have drawn by then, which keeps the random sequence the same either
             // way.
             if (text && group && !group->GetNode()->IsChildOf(*text->GetNode()))
                 text->GetNode()->SetParent(group->GetNode());
         }},
    };
    Played played;
    for (int frame = 0; frame < frames; ++frame) {
        played.changes.emplace_back("nothing");
        // Two frames in three get a change; the others show that a frame without one leaves the
        // right result standing.
        if (random() % 3 != 0) {
            const auto& [name, change] = changes[random() % std::size(changes)];
            // The name is noted even when the change then finds nothing to act on.
            played.changes.back() = name;
            change();
        }
        World::Step();
        played.frames.emplace_back();
        Collect(*root, played.frames.back());
    }
    // At rest nothing lays out again, once the last change has settled: a frame to see the shape stay, one to plan, one
    // to see that laying out changes nothing.
    for (int frame = 0; frame < 4; ++frame) World::Step();
    // The counter runs on from earlier frames, so only its growth over one step tells what was
    // done at rest.
    const std::uint64_t before = Layout::LaidOutByThemselves();
    World::Step();
    played.laidOutAtRest = Layout::LaidOutByThemselves() - before;
    // The setting outlives this call, and the tests that follow rely on keeping.
    Layout::KeepBetweenFrames(true);
    return played;
}

TEST(KeptLayout, LaysOutAfterRandomChangesAsLayingOutInEveryFrameDoes) {
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const Played kept = Play(true, seed, 250);
        const Played fresh = Play(false, seed, 250);
        // What is drawn depends on what the tree holds, so trees that drift apart could get
        // different changes. Comparing frames means something only while the series agree.
        ASSERT_EQ(kept.changes, fresh.changes);
        for (size_t frame = 0; frame < kept.frames.size(); ++frame) {
            ASSERT_TRUE(kept.frames[frame] == fresh.frames[frame])
                << "seed " << seed << ", frame " << frame << ", after: " << kept.changes[frame];
        }
        // The pair belongs together: the count above zero without keeping shows that there was
        // work to save and that the counter sees it, which gives the zero its meaning.
        EXPECT_EQ(kept.laidOutAtRest, 0) << "seed " << seed;
        EXPECT_GT(fresh.laidOutAtRest, 0) << "seed " << seed;
    }
}

// The row is 400 - 20 = 380 wide. Its child b takes 80 and the gap 4, which leaves 296 for the
// flexible a, so a change to any of these widths shows in the children.
constexpr std::string_view kFramedRow = R"(
framed:
  RectTransform: {size: [400, 100], pivot: [0, 0]}
  children:
    row:
      RectTransform: {anchor: [0, 0, 1, 1], pivot: [0, 0], size: [-20, -20]}
      HorizontalLayoutGroup: {spacing: 4, controlChildWidth: true, controlChildHeight: true}
      children:
        a: {RectTransform: {}, LayoutElement: {preferredWidth: 60, flexibleWidth: 1}}
        b: {RectTransform: {}, LayoutElement: {preferredWidth: 80}}
)";

// A settled layout looks again only after a change was noted within a node that it reads; these reach what it lays
// out from by ways other than a field of its own nodes written by name. The rectangles' pivots, and a rectangle above
// that grows only across, leave every place below as it was, so that only the row's size changes.
TEST(KeptLayout, SeesChangesThatReachItFromAboveAndThroughFieldTables) {
    const std::pair<const char*, std::function<void(Node&)>> changes[] = {
        {"a field written through its table, as a clip writes it",
         [](Node& framed) {
             // With 150 for b, the room left for a falls from 296 to 380 - 150 - 4 = 226.
             LayoutElement& element = *framed.Find("row/b")->GetComponent<LayoutElement>();
             WriteField(*element.Type().FindField("preferredWidth"), &element, 150.0f);
         }},
        {"the rectangle above the layout resized",
         [](Node& framed) { framed.GetComponent<RectTransform>()->SetSizeDelta({600, 100}); }},
        {"a padding written in place",
         [](Node& framed) { framed.Find("row")->GetComponent<LayoutGroup>()->padding.left = 30; }},
    };
    for (const auto& [name, change] : changes) {
        const World world;
        Templates::Define(kFramedRow, "test.yaml");
        const Ref<Node> framed = Instantiate(Templates::Require("framed"));
        // Lets the layout settle first, so that the change meets kept results and not a layout
        // still being built up.
        for (int frame = 0; frame < 5; ++frame) World::Step();
        std::vector<std::uint32_t> before;
        Collect(*framed, before);
        change(*framed);
        World::Step();
        std::vector<std::uint32_t> kept;
        Collect(*framed, kept);
        // Gives the reference from the same tree, after the kept result has been copied out.
        Layout::RebuildNow(*framed);
        std::vector<std::uint32_t> fresh;
        Collect(*framed, fresh);
        // Guards against a change without effect, for which the comparison below would hold even
        // if the layout had missed it.
        EXPECT_NE(before, fresh) << name;
        EXPECT_EQ(kept, fresh) << name;
    }
}

}  // namespace
}  // namespace engine
