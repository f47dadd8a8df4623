#include <gmock/gmock.h>

#include "engine/scene/changes.h"
#include "support/world_test.h"

namespace engine {
namespace {

using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

/// Something drawn, whose looks note their changes.
class Lamp : public Component {
public:
    static constexpr bool kNotesChanges = true;

    void Fields(auto& field) {
        field("glow", glow);
        field("tint", tint);
    }

    Watched<float> glow = 1;
    Watched<Color> tint;
};
ENGINE_COMPONENT(Lamp);

class SceneChangesTest : public WorldTest {
protected:
    SceneChangesTest() { watch.Take(); }

    ChangeWatch watch;
};

TEST_F(SceneChangesTest, AWatchIsGivenTheNodesWrittenToSinceItLastLooked) {
    const Ref<Node> a = Node::Create("a");
    const Ref<Node> b = Node::Create("b", a);
    const Ref<Lamp> lamp = b->AddComponent<Lamp>();
    watch.Take();

    lamp->glow = 0.5f;
    lamp->tint.Edit().a = 0.25f;
    a->SetLocalScale({2, 2, 1});
    SceneChanges changes = watch.Take();
    EXPECT_FALSE(changes.anything);
    EXPECT_THAT(changes.nodes, UnorderedElementsAreArray<const Node*>({a.Get(), b.Get()}));

    // The same value again is no change.
    lamp->glow = 0.5f;
    a->SetLocalScale({2, 2, 1});
    changes = watch.Take();
    EXPECT_FALSE(changes.anything);
    EXPECT_THAT(changes.nodes, IsEmpty());
}

TEST_F(SceneChangesTest, AWriteOutsideTheSceneMakesAnythingPossibleAndANewWatchSaysSo) {
    Watched<float> global = 0;
    global = 1;
    EXPECT_TRUE(watch.Take().anything);
    EXPECT_FALSE(watch.Take().anything);

    ChangeWatch late;
    EXPECT_TRUE(late.Take().anything);
}

TEST_F(SceneChangesTest, WatchesReadApartAndWhatHasGoneIsNoChange) {
    const Ref<Lamp> lamp = Node::Create("a")->AddComponent<Lamp>();
    ChangeWatch other;
    other.Take();
    watch.Take();

    lamp->glow = 2;
    EXPECT_THAT(watch.Take().nodes, testing::ElementsAre(lamp->GetNode().Get()));
    lamp->glow = 3;
    EXPECT_THAT(other.Take().nodes, testing::ElementsAre(lamp->GetNode().Get()));
    EXPECT_THAT(watch.Take().nodes, testing::ElementsAre(lamp->GetNode().Get()));

    // A node written to and then destroyed leaves no trace but the change to the shape.
    lamp->glow = 4;
    lamp->GetNode()->Destroy();
    Step();
    const SceneChanges changes = watch.Take();
    EXPECT_FALSE(changes.anything);
    EXPECT_THAT(changes.nodes, IsEmpty());
}

}  // namespace
}  // namespace engine
