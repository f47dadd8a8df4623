#pragma once

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/routine.h"

namespace engine {
class Animator;
class Component;
class Text;
}

namespace app {

/// Plays `stateName` on `animator` and, with a callback, starts `AfterStatePlayed` on `owner`; without an animator the
/// callback runs at once.
void PlayStateThen(engine::Component& owner, engine::Ref<engine::Animator> animator, const std::string& stateName,
                   std::function<void()> callback);
/// Waits for the end of the frame and reads the animator's current state; when that is not `stateName` yet, waits one
/// frame more without reading again; then waits the length of the state it read and runs `callback`.
engine::Routine AfterStatePlayed(engine::Ref<engine::Animator> animator, std::string stateName,
                                 std::function<void()> callback);

/// One step: moves one value towards an end value at constant speed, so that it arrives exactly when its time is up.
class AnimationBase {
public:
    using StartFunction = std::function<engine::Vec3()>;
    /// Moves the value by one frame, given the measured distance and the frame's time.
    using StepAction = std::function<void(float distance, float time)>;
    /// The time that an action is given in its step's last frame: it then puts its value on the end.
    static constexpr float kLastFrame = std::numeric_limits<float>::infinity();

    void SetDo(StartFunction starFunc, engine::Vec3 endValue, float duration, StepAction action);
    /// A step without a value of its own: a pause, or one that only calls back.
    void SetDo(float duration, StepAction action);
    /// Measures the distance again from the value as it is now. False, leaving the distance 0, without a value.
    bool MaxDistanceDelta();
    /// One frame; false once the step has used up its time, when its callbacks have run.
    bool UpDate(float time);
    /// Adds a callback for the end of the step, after those already set.
    void SetCallback(std::function<void()> callback);
    std::function<void()> GetCallback() const;
    engine::Vec3 GetEndValue() const { return _endValue; }
    void Reset() { _useDuration = 0; }
    float Distance() const { return _maxDistanceDelta; }

    /// The value moved by one frame's share of `distance` towards `end`: exactly `end` once that is within reach.
    static engine::Vec3 MoveTowards(engine::Vec3 current, engine::Vec3 end, float distance, float duration, float time);

private:
    float _maxDistanceDelta = 0;
    engine::Vec3 _endValue{};
    float _duration = 0;
    float _useDuration = 0;
    StartFunction _starFunc;
    StepAction _action;
    std::vector<std::function<void()>> _Callback;
};

using AnimationStep = std::shared_ptr<AnimationBase>;

/// Steps that run one after another, each from the frame after the one before ended.
class SequenceAnimation {
public:
    /// A sequence registered with the driver, which runs it from its next pass. Append its steps in the same frame.
    static std::shared_ptr<SequenceAnimation> New();

    /// Takes the step from those running by themselves.
    SequenceAnimation& Append(AnimationStep animationBase);
    /// A callback at the end of the last appended step; nothing before the first.
    SequenceAnimation& AppendCallback(std::function<void()> action);
    SequenceAnimation& AppendInterval(float duration);
    /// Replaces what runs after the last step.
    SequenceAnimation& OnComplete(std::function<void()> action);
    /// Starts over after the last step instead of ending.
    SequenceAnimation& Loop();
    void Kill();

    /// The current step; a sequence without steps is killed and has none.
    AnimationStep GetAnimationBase();
    /// Moves to the following step. Past the last one it runs the completion and ends, or starts over when it loops,
    /// even when the completion fails.
    void Next();

    int Id() const { return id; }
    bool IsRegistered() const;

private:
    friend class AnimationMrg;
    SequenceAnimation() = default;

    int id = 0;
    bool _Loop = false;
    int index = 0;
    std::vector<AnimationStep> _AnimationBases;
    std::function<void()> _OnComplete;
};

/// Runs the free steps and the sequences once a frame, in game time.
class AnimationMrg : public engine::Component {
public:
    static engine::Ref<AnimationMrg> GetInstance();

    void AddAnimation(AnimationStep step);
    void RemoveAnimation(const AnimationStep& step);
    void AddSequenceAnimation(const std::shared_ptr<SequenceAnimation>& sequence);
    void SequenceKill(const SequenceAnimation& sequence);
    bool IsRegistered(int sequenceId) const { return _Sequence.contains(sequenceId); }
    /// Stops everything at once; values stay where they are.
    void RemoveAll();

    int RunningCount() const { return static_cast<int>(_AnimationBasesList.size() + _Sequence.size()); }

    /// One pass; the engine calls it every frame.
    void Advance(float time);

private:
    friend class SequenceAnimation;

    void Update() override;
    /// One frame of a step; false once it has ended, or failed.
    static bool Runs(AnimationBase& step, float time);

    std::vector<AnimationStep> _AnimationBasesList;
    std::map<int, std::shared_ptr<SequenceAnimation>> _Sequence;
    int id = 0;
};

/// De Casteljau's point on the curve through its control points.
class CreatCurvePoints {
public:
    /// At least two points; `t` is clamped to 0..1.
    engine::Vec3 GetPos(std::vector<engine::Vec3> points, float t);

    int pointCount = 100;
    engine::Vec3 findPos{};
};

/// Makes the steps. Each runs by itself until a sequence takes it. A step whose target is destroyed leaves it alone,
/// and ends after its time as usual.
namespace ToolsAnimation {

AnimationStep ToolDOLocalMove(engine::Ref<engine::Node> target, engine::Vec3 endValue, float duration);
AnimationStep DOAnchoredMove(engine::Ref<engine::Node> target, engine::Vec2 endValue, float duration);
/// Along the curve from the target's position through `value`, whose last point is the end.
AnimationStep DOLocalCurveMove(engine::Ref<engine::Node> target, std::vector<engine::Vec3> value, float duration);
AnimationStep DOLocalScale(engine::Ref<engine::Node> target, engine::Vec3 endValue, float duration);
/// Angles move as plain numbers: from 350 to 10 the turn goes back 340 degrees.
AnimationStep DORotate(engine::Ref<engine::Node> target, engine::Vec3 endValue, float duration);
/// Needs a canvas group on the target.
AnimationStep DOCanvasGroupAlpha(engine::Ref<engine::Node> target, float alpha, float duration);
/// Counts the whole number in the target's text up or down to `MaxNum`; null when the target has no text.
AnimationStep DOScrollText(engine::Ref<engine::Node> target, float MaxNum, float duration);
/// Hands a number moving from `crrNum` to `MaxNum` to `action` every frame, the last one included.
AnimationStep DO(engine::Ref<engine::Node> target, std::function<void(float)> action, float crrNum, float MaxNum,
                 float duration);

}  // namespace ToolsAnimation

}  // namespace app
