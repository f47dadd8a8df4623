#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/curve.h"
#include "engine/scene/signal.h"

namespace engine {

class Node;
class Text;
class Graphic;
class CanvasGroup;
class RectTransform;

/// How a tween's time turns into progress: one of the named eases, or a curve over 0..1 written as keys, such as
/// `{0: 0, 0.7: 1.1, 1: 1}`. A template writes either.
struct Easing {
    Easing(Ease ease = Ease::Linear) : ease(ease) {}
    Easing(Curve curve) : curve(std::move(curve)) {}

    /// From 0 to 1; at 1 an ease is exactly 1, a curve whatever its last key says.
    float Apply(float t) const;
    void Read(const Value& value, const Loader& loader);

    Ease ease = Ease::Linear;
    Curve curve;
};

enum class LoopType { Restart, Yoyo };
ENGINE_ENUM_NAMES(LoopType, "Restart", "Yoyo");

/// How a path runs through its points: straight from one to the next, on a smooth curve through them all, or on a
/// Bézier curve of which they are the control points (it meets only the last).
enum class PathType { Linear, Smooth, Bezier };
ENGINE_ENUM_NAMES(PathType, "Linear", "Smooth", "Bezier");

namespace detail {
struct TweenCore;
struct TweenAccess;
}  // namespace detail

/// Names a tween or a sequence. It reads as inactive once what it names has finished or was killed, and every setter
/// then does nothing, so a form may keep one past its tween's end. The setters return the handle, to be chained right
/// after the tween is made: a tween reads its start value when it starts, at the end of the frame in which it was made
/// or after its delay.
class Tween {
public:
    Tween() = default;

    bool IsActive() const { return Core() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    /// Seconds of one loop, without the delay; zero once inactive.
    float Duration() const;

    Tween& SetEase(Easing easing);
    Tween& SetDelay(float seconds);
    /// Repeats `count` times, or for ever when it is -1. `Yoyo` runs every other loop of a tween backwards; a sequence
    /// always starts again from the values at its start.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    /// Runs on real time, which goes on while the game's time is slowed or stopped.
    Tween& SetRealTime(bool value = true);
    /// Takes its end value as an offset from the value at its start.
    Tween& SetRelative(bool value = true);
    /// Lets `Tweens::Kill(target)` find a sequence or a value tween. The factories set it for what they move.
    Tween& SetTarget(const Object* target);
    /// Runs when it ends by itself or is killed with completing. Replaces an earlier one.
    Tween& OnComplete(Callback callback);

    // Sequences. Appending a tween takes it over, so it no longer runs by itself.

    /// Runs after everything appended so far.
    Tween& Append(Tween tween);
    /// Runs alongside the last appended.
    Tween& Join(Tween tween);
    /// Runs from a point of the sequence's own time.
    Tween& Insert(float at, Tween tween);
    Tween& AppendInterval(float seconds);
    Tween& AppendCallback(Callback callback);
    Tween& InsertCallback(float at, Callback callback);

    /// Stops it where it stands, or, with `complete`, puts it at its end and runs its completion first.
    void Kill(bool complete = false) const;

    friend bool operator==(const Tween&, const Tween&) = default;

private:
    friend struct Tweens;
    friend struct detail::TweenAccess;
    detail::TweenCore* Core() const;

    int index = -1;
    std::uint32_t generation = 0;
};

/// Makes tweens and runs them once a frame, after routines. A tween whose target is destroyed while it runs moves
/// nothing more but still takes its time, and its sequence goes on.
struct Tweens {
    /// The local position. With a `RectTransform` use `MoveAnchored`, which a relayout does not undo.
    static Tween Move(Ref<Node> target, Vec3 to, float seconds);
    static Tween MoveAnchored(Ref<RectTransform> target, Vec2 to, float seconds);
    static Tween Scale(Ref<Node> target, Vec3 to, float seconds);
    static Tween Scale(Ref<Node> target, float to, float seconds) { return Scale(target, Vec3(to), seconds); }
    /// Local angles in degrees, moved as plain numbers: from 350 to 10 it turns back 340 degrees.
    static Tween Rotate(Ref<Node> target, Vec3 to, float seconds);
    static Tween Fade(Ref<CanvasGroup> target, float alpha, float seconds);
    static Tween Fade(Ref<Graphic> target, float alpha, float seconds);
    static Tween Tint(Ref<Graphic> target, Color to, float seconds);
    /// Hands every value from `from` to `to` to `onValue`, the last one exactly `to`.
    static Tween Value(float from, float to, float seconds, Action<float> onValue);
    /// Counts a whole number up or down in a text, by default as plain digits.
    static Tween Count(Ref<Text> target, std::int64_t from, std::int64_t to, float seconds,
                       std::function<std::string(std::int64_t)> format = {});
    /// Shakes the local position by up to `strength`, `vibrato` times a second, dying away; it ends where it began.
    static Tween Shake(Ref<Node> target, Vec3 strength, float seconds, float vibrato = 20);
    /// Along `points` from the local position at the start. A linear path keeps one speed over its whole length.
    static Tween Path(Ref<Node> target, std::vector<Vec3> points, float seconds, PathType type = PathType::Linear);
    /// Nothing but time: with `OnComplete`, a timer.
    static Tween Delay(float seconds);
    static Tween Sequence();

    /// Every tween and sequence whose target is `target` or one of its components, and every such step inside
    /// sequences.
    static void Kill(const Object* target, bool complete = false);
    static void KillAll();
    /// Tweens and sequences running by themselves.
    static int Running();

    /// Called by the world once a frame.
    static void Advance();

    /// A point of a path at `t` from 0 to 1. A linear or smooth path needs two points, a Bézier curve one or more.
    static Vec3 PathPoint(const std::vector<Vec3>& points, float t, PathType type);
};

}  // namespace engine
