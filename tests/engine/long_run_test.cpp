#include <gmock/gmock.h>

#include <cmath>
#include <functional>

#include "engine/animation/particle_system.h"
#include "engine/animation/skeleton.h"
#include "engine/animation/tween.h"
#include "engine/render/draw_list.h"
#include "engine/render/painter.h"
#include "support/skeleton_subject.h"
#include "support/world_test.h"

namespace engine {
namespace {

// A game left open on one screen for days: its idle loops, effects and shaders' clock must run as on the first day.

/// A hundred hours: a float of so many seconds moves in steps of 1/32 s, about two frames.
constexpr double kHundredHours = 100 * 3600;

/// Runs the world's clock on by about `seconds` in one frame.
void Jump(double seconds) {
    Time::SetScale(static_cast<float>(seconds / Time::kStep));
    World::Step();
    Time::SetScale(1);
}

/// The middle of the vertices that a renderer paints.
Vec2 Painted(const Renderer& renderer) {
    DrawList list;
    Painter painter(list, Affine());
    painter.Begin(Affine(), renderer.SharedMaterial());
    renderer.Draw(painter);
    Vec2 sum(0);
    for (const Vertex& vertex : list.vertices) sum += Vec2(vertex.position);
    return list.vertices.empty() ? Vec2(0) : sum / static_cast<float>(list.vertices.size());
}

struct Clock {
    const char* name;
    /// Sets the clock going, and gives what it shows, as a number that should move by one a second.
    std::function<std::function<double()>(WorldTest&)> start;
    /// Where it should stand, from the seconds since it started; empty where only its rate is known.
    std::function<double(double)> expected;
};

void PrintTo(const Clock& clock, std::ostream* out) {
    *out << clock.name;
}

class LongRunTest : public WorldTest, public testing::WithParamInterface<Clock> {
public:
    static Ref<Node> Make(std::string_view yaml) { return Spawn(yaml); }
};

using LongRunClockTest = WorldTest;

/// A yoyo of one second each way, as a sawtooth and then back.
double Yoyo(double seconds) {
    const double within = std::fmod(seconds, 2.0);
    return within < 1 ? within : 2 - within;
}

const Clock kClocks[] = {
    {"a tween that loops for ever",
     [](WorldTest&) {
         auto value = std::make_shared<float>(0);
         Tweens::Value(0, 2, 2, Action<float>::Unowned([value](float v) { *value = v; }))
             .SetEase(Ease::Linear)
             .SetLoops(-1);
         return std::function<double()>([value] { return *value; });
     },
     [](double seconds) { return std::fmod(seconds, 2.0); }},
    {"a yoyo tween that loops for ever",
     [](WorldTest&) {
         auto value = std::make_shared<float>(0);
         Tweens::Value(0, 1, 1, Action<float>::Unowned([value](float v) { *value = v; }))
             .SetEase(Ease::Linear)
             .SetLoops(-1, LoopType::Yoyo);
         return std::function<double()>([value] { return *value; });
     },
     Yoyo},
    {"a sequence that loops for ever, which counts its loops",
     [](WorldTest&) {
         auto value = std::make_shared<float>(0);
         auto loops = std::make_shared<int>(0);
         Tweens::Sequence()
             .Append(
                 Tweens::Value(0, 3, 3, Action<float>::Unowned([value](float v) { *value = v; })).SetEase(Ease::Linear))
             .AppendCallback(Callback::Unowned([loops] { ++*loops; }))
             .SetLoops(-1);
         return std::function<double()>([value, loops] { return *value + 3.0 * *loops; });
     },
     [](double seconds) { return seconds; }},
    {"a skeleton's looping track",
     [](WorldTest&) {
         const Ref<Node> subject = LongRunTest::Make(R"(
subject:
  Skeleton: {clips: {swing: {tracks: {arm.y: {0: 0, 2: 2}}}}}
  children: {arm: {}}
)");
         subject->GetComponent<Skeleton>()->Play(0, "swing", true);
         return std::function<double()>([subject] { return subject->Find("arm")->LocalPosition().y; });
     },
     [](double seconds) { return std::fmod(seconds, 2.0); }},
    {"a looping particle system's particle",
     [](WorldTest&) {
         // One particle every 4 s, which flies off at 1 a second from the middle and lives until the next.
         const Ref<Node> subject = LongRunTest::Make(
             "subject: {ParticleSystem: {loop: true, duration: 4, burst: 1, lifetime: 4, speed: 1, size: 0.1}}");
         return std::function<double()>(
             [subject] { return glm::length(Painted(*subject->GetComponent<ParticleSystem>())); });
     },
     [](double seconds) { return std::fmod(seconds, 4.0); }},
    {"the shaders' time",
     [](WorldTest&) {
         const double from = Time::Now() - Time::ShaderNow();
         return std::function<double()>([from] { return Time::ShaderNow() + from; });
     },
     {}},
};

TEST_P(LongRunTest, AHundredHoursOnItMovesByAFrameAFrame) {
    const Clock& clock = GetParam();
    const std::function<double()> shown = clock.start(*this);
    const double startedAt = Time::Now();
    Step(3);
    Jump(kHundredHours);
    ASSERT_GT(Time::Now() - startedAt, kHundredHours - 1);
    Step();
    double before = shown();
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        const double now = shown();
        const double seconds = Time::Now() - startedAt;
        SCOPED_TRACE(testing::Message() << clock.name << ", " << seconds << " s in");
        if (clock.expected) {
            // The jump itself lands within a float's step of 100 hours, 1/64 s, of where the world's clock does.
            EXPECT_NEAR(now, clock.expected(seconds), 1.0 / 64 + 2e-3);
        }
        // A loop's end may come between two frames; within a loop every frame moves it on by its own step.
        if (std::abs(now - before) < 0.5) {
            EXPECT_NEAR(std::abs(now - before), Time::kStep, 2e-3);
        }
        before = now;
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, LongRunTest, testing::ValuesIn(kClocks),
                         [](const testing::TestParamInfo<Clock>& info) { return std::to_string(info.index); });

TEST_F(LongRunClockTest, TheShadersTimeIsTheGameTimeForItsFirstEighteenHoursAndThenComesRound) {
    Step(90);
    EXPECT_EQ(Time::ShaderNow(), static_cast<float>(Time::Now()));
    Jump(Time::kShaderLoop - 10);
    EXPECT_EQ(Time::ShaderNow(), static_cast<float>(Time::Now()));
    Step(10 * 60);
    EXPECT_LT(Time::ShaderNow(), 2);
}

TEST_F(LongRunClockTest, AClipQueuedAfterAHundredHoursOfALoopCountsItsDelayFromTheLoopsFirstStart) {
    SkeletonSubject subject(Spawn(R"(
subject:
  Skeleton: {clips: {swing: {tracks: {arm.y: {0: 0, 2: 2}}}, drop: {tracks: {arm.x: {0: 0, 1: 1}}}}}
  children: {arm: {}}
)"));
    const Ref<Skeleton>& skeleton = subject.skeleton;
    skeleton->Play(0, "swing", true);
    Jump(kHundredHours);
    EXPECT_EQ(subject.completed.size(), 1u);
    // The delay counts from the swing's start, which is long past: the drop starts at once, as far in as it is past.
    skeleton->Queue(0, "drop", false, kHundredHours - 0.5);
    Step();
    EXPECT_EQ(skeleton->CurrentClip(0), skeleton->ClipIndex("drop"));
    EXPECT_NEAR(subject.node->Find("arm")->LocalPosition().x, 0.5 + 2 * Time::kStep, 0.05);
}

}  // namespace
}  // namespace engine
