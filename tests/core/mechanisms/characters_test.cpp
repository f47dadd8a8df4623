/*
 * Runs animated pieces in a small world written as YAML: each test spawns a node, drives its
 * component and steps the frames by hand. ClipOf reads back the clip on track 0 of a skeleton,
 * which is how the tests see what a component chose to play. The step counts are matched to the
 * clip lengths in the YAML, so the two have to change together.
 */
#include "core/mechanisms/companions/random_spine.h"
#include "core/mechanisms/fish/fish.h"
#include "core/mechanisms/mole/whack_a_mole.h"
#include "engine/animation/skeleton.h"
#include "support/world_test.h"

namespace core {
namespace {

using CharactersTest = WorldTest;

std::string ClipOf(Ref<Node> node) {
    const auto skeleton = node->GetComponent<engine::Skeleton>();
    // An index below zero means that nothing plays, and is caught before ClipName is asked for it.
    return skeleton->CurrentClip(0) < 0 ? "" : skeleton->ClipName(skeleton->CurrentClip(0));
}

TEST_F(CharactersTest, ClipGroupsPlayInTurnAndStopAfterTheLast) {
    const Ref<Node> node = Spawn(R"(
subject:
  Skeleton: {clips: {a: {length: 0.5}, b: {length: 0.5}}}
  EliminateRandomSpine:
    groups: [{clips: [a], infinite: false}, {clips: [b]}]
)");
    Step(10);
    EXPECT_EQ(ClipOf(node), "a");
    // Clip a lasts 0.5 and gives way to b between step 10 and step 40. The 120 steps after that
    // outlast b too, yet b is still the clip shown.
    Step(30);
    EXPECT_EQ(ClipOf(node), "b");
    Step(120);
    EXPECT_EQ(ClipOf(node), "b");
}

TEST_F(CharactersTest, MolesFollowTheLifeEvenBeforeTheirFirstFrame) {
    const Ref<Node> node = Spawn(R"(
subject:
  EliminateWhackAMole:
    moles: [mole0, mole1]
    holes: [hole0, hole1]
    defaultIdleName: idle
    variedIdleNames: [sniff]
    variedIdleCircle: [[1, 1]]
  children:
    mole$(i):
      for: {i: 0..1}
      Skeleton:
        clip: idle
        loop: true
        clips: {idle: {length: 1}, sniff: {length: 0.5}, jump: {length: 0.5}, leave: {length: 0.5}}
    hole$(i):
      for: {i: 0..1}
      Animator: {states: {show: {length: 0.1}, hide: {length: 0.1}}}
)");
    const auto moles = node->GetComponent<EliminateWhackAMole>();
    // Set before any step has run: life 0 leaves mole0 out and sends mole1 away, and life 1 has
    // both out.
    moles->ChangeLife(0, nullptr);
    Step(70);
    EXPECT_EQ(ClipOf(node->Find("mole0")), "sniff");
    EXPECT_EQ(ClipOf(node->Find("mole1")), "leave") << "a mole that is away does not fidget";

    moles->ChangeLife(1, nullptr);
    // No step lies in between: the returning mole jumps at once, and the one already out goes on
    // with its sniff.
    EXPECT_EQ(ClipOf(node->Find("mole0")), "sniff");
    EXPECT_EQ(ClipOf(node->Find("mole1")), "jump");
}

TEST_F(CharactersTest, FishSwimsToItsBowlAndReportsOnce) {
    const Ref<Node> node = Spawn(R"(
subject:
  EliminateFish: {animator: body}
  children:
    body:
      Skeleton: {clips: {idle: {length: 1}, move: {length: 1}}}
)");
    const auto fish = node->GetComponent<EliminateFish>();
    int arrivals = 0;
    fish->Initialize({}, nullptr, 0);
    // The action refers to the local counter, which has to outlive the steps below.
    fish->SetCollectFishAfterMoveAction(Action<Ref<EliminateFish>>::Unowned([&](Ref<EliminateFish>) { ++arrivals; }));

    fish->AddPath({0.76f, 0, 0}, 1);
    Step(5);
    EXPECT_TRUE(fish->IsMoving());
    EXPECT_EQ(node->Find("body")->LocalEulerAngles().y, 180);
    Step(6);
    EXPECT_EQ(node->Position(), Vec3(0.76f, 0, 0));
    EXPECT_EQ(ClipOf(node->Find("body")), "idle");

    // Two legs, one across and one up, end in a single report.
    fish->AddPath({0.76f, 0.76f, 0}, 1);
    Step(11);
    EXPECT_EQ(arrivals, 1);
}

}  // namespace
}  // namespace core
