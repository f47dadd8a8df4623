/*
 * Runs animators, skeletons, particle systems and curves on small subjects written as YAML, and
 * compares poses and events with values worked out by hand. Bell records the events that clips
 * fire, and Gauge exposes a number for clips to move. Time passes through Step, at 60 frames a
 * second, except for disabled skeletons, which are advanced and applied by hand.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/skeleton.h"
#include "support/skeleton_subject.h"
#include "support/world_test.h"

namespace engine {
namespace {

using testing::ElementsAre;
using AnimationTest = WorldTest;

class Bell : public Component {
public:
    void Ring(int tone) { rung.push_back(tone); }
    void Vanish() { OwnNode().SetActive(false); }

    // Clip events find a method by the name given here and pass the rest of their text as its
    // argument, so "Ring 1" calls Ring(1).
    void Methods(auto& method) {
        method("Ring", &Bell::Ring);
        method("Vanish", &Bell::Vanish);
    }

    std::vector<int> rung;
};
ENGINE_COMPONENT(Bell);

constexpr const char* kMachine = R"(
subject:
  Bell: {}
  Animator:
    states:
      idle: {name: resting}
      hop: {tracks: {arm.y: {0: 0, 0.2: 6}}, events: {0: Ring 1, 0.2: Ring 2}, next: idle}
      spin: {loop: true, length: 0.1, events: {0.1: Ring 3}}
      leave: {tracks: {arm.scale: {0: 1, 0.1: 0}}, events: {0.1: [Vanish, Ring 4]}}
    transitions:
      - {from: [idle], to: hop, trigger: go, when: {legs: 2}}
  children: {arm: {position: [0, 1]}}
)";

TEST_F(AnimationTest, ATriggerWaitsForItsConditionThenPlaysTheStateThrough) {
    const Ref<Node> subject = Spawn(kMachine);
    const Ref<Animator> animator = subject->GetComponent<Animator>();
    animator->SetTrigger("go");
    // The trigger is not lost while its condition fails: it stays set and takes effect once legs
    // is 2.
    Step(3);
    EXPECT_EQ(animator->CurrentClip(), "resting");

    animator->SetInteger("legs", 2);
    // Six frames are 0.1 s, half of the hop, so the arm is halfway from 0 to 6.
    Step(6);
    EXPECT_NEAR(subject->Find("arm")->LocalPosition().y, 3, 1e-4);
    animator->SetEnabled(false);
    // A disabled animator stands still: these 30 frames would otherwise carry the hop past its
    // second event at 0.2 s.
    Step(30);
    EXPECT_THAT(subject->GetComponent<Bell>()->rung, ElementsAre(1));

    animator->SetEnabled(true);
    Step(6);
    EXPECT_THAT(subject->GetComponent<Bell>()->rung, ElementsAre(1, 2));
    EXPECT_EQ(animator->CurrentState(), "idle");
    // Idle has no track for the arm, so the arm returns to the height it was spawned with.
    EXPECT_EQ(subject->Find("arm")->LocalPosition().y, 1);
}

TEST_F(AnimationTest, LoopsRepeatTheirEventsAndADeactivatedMachineStartsOver) {
    const Ref<Node> subject = Spawn(kMachine);
    const Ref<Animator> animator = subject->GetComponent<Animator>();
    animator->Play("spin");
    // 18 frames are 0.3 s, three rounds of 0.1 s with one event each.
    Step(18);
    animator->Play("leave");
    Step(10);
    // Vanish and Ring 4 share one moment, but Vanish comes first and deactivates the node, so Ring
    // 4 is not called.
    EXPECT_THAT(subject->GetComponent<Bell>()->rung, ElementsAre(3, 3, 3));

    subject->SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "idle");
    EXPECT_EQ(subject->Find("arm")->LocalScale(), Vec3(1));
}

TEST_F(AnimationTest, SkeletonTracksQueueOverlayAndComplete) {
    SkeletonSubject subject(Spawn(R"(
subject:
  Skeleton:
    enabled: false
    clips:
      raise: {tracks: {arm.y: {0: 0, 0.5: 4}}}
      lower: {tracks: {arm.y: {0: 10, 1: 0}}}
  children: {arm: {}}
)"));
    const Ref<Skeleton>& skeleton = subject.skeleton;
    skeleton->Play(0, "raise", false);
    skeleton->Queue(1, "lower", false, 0.5f);

    std::vector<float> heights;
    for (int i = 0; i < 7; ++i) {
        Step(20);  // A disabled skeleton moves only when told to.
        skeleton->Advance(0.25f);
        skeleton->Apply();
        heights.push_back(subject.node->Find("arm")->LocalPosition().y);
    }
    // Track 0 reaches 2 at 0.25 s. At 0.5 s track 1 starts after its delay and overrides it with
    // 10, then falls by 2.5 a step to 0 at 1.5 s, where it stays.
    EXPECT_THAT(heights, ElementsAre(2, 10, 7.5, 5, 2.5, 0, 0));
    EXPECT_THAT(subject.completed, ElementsAre(0, 1));
}

/// A number that clips move, read back as it was written.
class Gauge : public Component {
public:
    void Fields(auto& field) { field("level", level); }

    float level = 1;
};
ENGINE_COMPONENT(Gauge);

TEST_F(AnimationTest, ATrackThatHoldsOneValuePosesWhatItsKeysGiveBitForBit) {
    // Between two keys of minus zero a track gives plus zero, and minus zero past its last key.
    const Ref<Node> subject = Spawn(R"(
subject:
  Skeleton:
    enabled: false
    clips:
      idle:
        tracks: {arm.Gauge.level: {0: 0.3, 0.5: 0.3, 1: 0.3}, leg.Gauge.level: {0: -0.0, 1: -0.0}, hand.Gauge.level: 2}
  children: {arm: {Gauge: {}}, leg: {Gauge: {}}, hand: {Gauge: {}}}
)");
    const Ref<Skeleton> skeleton = subject->GetComponent<Skeleton>();
    skeleton->Play(0, "idle", false);
    const auto level = [&](const char* part) { return subject->Find(part)->GetComponent<Gauge>()->level; };
    float at = 0;
    for (const float time : {0.0f, 0.25f, 0.75f, 1.5f}) {
        SCOPED_TRACE(time);
        // Advance takes a difference, so the exchange yields the time since the last pass: 0,
        // 0.25, 0.5 and 0.75.
        skeleton->Advance(time - std::exchange(at, time));
        skeleton->Apply();
        EXPECT_EQ(level("arm"), 0.3f);
        EXPECT_EQ(level("hand"), 2);
        EXPECT_EQ(level("leg"), 0);
        // Minus zero equals plus zero, so the comparison above cannot tell them apart and the sign
        // bit is read as well.
        EXPECT_EQ(std::signbit(level("leg")), time >= 1);
    }
}

TEST_F(AnimationTest, ParticlesPlayForTheirLifeAndAgainWhenReused) {
    const Ref<Node> subject =
        Spawn("subject: {ParticleSystem: {delay: 0.1, duration: 0.2, rate: 9, lifetime: [0.1, 0.21]}}");
    for (int showing = 0; showing < 2; ++showing) {
        // Delay, duration and the longest lifetime add up to 0.51 s, or 30.6 frames: still playing
        // after 30, over after 31. Reactivating the node starts the delay afresh.
        Step(30);
        EXPECT_TRUE(subject->GetComponent<ParticleSystem>()->IsPlaying());
        Step(1);
        EXPECT_FALSE(subject->GetComponent<ParticleSystem>()->IsPlaying());
        subject->SetActive(false);
        subject->SetActive(true);
    }
}

TEST(CurveTest, EveryEaseRunsFromOneKeyToTheNextAndMayOvershoot) {
    for (const std::string_view ease : EnumNames(Ease{})) {
        Curve curve;
        LoadValue(curve, Value::Parse(fmt::format("{{1: 10, 2 {}: 20}}", ease), "test.yaml"));
        EXPECT_NEAR(curve.Evaluate(1), 10, 1e-4) << ease;
        // Just before the second key a step still holds the first value, while the other eases
        // have all but arrived.
        EXPECT_NEAR(curve.Evaluate(1.9999f), ease == "step" ? 10 : 20, 0.01) << ease;
        EXPECT_EQ(curve.Evaluate(5), 20) << ease;
    }
    EXPECT_GT(ApplyEase(Ease::Back, 0.7f), 1);
}

}  // namespace
}  // namespace engine
