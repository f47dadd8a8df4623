#include <gmock/gmock.h>

#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/assets/templates.h"
#include "engine/render/material.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/changes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "support/world_test.h"

namespace engine {
namespace {

using testing::Contains;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

/// Something drawn, whose looks note their changes.
class Lamp : public Component {
public:
    using ChangesNoted = Lamp;

    void Fields(auto& field) {
        field("glow", glow);
        field("tint", tint);
    }

    Watched<float> glow = 1;
    Watched<Color> tint;
};
ENGINE_COMPONENT(Lamp);

constexpr const char* kRoom = R"(
_lit: {Lamp: {glow: 0.25}}
subject:
  Canvas: {}
  Animator:
    states:
      still: {}
      flicker: {loop: true, tracks: {lamp.glow: {0: 0, 1: 1}}}
  children:
    lamp: {Lamp: {glow: 0.5}}
    badge: {RectTransform: {size: [40, 40]}, Image: {}}
    bar:
      RectTransform: {anchor: [0, 0], pivot: [0, 0], size: [400, 60]}
      HorizontalLayoutGroup: {spacing: 10, controlChildWidth: true}
      children:
        a: {RectTransform: {size: [50, 20]}}
        b: {RectTransform: {size: [50, 20]}, LayoutElement: {flexibleWidth: 1}}
)";

class SceneChangesTest : public WorldTest {
public:
    SceneChangesTest() {
        Step();
        watch.Take();
    }

    Node& At(std::string_view path) const { return *room->Find(path); }
    Lamp& TheLamp() const { return *At("lamp").GetComponent<Lamp>(); }

    Ref<Node> room = Spawn(kRoom);
    ChangeWatch watch;
};

TEST_F(SceneChangesTest, EachWayOfChangingWhatIsDrawnIsNotedWithItsNode) {
    struct Case {
        const char* name;
        std::function<void(SceneChangesTest&)> change;
        /// The node that must be among those noted; none when nothing may be.
        const char* noted;
        bool anything = false;
    };
    const Case cases[] = {
        {"a write", [](auto& t) { t.TheLamp().glow = 0.75f; }, "lamp"},
        {"a write in place", [](auto& t) { t.TheLamp().tint.Edit().a = 0.5f; }, "lamp"},
        {"a write of the same value", [](auto& t) { t.TheLamp().glow = 0.75f; }, nullptr},
        {"a move",
         [](auto& t) {
             t.At("lamp").SetLocalPosition({1, 2, 0});
         },
         "lamp"},
        {"the same place again", [](auto& t) { t.At("lamp").SetLocalPosition(t.At("lamp").LocalPosition()); }, nullptr},
        {"a new layer", [](auto& t) { t.At("badge").SetLayer("UI"); }, "badge"},
        {"a clip",
         [](auto& t) {
             t.room->template GetComponent<Animator>()->Play("flicker", 0.25f);
             Step();
         },
         "lamp"},
        {"a tween",
         [](auto& t) {
             Tweens::Fade(t.At("badge").template GetComponent<Image>(), 0, 0.02f);
             Step(2);
         },
         "badge"},
        {"a layout pass",
         [](auto& t) {
             t.At("bar").template GetComponent<RectTransform>()->SetSizeDelta({500, 60});
             Layout::RebuildNow(t.At("bar"));
         },
         "bar/b"},
        {"a copy of a template",
         [](auto& t) {
             Instantiate(Templates::Require("_lit"), t.room);
             Step();
         },
         nullptr},
        {"a write to a template", [](auto&) { Templates::Require("_lit")->GetComponent<Lamp>()->glow = 2; }, nullptr},
        {"a material",
         [](auto& t) { t.At("badge").template GetComponent<Image>()->OwnMaterial()->SetFloat("_Glow", 1); }, nullptr,
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        watch.Take();
        row.change(*this);
        const SceneChanges changes = watch.Take();
        EXPECT_EQ(changes.anything, row.anything);
        if (row.anything) continue;
        if (row.noted) {
            EXPECT_THAT(changes.nodes, Contains(&At(row.noted)));
        } else if (std::string_view(row.name) != "a copy of a template") {
            EXPECT_THAT(changes.nodes, IsEmpty());
        } else {
            // The copy counts as a change of the scene's shape; nothing already there changed.
            for (const Node* node : changes.nodes) EXPECT_EQ(node->Parent(), room);
        }
    }
}

TEST_F(SceneChangesTest, AWriteOutsideTheSceneMakesAnythingPossibleAndANewWatchSaysSo) {
    Watched<float> global = 0;
    global = 1;
    EXPECT_TRUE(watch.Take().anything);
    EXPECT_FALSE(watch.Take().anything);

    ChangeWatch late;
    EXPECT_TRUE(late.Take().anything);
    EXPECT_FALSE(late.Take().anything);
}

TEST_F(SceneChangesTest, WatchesReadApartAndWhatHasGoneIsNoChange) {
    Lamp& lamp = TheLamp();
    const Node* const node = &At("lamp");
    ChangeWatch other;
    other.Take();

    lamp.glow = 2;
    EXPECT_THAT(watch.Take().nodes, UnorderedElementsAre(node));
    // The same field again, after one watch took it: the other has both, once.
    lamp.glow = 3;
    EXPECT_THAT(other.Take().nodes, UnorderedElementsAre(node));
    EXPECT_THAT(watch.Take().nodes, UnorderedElementsAre(node));
    EXPECT_THAT(other.Take().nodes, IsEmpty());

    // A node written to and then destroyed leaves no trace but the change to the scene's shape.
    lamp.glow = 4;
    At("lamp").Destroy();
    Step();
    const SceneChanges changes = watch.Take();
    EXPECT_FALSE(changes.anything);
    EXPECT_THAT(changes.nodes, testing::Not(Contains(node)));
}

TEST_F(SceneChangesTest, MemoryThatChangesHandsIsFoundWithItsNewOwner) {
    // Memory found once and kept at hand, then given to another node, as the allocator gives what was freed again.
    alignas(16) std::byte memory[64];
    const auto writeWithin = [&] { NoteChange(&memory[8]); };
    detail::NoteOwner(memory, sizeof memory, At("lamp"));
    writeWithin();
    EXPECT_THAT(watch.Take().nodes, UnorderedElementsAre(&At("lamp")));
    writeWithin();
    EXPECT_THAT(watch.Take().nodes, UnorderedElementsAre(&At("lamp")));

    detail::ForgetOwner(memory);
    detail::NoteOwner(memory, sizeof memory, At("badge"));
    writeWithin();
    EXPECT_THAT(watch.Take().nodes, UnorderedElementsAre(&At("badge")));

    // Owned by nothing, a write there may have changed anything.
    detail::ForgetOwner(memory);
    writeWithin();
    EXPECT_TRUE(watch.Take().anything);
}

TEST_F(SceneChangesTest, WhatGoesWhileAWatchLagsIsNoChangeHoweverItsMemoryLies) {
    // A watch that takes nothing for a while, as the layouts' in a screen without kept layouts, keeps what went since
    // it last took. Here it goes in turns from the higher address down, between the other watch's takes.
    ChangeWatch lagging;
    lagging.Take();
    alignas(16) std::byte memory[3][64];
    for (std::byte* block : {memory[2], memory[1], memory[0]}) {
        detail::NoteOwner(block, sizeof memory[0], At("badge"));
        NoteChange(block + 8);
        detail::ForgetOwner(block);
        TheLamp().glow = TheLamp().glow + 1;
        const SceneChanges changes = watch.Take();
        EXPECT_FALSE(changes.anything);
        EXPECT_THAT(changes.nodes, UnorderedElementsAre(&At("lamp")));
    }
    const SceneChanges late = lagging.Take();
    EXPECT_FALSE(late.anything);
    EXPECT_THAT(late.nodes, UnorderedElementsAre(&At("lamp")));
}

TEST_F(SceneChangesTest, AWatchThatAsksSeldomIsToldWhatMattersToItHoweverLateAndHoldsNoNotesBack) {
    // The kept layouts' watch while no kept layout refreshes, as in a level at rest: the drawing takes in every frame,
    // and far more notes go by than a watch that lags could be kept for.
    constexpr int kFrames = 300;
    constexpr int kWritesPerFrame = 1000;
    DrawList list;
    const auto frames = [&] {
        std::size_t mostKept = 0;
        int toldAnything = 0;
        int drawnWhole = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int write = 0; write < kWritesPerFrame / 2; ++write) {
                TheLamp().glow = TheLamp().glow + 1;
                TheLamp().tint.Edit();
            }
            mostKept = std::max(mostKept, detail::KeptNotes());
            toldAnything += watch.Take().anything;
            DrawFrame(list);
            drawnWhole += LastFrameWork().whole;
        }
        EXPECT_EQ(toldAnything, 0);
        EXPECT_EQ(drawnWhole, 0);
        EXPECT_LE(mostKept, static_cast<std::size_t>(3 * kWritesPerFrame)) << "more than a few frames' notes";
    };
    // Settled, the bar's kept layout has found what it reads.
    Step(2);
    watch.Take();
    DrawFrame(list);
    RectTransform& b = *At("bar/b").GetComponent<RectTransform>();
    const float bLeft = b.AnchoredPosition().x - b.Pivot().x * b.Size().x;
    const std::uint64_t noted = Layout::NotedChanges();
    frames();
    EXPECT_EQ(Layout::NotedChanges(), noted) << "the lamp is read by no kept layout";

    At("bar").GetComponent<HorizontalLayoutGroup>()->spacing = 30;
    frames();
    EXPECT_EQ(Layout::NotedChanges(), noted + 1);
    Step();
    EXPECT_FLOAT_EQ(b.AnchoredPosition().x - b.Pivot().x * b.Size().x, bLeft + 20);
}

}  // namespace
}  // namespace engine
