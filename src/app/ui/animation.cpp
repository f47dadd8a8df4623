/*
 * Changes values over time, one frame at a time. The ToolsAnimation functions wrap reading and
 * writing a value in a step and register it with the world's AnimationMrg, which advances it until
 * its duration is used up. Appending a step to a sequence takes it off that free list, and the
 * sequence then decides when it runs. Each pass of Advance() runs the free steps first and then
 * the current step of each sequence, and works on copies because callbacks may add, remove or kill
 * animations. Apart from that, PlayStateThen() plays an animator state and calls back after its
 * length.
 */
#include "app/ui/animation.h"

#include <charconv>

#include "app/core/manager_node.h"
#include "engine/animation/animator.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace app {

void PlayStateThen(engine::Component& owner, engine::Ref<engine::Animator> animator, const std::string& stateName,
                   std::function<void()> callback) {
    if (!animator) {
        if (callback) callback();
        return;
    }
    animator->Play(stateName);
    if (callback) owner.Start(AfterStatePlayed(animator, stateName, std::move(callback)));
}

// The parameters are taken by value because the coroutine outlives the call that starts it, and
// references could dangle across its waits.
engine::Routine AfterStatePlayed(engine::Ref<engine::Animator> animator, std::string stateName,
                                 std::function<void()> callback) {
    co_await engine::EndOfFrame();
    const std::string state = animator ? animator->CurrentState() : std::string();
    if (state != stateName) co_await engine::NextFrame();
    // Stays 0 when the animator is gone or the state has no clip; the callback still runs.
    float length = 0;
    if (animator)
        if (const auto* clip = animator->States().Find(state); clip && *clip) length = (*clip)->length;
    co_await engine::Delay(length);
    // Called without a check, so whoever starts this routine must pass a callback that is not
    // empty, as PlayStateThen() does.
    callback();
}
namespace {

using engine::Ref;
using engine::Vec3;

/// The number values are held in hundredths, so that a counter of whole numbers moves smoothly.
constexpr float kNumberScale = 100;

struct AnimationDriver {
    Ref<AnimationMrg> instance;
};

// The manager shares ownership, so a step runs on even when the caller drops the result. The same
// pointer is returned because RemoveAnimation() finds steps by pointer.
AnimationStep Registered(AnimationStep step) {
    AnimationMrg::GetInstance()->AddAnimation(step);
    return step;
}

/// A step on a value of the target that `read` and `write` reach; nothing happens while the target is gone.
template <class Read, class Write>
AnimationStep NodeStep(Ref<engine::Node> target, Vec3 endValue, float duration, Read read, Write write) {
    auto step = std::make_shared<AnimationBase>();
    // SetDo() calls the reader at once to measure the distance. The writer starts each frame from
    // the target's present value, so changes made by other code in between are carried along, and
    // the last frame still lands on endValue.
    step->SetDo([target, read]() { return target ? read(*target) : Vec3(0); }, endValue, duration,
                [target, read, write, endValue, duration](float distance, float time) {
                    if (!target) return;
                    write(*target, AnimationBase::MoveTowards(read(*target), endValue, distance, duration, time));
                });
    return Registered(step);
}

std::optional<float> ParseWholeNumber(const std::string& text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "-5" passes, while "", "+5", "1,000", "12a" and values
    // too large for a long give nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace

ENGINE_COMPONENT(AnimationMrg);

void AnimationBase::SetDo(StartFunction starFunc, Vec3 endValue, float duration, StepAction action) {
    _starFunc = std::move(starFunc);
    _endValue = endValue;
    _duration = duration;
    _action = std::move(action);
    // Comes last because it measures from the start function and end value set above.
    MaxDistanceDelta();
}

void AnimationBase::SetDo(float duration, StepAction action) {
    _duration = duration;
    _action = std::move(action);
}

bool AnimationBase::MaxDistanceDelta() {
    if (!_starFunc) return false;
    // Straight-line length: from (0, 0, 0) to (3, 4, 0) it is 5. It fixes the speed of the step,
    // not its direction.
    _maxDistanceDelta = glm::length(_starFunc() - _endValue);
    return true;
}

bool AnimationBase::UpDate(float time) {
    _useDuration += time;
    // With a duration of 1 and frames of 0.4, the third frame reaches 1.2 and is the last; the
    // extra 0.2 is dropped, not passed to the next step. A duration of 0 ends in the first frame.
    const bool ending = _useDuration >= _duration;
    // In its last frame a step lands on its end, whatever the rounding of the frames before.
    if (_action) _action(_maxDistanceDelta, ending ? kLastFrame : time);
    if (!ending) return true;
    // Reset first, so that a step whose callback fails starts afresh when a loop comes back to it.
    _useDuration = 0;
    // GetCallback() returns a copy of the list, so a callback may add another to this step without
    // disturbing the loop. One that throws keeps those after it from running.
    if (!_Callback.empty()) GetCallback()();
    return false;
}

void AnimationBase::SetCallback(std::function<void()> callback) {
    if (callback) _Callback.push_back(std::move(callback));
}

std::function<void()> AnimationBase::GetCallback() const {
    return [callbacks = _Callback] {
        for (const auto& callback : callbacks) callback();
    };
}

Vec3 AnimationBase::MoveTowards(Vec3 current, Vec3 end, float distance, float duration, float time) {
    // Tested before any arithmetic, because a distance of 0 times the infinite time would give
    // NaN.
    if (time == kLastFrame) return end;
    // The frame's share of the measured distance: 10 units in 2 s with a frame of 0.5 s gives 2.5.
    // Without a duration the reach is infinite, so the end is returned.
    const float reach = duration > 0 ? distance / duration * time : std::numeric_limits<float>::infinity();
    const Vec3 way = end - current;
    const float remaining = glm::length(way);
    // The test for 0 also protects the division by remaining below.
    if (remaining == 0 || (reach >= 0 && remaining <= reach)) return end;
    return current + way / remaining * reach;
}

std::shared_ptr<SequenceAnimation> SequenceAnimation::New() {
    // The constructor is private, which rules out std::make_shared here. The manager becomes a
    // co-owner, so the sequence runs even if the caller keeps no pointer.
    auto sequence = std::shared_ptr<SequenceAnimation>(new SequenceAnimation());
    AnimationMrg::GetInstance()->AddSequenceAnimation(sequence);
    return sequence;
}

SequenceAnimation& SequenceAnimation::Append(AnimationStep animationBase) {
    // Left on the free list, the step would be advanced twice in a frame and would start before
    // its turn.
    AnimationMrg::GetInstance()->RemoveAnimation(animationBase);
    _AnimationBases.push_back(std::move(animationBase));
    return *this;
}

SequenceAnimation& SequenceAnimation::AppendCallback(std::function<void()> action) {
    // The callback belongs to the step, so it runs as that step ends, before Next() measures the
    // following one. A value it changes is therefore seen by that measurement.
    if (!_AnimationBases.empty()) _AnimationBases.back()->SetCallback(std::move(action));
    return *this;
}

SequenceAnimation& SequenceAnimation::AppendInterval(float duration) {
    auto pause = std::make_shared<AnimationBase>();
    // Has no start function, so measuring it does nothing, and it goes straight into the sequence
    // without passing through the free list.
    pause->SetDo(duration, [](float, float) {});
    _AnimationBases.push_back(std::move(pause));
    return *this;
}

SequenceAnimation& SequenceAnimation::OnComplete(std::function<void()> action) {
    _OnComplete = std::move(action);
    return *this;
}

SequenceAnimation& SequenceAnimation::Loop() {
    _Loop = true;
    return *this;
}

void SequenceAnimation::Kill() {
    // This may release the last owner. Touch no members afterwards unless a shared pointer is
    // held, as Advance() does for its whole pass.
    AnimationMrg::GetInstance()->SequenceKill(*this);
}

bool SequenceAnimation::IsRegistered() const {
    return AnimationMrg::GetInstance()->IsRegistered(id);
}

AnimationStep SequenceAnimation::GetAnimationBase() {
    if (_AnimationBases.empty()) {
        // An empty sequence ends at the first pass that meets it, which is why steps must be
        // appended in the frame that makes it.
        Kill();
        return nullptr;
    }
    // A finished sequence that does not loop has its index one past the end; the clamp then gives
    // its last step.
    return _AnimationBases[std::clamp<std::size_t>(index, 0, _AnimationBases.size() - 1)];
}

void SequenceAnimation::Next() {
    ++index;
    if (index < static_cast<int>(_AnimationBases.size())) {
        // Measured now because earlier steps may have moved the same value since this one was
        // made. A step made at 0 with end 10 measures 10, but only 4 if the value has since
        // reached 6.
        _AnimationBases[index]->MaxDistanceDelta();
        return;
    }
    // The sequence ends, or starts over, even when its completion fails, so that a failing completion does not run
    // the last step, its callbacks and itself again in every pass that follows.
    const auto finish = [this] {
        if (!_Loop)
            Kill();
        else
            index = 0;
    };
    try {
        // The sequence is still registered while its completion runs, and a looping one runs it at
        // the end of every round.
        if (_OnComplete) _OnComplete();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

Ref<AnimationMrg> AnimationMrg::GetInstance() {
    // A reference into the world's shared slot, so the assignment below stores the manager for
    // later calls.
    Ref<AnimationMrg>& instance = engine::World::Shared<AnimationDriver>().instance;
    if (!instance) instance = MakeManager<AnimationMrg>("_AnimationMrg");
    return instance;
}

void AnimationMrg::AddAnimation(AnimationStep step) {
    _AnimationBasesList.push_back(std::move(step));
}

void AnimationMrg::RemoveAnimation(const AnimationStep& step) {
    // Compares pointers, not contents. A step that is not listed, such as one a sequence already
    // took, is no error.
    const auto found = std::ranges::find(_AnimationBasesList, step);
    if (found != _AnimationBasesList.end()) _AnimationBasesList.erase(found);
}

void AnimationMrg::AddSequenceAnimation(const std::shared_ptr<SequenceAnimation>& sequence) {
    // Numbers only go up, so a killed sequence's id is not given to a later one, and the map's
    // order is the order of creation.
    sequence->id = id++;
    _Sequence[sequence->id] = sequence;
}

void AnimationMrg::SequenceKill(const SequenceAnimation& sequence) {
    _Sequence.erase(sequence.id);
}

void AnimationMrg::RemoveAll() {
    // May be called from a callback: the running pass holds copies and looks up each entry again
    // before running it.
    _AnimationBasesList.clear();
    _Sequence.clear();
}

void AnimationMrg::Update() {
    Advance(engine::Time::Delta());
}

bool AnimationMrg::Runs(AnimationBase& step, float time) {
    try {
        return step.UpDate(time);
    } catch (const std::exception& error) {
        // A step whose action or callback fails has ended, so that it neither fails again in every frame nor keeps
        // the animations after it from running.
        engine::Log::Warning("an animation step failed: {}", error.what());
        // Needed when the action threw, since UpDate() then never reached its own reset. In a
        // sequence the false result leads on to the next step, as if this one had ended normally.
        step.Reset();
        return false;
    }
}

void AnimationMrg::Advance(float time) {
    // Steps that callbacks add wait for the next pass.
    const std::vector<AnimationStep> steps = _AnimationBasesList;
    // Newest first. Removing from the live list does not disturb the loop, which walks the copy.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        // A callback earlier in this pass may have removed the step or handed it to a sequence.
        if (std::ranges::find(_AnimationBasesList, *step) == _AnimationBasesList.end()) continue;
        if (!Runs(**step, time)) RemoveAnimation(*step);
    }

    std::vector<std::shared_ptr<SequenceAnimation>> sequences;
    // Copied after the free steps have run, so a sequence made by one of their callbacks already
    // runs in this pass. The shared pointers keep a sequence alive if it is killed while running.
    for (const auto& [key, sequence] : _Sequence) sequences.push_back(sequence);
    for (const auto& sequence : sequences) {
        if (!_Sequence.contains(sequence->id)) continue;
        const AnimationStep step = sequence->GetAnimationBase();
        // At most one step of a sequence runs in a pass; the following one begins in the next.
        if (!step || Runs(*step, time)) continue;
        try {
            sequence->Next();
        } catch (const std::exception& error) {
            // What a completion action throws must not stop the other sequences.
            engine::Log::Warning("a sequence's completion failed: {}", error.what());
        }
    }
}

Vec3 CreatCurvePoints::GetPos(std::vector<Vec3> points, float t) {
    t = engine::Clamp01(t);
    // Each round replaces neighbours by the point between them and drops the last, until one is
    // left. The values 0, 10, 0 at t = 0.5 become 5, 5 and then 5. The list is a copy because it
    // is overwritten; a single point comes back unchanged.
    while (points.size() > 1) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) points[i] = engine::Lerp(points[i], points[i + 1], t);
        points.pop_back();
    }
    findPos = points.empty() ? Vec3(0) : points.front();
    return findPos;
}

namespace ToolsAnimation {

AnimationStep ToolDOLocalMove(Ref<engine::Node> target, Vec3 endValue, float duration) {
    return NodeStep(
        target, endValue, duration, [](engine::Node& node) { return node.LocalPosition(); },
        [](engine::Node& node, Vec3 value) { node.SetLocalPosition(value); });
}

AnimationStep DOAnchoredMove(Ref<engine::Node> target, engine::Vec2 endValue, float duration) {
    return NodeStep(
        target, Vec3(endValue, 0), duration,
        [](engine::Node& node) { return Vec3(engine::Vec2(node.LayoutPosition()), 0); },
        [](engine::Node& node, Vec3 value) {
            // The move is flat: z counts as 0 when measuring, and the node's own z is written back
            // untouched.
            node.SetLayoutPosition({value.x, value.y, node.LayoutPosition().z});
        });
}

AnimationStep DOLocalCurveMove(Ref<engine::Node> target, std::vector<Vec3> value, float duration) {
    // The curve starts where the target is when the step is made, not where earlier steps of a
    // sequence leave it.
    std::vector<Vec3> points{target ? target->LocalPosition() : Vec3(0)};
    points.insert(points.end(), value.begin(), value.end());
    const Vec3 end = points.back();
    auto step = std::make_shared<AnimationBase>();
    auto curve = std::make_shared<CreatCurvePoints>();
    auto elapsed = std::make_shared<float>(0);
    step->SetDo([target]() { return target ? target->LocalPosition() : Vec3(0); }, end, duration,
                [target, points, duration, curve, elapsed](float, float time) {
                    *elapsed = time == AnimationBase::kLastFrame ? duration : std::min(*elapsed + time, duration);
                    if (target) target->SetLocalPosition(curve->GetPos(points, duration > 0 ? *elapsed / duration : 1));
                });
    return Registered(step);
}

AnimationStep DOLocalScale(Ref<engine::Node> target, Vec3 endValue, float duration) {
    return NodeStep(
        target, endValue, duration, [](engine::Node& node) { return node.LocalScale(); },
        [](engine::Node& node, Vec3 value) { node.SetLocalScale(value); });
}

AnimationStep DORotate(Ref<engine::Node> target, Vec3 endValue, float duration) {
    return NodeStep(
        target, endValue, duration, [](engine::Node& node) { return node.LocalEulerAngles(); },
        [](engine::Node& node, Vec3 value) { node.SetLocalEulerAngles(value); });
}

AnimationStep DOCanvasGroupAlpha(Ref<engine::Node> target, float alpha, float duration) {
    const auto groupOf = [target]() { return target ? target->GetComponent<engine::CanvasGroup>() : nullptr; };
    // Read once, so measuring again later gives the same distance even if the alpha has changed
    // since. Without a group the start is 0, and the step only lets its time pass.
    const float start = groupOf() ? groupOf()->alpha.Get() : 0;
    auto step = std::make_shared<AnimationBase>();
    step->SetDo(
        [start]() { return Vec3(start, 0, 0); }, Vec3(alpha, 0, 0), duration,
        [groupOf, alpha, duration](float distance, float time) {
            // Looked up in every frame, so a group that disappears while the step runs is simply
            // skipped.
            if (const Ref<engine::CanvasGroup> group = groupOf()) {
                group->alpha =
                    AnimationBase::MoveTowards(Vec3(group->alpha, 0, 0), Vec3(alpha, 0, 0), distance, duration, time).x;
            }
        });
    return Registered(step);
}

AnimationStep DOScrollText(Ref<engine::Node> target, float MaxNum, float duration) {
    const Ref<engine::Text> text = target ? target->GetComponent<engine::Text>() : nullptr;
    // Nothing is registered in this case, so a caller must check for null before using the step.
    if (!text) return nullptr;
    const std::optional<float> start = ParseWholeNumber(text->text);
    if (!start)
        engine::Log::Warning("{}: a counter needs a whole number, not \"{}\"", target->Path(), text->text.Get());
    // Keeps the fraction that the text cannot show. Read back from the text, a counter gaining 0.4
    // a frame would return to 0 each time and never advance. Text that is no whole number counts
    // from 0.
    auto held = std::make_shared<float>(start.value_or(0));
    auto step = std::make_shared<AnimationBase>();
    step->SetDo([held]() { return Vec3(*held, 0, 0); }, Vec3(MaxNum, 0, 0), duration,
                [text, held, MaxNum, duration](float distance, float time) {
                    if (!text) return;
                    *held =
                        AnimationBase::MoveTowards(Vec3(*held, 0, 0), Vec3(MaxNum, 0, 0), distance, duration, time).x;
                    // The cast cuts towards zero, so 9.9 shows as 9 and the last number appears
                    // only when it is reached.
                    text->text = std::to_string(static_cast<long>(*held));
                });
    return Registered(step);
}

// The node is not used, so the action is called until the time is up whatever becomes of it, and
// must check what it captures itself.
AnimationStep DO(Ref<engine::Node>, std::function<void(float)> action, float crrNum, float MaxNum, float duration) {
    // Shared by both functions below, so that the value lives as long as the step. From 1 to 3 it
    // moves from 100 to 300, and the action receives it divided by 100 again.
    auto held = std::make_shared<float>(crrNum * kNumberScale);
    const float end = MaxNum * kNumberScale;
    auto step = std::make_shared<AnimationBase>();
    step->SetDo([held]() { return Vec3(*held, 0, 0); }, Vec3(end, 0, 0), duration,
                [held, end, duration, action](float distance, float time) {
                    *held = AnimationBase::MoveTowards(Vec3(*held, 0, 0), Vec3(end, 0, 0), distance, duration, time).x;
                    if (action) action(*held / kNumberScale);
                });
    return Registered(step);
}

}  // namespace ToolsAnimation

}  // namespace app
