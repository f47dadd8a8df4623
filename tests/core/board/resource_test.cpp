/*
 * Covers where level text comes from, how loading reports its progress, and how the pool keeps
 * idle instances. The Resources fixture plays the host: its callback notes each path asked for and
 * answers from a map, so a test adds a level by writing to that map. The Pool fixture defines one
 * small template and counts the children of the pool's root. Trimming shows up only after a frame,
 * so those tests step before they count.
 */
#include "core/board/resource.h"

#include <gmock/gmock.h>

#include "core/board/level_data.h"
#include "core/board/pool.h"
#include "engine/host/device.h"
#include "support/log_capture.h"
#include "support/world_test.h"
#include "tools/level/sketch.h"

namespace core {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Resources : public WorldTest {
protected:
    /// The moves of the level that is found, which is how these tests tell levels apart.
    int MovesOf(int level, PlayerType playerType, int times = 1) {
        return resources->LoadLevelData(level, times, playerType).value().data->countDown;
    }

    // The variant for the second play has seven moves whatever number is passed in, so a result of
    // 7 shows that the variant was chosen.
    static std::string Level(int moves) {
        return tools::CompileSketch(
            fmt::format("{{moves: {}, goals: , board: r, variants: {{plays: 2, moves: 7}}}}", moves));
    }

    void SetUp() override {
        resources->SetLoadLevelABData([this](const std::string& path) {
            asked.push_back(path);
            // A path not in the map yields an empty string, which is how the host says that it has
            // no such level.
            return files[path];
        });
    }

    Ref<EliminateResource> resources = Node::Create("core")->AddComponent<EliminateResource>();
    std::map<std::string, std::string> files;
    List<std::string> asked;
};

TEST_F(Resources, TheHostsLevelsComeBeforeShippedOnesAndThePlayersOwnFirst) {
    const int shipped = MovesOf(57, PlayerType::C);
    EXPECT_THAT(asked, ElementsAre("Level/c/57.txt", "Level/main/57.txt"));
    files["Level/main/57.txt"] = Level(shipped + 1) + "\n";
    EXPECT_EQ(MovesOf(57, PlayerType::C), shipped + 1);
    files["Level/c/57.txt"] = Level(shipped + 2);
    EXPECT_EQ(MovesOf(57, PlayerType::C), shipped + 2);
    // This player type has no file of its own, so it gets the host's main level, one move more
    // than the shipped one.
    EXPECT_EQ(MovesOf(57, PlayerType{8}), shipped + 1);
    EXPECT_EQ(MovesOf(57, PlayerType::C, 2), 7);
}

TEST_F(Resources, AMissingOrDamagedLevelLogsOneLine) {
    const LogCapture log;
    files["Level/main/1.txt"] = "not a level at all";
    EXPECT_FALSE(resources->LoadLevelData(1, 1, PlayerType::None));
    EXPECT_FALSE(resources->LoadLevelData(-5, 1, PlayerType::None));
    EXPECT_THAT(log.errors, ElementsAre(HasSubstr("Level/main/1.txt: variant 0: page 0"), HasSubstr("no level -5")));
}

TEST_F(Resources, AStageReportsCompletionAFrameAfterItsLastLoad) {
    engine::Templates::Define("thing: {}", "test.yaml");
    List<std::pair<float, bool>> reports;
    const auto record = EliminateResource::LoadingCallback::Unowned(
        [&](float progress, bool isComplete) { reports.emplace_back(progress, isComplete); });
    resources->LoadResourcesAsync({{"alias", "thing", "yes", ""}}, record);
    Step(3);
    // One entry gives three reports: 0 at the start, 1 when it is loaded, and completion apart
    // from that. An empty list, further down, skips the 0.
    EXPECT_THAT(reports, ElementsAre(std::pair(0, false), std::pair(1, false), std::pair(1, true)));
    EXPECT_EQ(resources->GetResource("alias"), resources->GetResource("thing"));
    EXPECT_TRUE(resources->GetResource("", "thing"));
    EXPECT_FALSE(resources->GetResource("nothing"));

    reports.clear();
    resources->LoadResourcesAsync({}, record);
    Step();
    EXPECT_THAT(reports, ElementsAre(std::pair(1, false), std::pair(1, true)));
}

TEST_F(Resources, TheSecondStageRunsOnce) {
    resources->InitialManager(nullptr);
    EXPECT_TRUE(resources->LoadLastHalfResource(nullptr));
    EXPECT_FALSE(resources->LoadLastHalfResource(nullptr));
}

class Pool : public WorldTest {
protected:
    Pool() {
        engine::Templates::Define("thing: {}", "test.yaml");
        pool.InitialManager(root, manager);
    }

    List<Ref<Node>> Take(int count) {
        List<Ref<Node>> taken;
        for (int i = 0; i < count; ++i) taken.push_back(pool.GetInstance(engine::Templates::Require("thing")));
        return taken;
    }

    void Release(const List<Ref<Node>>& instances) {
        for (const Ref<Node>& instance : instances) pool.ReleaseInstance(instance);
    }

    Ref<Node> root = Node::Create("pool");
    Ref<Component> manager = Node::Create("core")->AddComponent<EliminateResource>();
    EliminatePool pool;
};

TEST_F(Pool, ReusesTheOldestIdleInstanceAndKeepsTwenty) {
    const auto taken = Take(25);
    Release(taken);
    // Releasing the same instances twice must not list them twice. All 25 stay until the next
    // frame, which drops the five released first, so the next two handed out are numbers 5 and 6.
    Release(taken);
    EXPECT_EQ(root->ChildCount(), 25);
    Step();
    EXPECT_EQ(root->ChildCount(), 20);
    EXPECT_THAT(Take(2), ElementsAre(taken[5], taken[6]));

    engine::Device::LowMemory().Emit();
    // After the low memory signal the pool keeps three idle instances instead of twenty.
    Release(Take(5));
    Step();
    EXPECT_EQ(root->ChildCount(), 3);
}

TEST_F(Pool, ClearDestroysAllThatItTracksEvenAfterRoutinesWereStopped) {
    const auto taken = Take(202);
    EXPECT_FALSE(taken.back()->ActiveSelf());
    Release({taken.front(), taken.back()});
    // Stops whatever the two releases left to run later, so Clear has to manage without it.
    manager->StopAllRoutines();
    pool.Clear();
    Step();
    // The one child left is the last of the 202, which came switched off and which Clear does not
    // destroy even though it was released.
    EXPECT_EQ(root->ChildCount(), 1);
    EXPECT_TRUE(taken.back());
}

}  // namespace
}  // namespace core
