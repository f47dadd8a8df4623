/*
 * Plays tweens in a world that moves on only when a test steps it, and checks values and callbacks
 * after a known number of steps. A test starts tweens on the nodes of the fixture's subject, calls
 * Step and reads the nodes back. The expected numbers rest on a step of a sixtieth of a second, so
 * 0.1 seconds are six steps. Callbacks leave notes stamped with their frame, so that both their
 * order and their time can be compared.
 */
#include <gmock/gmock.h>

#include "engine/animation/tween_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "support/world_test.h"

namespace engine {
namespace {

using testing::ElementsAre;

class TweenTest : public WorldTest {
protected:
    // The frame is read when the callback runs, not when Note is called, so a note "a" that runs
    // in the sixth step reads "a@6". The callback points at the fixture and must not outlive it.
    Callback Note(std::string what) {
        return Callback::Unowned([this, what] { notes.push_back(what + "@" + std::to_string(Time::Frame())); });
    }

    Ref<Node> subject = Spawn(R"(
subject:
  Canvas: {}
  children:
    label: {RectTransform: {size: [200, 50]}, Text: {text: "0"}}
    panel: {RectTransform: {size: [200, 50]}, CanvasGroup: {}}
)");
    std::vector<std::string> notes;
};

TEST_F(TweenTest, APopupOpensThroughItsScalesOneStepAfterAnotherAndEndsAtExactlyOne) {
    const Ref<Node> panel = subject->Find("panel");
    panel->SetLocalScale(Vec3(1.08f));
    Tweens::Sequence()
        .Append(Tweens::Scale(panel, 1.02f, 0.018f))
        .Append(Tweens::Scale(panel, 0.98f, 0.045f))
        .Append(Tweens::Scale(panel, 1, 0.072f))
        .OnComplete(Note("open"));
    // One step is 0.0167 seconds, just short of the first tween's 0.018, so the scale has not yet
    // come down to 1.02.
    Step();
    EXPECT_GT(panel->LocalScale().x, 1.02f);
    Step(2);
    EXPECT_LT(panel->LocalScale().x, 1.02f);
    Step(6);
    EXPECT_EQ(panel->LocalScale(), Vec3(1));
    // The three lengths add up to 0.135 seconds, which is 8.1 steps, so the end falls in the
    // ninth.
    EXPECT_THAT(notes, ElementsAre("open@9"));
    EXPECT_EQ(Tweens::Running(), 0);
}

TEST_F(TweenTest, JoinedStepsRunTogetherAndCallbacksRunInOrderAtTheirPlace) {
    const Ref<Node> panel = subject->Find("panel");
    // Join starts the scale together with the move appended before it. The scale ends at 0.15
    // seconds and the move at 0.2, and the fade appended next waits for the longer of the two.
    Tweens::Sequence()
        .AppendInterval(0.1f)
        .AppendCallback(Note("a"))
        .AppendCallback(Note("b"))
        .Append(Tweens::Move(panel, {0, 100, 0}, 0.1f).SetRelative())
        .Join(Tweens::Scale(panel, 0.4f, 0.05f))
        .Append(Tweens::Fade(panel->GetComponent<CanvasGroup>(), 0, 0.05f).OnComplete(Note("faded")));
    Step(6);
    EXPECT_THAT(notes, ElementsAre("a@6", "b@6"));
    Step(3);
    EXPECT_EQ(panel->LocalScale(), Vec3(0.4f));
    EXPECT_LT(panel->LocalPosition().y, 100);
    Step(3);
    EXPECT_NEAR(panel->LocalPosition().y, 100, 1e-3f);
    Step(4);
    EXPECT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 0);
    // The fade ends at 0.25 seconds, right on the edge of the fifteenth step, so the frame number
    // is left out of the comparison.
    EXPECT_EQ(notes.back().substr(0, 6), "faded@");
}

TEST_F(TweenTest, LoopsRestartOrSwingAndRunUntilKilled) {
    const Ref<Node> panel = subject->Find("panel");
    std::vector<float> seen;
    // Two loops of 0.05 seconds go up to 1 and back to 0, which fills the six steps run below.
    const Tween swing = Tweens::Value(0, 1, 0.05f, Action<float>::Unowned([&](float v) { seen.push_back(v); }))
                            .SetLoops(2, LoopType::Yoyo);
    const Tween forever =
        Tweens::Sequence().Append(Tweens::Move(panel, {10, 0, 0}, 0.05f)).AppendCallback(Note("lap")).SetLoops(-1);
    Step(6);
    EXPECT_FALSE(swing.IsActive());
    EXPECT_EQ(seen.back(), 0);
    EXPECT_NEAR(*std::ranges::max_element(seen), 1, 1e-5f);
    Step(30);
    EXPECT_TRUE(forever.IsActive());
    EXPECT_GE(notes.size(), 9u);
    // Without an argument Kill leaves the panel where it is, instead of moving it to the end of
    // the lap.
    forever.Kill();
    const Vec3 stopped = panel->LocalPosition();
    Step(5);
    EXPECT_EQ(panel->LocalPosition(), stopped);

    // Completing one that swings for ever leaves it at the end of the swing that it is in.
    const Tween pulse = Tweens::Scale(panel, 2, 0.1f).SetLoops(-1, LoopType::Yoyo);
    // Eight steps are 0.133 seconds, so the second swing is running, from 2 back to 1, and its end
    // is 1.
    Step(8);
    pulse.Kill(true);
    EXPECT_EQ(panel->LocalScale(), Vec3(1));
}

TEST_F(TweenTest, ADestroyedTargetIsSkippedWhileItsSequenceKeepsItsTime) {
    const Ref<Node> doomed = Instantiate(subject->Find("panel"));
    const Ref<Text> label = subject->Find("label")->GetComponent<Text>();
    Tweens::Sequence()
        .Append(Tweens::Move(doomed, {50, 0, 0}, 0.1f))
        .Append(Tweens::Count(label, 0, 500, 0.1f))
        .OnComplete(Note("end"));
    // A tween without a target still runs out its time and calls back, which makes the second of
    // the two notes counted at the end.
    Tweens::Scale(Ref<Node>(), 2, 0.1f).OnComplete(Note("nobody"));
    Step(2);
    // The move has run for a third of its 0.1 seconds. The count still waits for the rest, so the
    // label reads "0" after five steps and "500" after fourteen.
    doomed->Destroy();
    Step(3);
    EXPECT_EQ(label->text, "0");
    Step(9);
    EXPECT_EQ(label->text, "500");
    EXPECT_EQ(notes.size(), 2u);
}

TEST_F(TweenTest, KillingByTargetStopsOnlyWhatMovesIt) {
    const Ref<Node> panel = subject->Find("panel");
    const Ref<Node> label = subject->Find("label");
    Tweens::Move(panel, {100, 0, 0}, 1).OnComplete(Note("panel"));
    const Tween fading = Tweens::Fade(panel->GetComponent<CanvasGroup>(), 0, 1);
    // One of its steps scales the panel, but killing by the panel does not reach into a sequence,
    // so both scales still finish.
    const Tween sequence = Tweens::Sequence()
                               .Append(Tweens::Scale(label, 2, 0.1f))
                               .Append(Tweens::Scale(panel, 2, 0.1f))
                               .OnComplete(Note("sequence"));
    Step();
    // With true the tweens are completed, not just dropped: the move jumps to 100 and its callback
    // runs at once, still in frame 1.
    Tweens::Kill(panel.Get(), true);
    EXPECT_EQ(panel->LocalPosition().x, 100);
    EXPECT_THAT(notes, ElementsAre("panel@1"));
    EXPECT_FALSE(fading.IsActive());
    Step(15);
    EXPECT_EQ(label->LocalScale(), Vec3(2));
    EXPECT_EQ(panel->LocalScale(), Vec3(2));
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(notes.size(), 2u);
}

TEST_F(TweenTest, RealTimeGoesOnWhileGameTimeStands) {
    const Ref<Node> panel = subject->Find("panel");
    Time::SetScale(0);
    Tweens::Move(panel, {60, 0, 0}, 0.5f).SetRealTime().SetEase(Ease::Out);
    Tweens::Move(subject->Find("label"), {60, 0, 0}, 0.5f);
    // Thirty steps are the whole 0.5 seconds for the tween on real time and no time at all for the
    // other.
    Step(30);
    EXPECT_EQ(panel->LocalPosition().x, 60);
    EXPECT_EQ(subject->Find("label")->LocalPosition().x, 0);
}

TEST_F(TweenTest, EasesAndCurvesShapeTheWayAndPathsPassTheirPoints) {
    const Easing out(Ease::Out);
    EXPECT_GT(out.Apply(0.5f), 0.5f);
    EXPECT_EQ(out.Apply(1), 1);
    EXPECT_EQ(Easing(Ease::Step).Apply(1), 1);

    const std::vector<Vec3> corner = {{0, 0, 0}, {0, 100, 0}, {100, 100, 0}};
    EXPECT_EQ(Tweens::PathPoint(corner, 0.5f, PathType::Linear), Vec3(0, 100, 0));
    EXPECT_EQ(Tweens::PathPoint(corner, 0.5f, PathType::Smooth), Vec3(0, 100, 0));
    // The middle point only pulls a Bezier curve: a quarter of the first point, half of the second
    // and a quarter of the third give (25, 75).
    EXPECT_EQ(Tweens::PathPoint(corner, 0.5f, PathType::Bezier), Vec3(25, 75, 0));

    // A linear path keeps one speed over stretches of different lengths.
    const Ref<Node> panel = subject->Find("panel");
    Tweens::Path(panel, {{30, 0, 0}, {30, 90, 0}}, 1).SetRelative();
    // A quarter of the second covers a quarter of the 120 units, which is 30 and just reaches the
    // corner. Equal time for each stretch would give an x of 15.
    Step(15);
    EXPECT_NEAR(panel->LocalPosition().x, 30, 1e-3f);
    EXPECT_NEAR(panel->LocalPosition().y, 0, 1e-3f);
}

TEST_F(TweenTest, AShakeDiesAwayWhereItBegan) {
    const Ref<Node> panel = subject->Find("panel");
    panel->SetLocalPosition({5, 5, 0});
    Tweens::Shake(panel, {10, 10, 0}, 0.3f);
    Step(3);
    EXPECT_NE(panel->LocalPosition(), Vec3(5, 5, 0));
    // An offset of up to 10 on each axis is at most about 14.2 long.
    EXPECT_LE(glm::length(Vec2(panel->LocalPosition()) - Vec2(5)), 15);
    Step(20);
    EXPECT_EQ(panel->LocalPosition(), Vec3(5, 5, 0));
}

TEST_F(TweenTest, ATemplatePlaysItsStepsWhenShownAndCallsBack) {
    const Ref<Node> popup = Spawn(R"(
subject:
  active: false
  scale: 1.08
  TweenPlayer:
    steps:
      - {kind: scale, to: [1.02, 1.02], seconds: 0.05, ease: out}
      - {kind: scale, to: 1, seconds: 0.05, ease: {0: 0, 0.5: 1.2, 1: 1}}
      - {kind: move, by: [0, 40], seconds: 0.05, join: true}
      - {kind: call, call: Play}
)");
    const Ref<TweenPlayer> player = popup->GetComponent<TweenPlayer>();
    // The call step has to go before the popup is shown, because showing it starts the play. The
    // rest takes 0.1 seconds, as the move joins the second scale.
    player->steps.pop_back();
    int finished = 0;
    player->finished.Add(Action<>::Unowned([&] { ++finished; }));
    popup->SetActive(true);
    Step(2);
    EXPECT_GT(popup->LocalScale().x, 1.02f);
    EXPECT_EQ(popup->LocalScale().z, 1);
    Step(5);
    // The curve passes 1.2 halfway but ends at 1, so the scale lands exactly on its target.
    EXPECT_EQ(popup->LocalScale(), Vec3(1));
    EXPECT_EQ(popup->LocalPosition().y, 40);
    EXPECT_EQ(finished, 1);

    EXPECT_THROW(
        {
            Templates::Define("bad: {TweenPlayer: {steps: [{kind: move}]}}", "bad.yaml");
            Templates::Require("bad");
        },
        ContentError);
}

}  // namespace
}  // namespace engine
