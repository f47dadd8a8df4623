// The kinds of tween: what each reads at its start and writes as it runs.

#include <cmath>

#include "engine/animation/tween_core.h"
#include "engine/base/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

using detail::TweenAccess;
using detail::TweenCore;

// The two ends of a run. They sit behind a shared pointer because `begin` and `apply` are separate
// closures: the first writes what the second reads.
template <class T>
struct Ends {
    T from{};
    T to{};
};

/// A tween from a value read at its start to `to`, or to the start plus `to` when it is relative.
template <class T, class Get, class Set>
Tween Between(const Object* target, T to, float seconds, Get get, Set set) {
    TweenCore& core = detail::NewTween(seconds, target);
    const auto ends = std::make_shared<Ends<T>>(Ends<T>{{}, to});
    // The start is read here and not when the tween is made, so a tween later in a sequence
    // continues from where the earlier ones left the object. From 2 with `to` 3, it ends at 5 when
    // relative and at 3 otherwise.
    core.begin = [ends, to, get](bool relative) {
        ends->from = get();
        ends->to = relative ? ends->from + to : to;
    };
    // At exactly 1 the stored end is set as it is, so the final value does not depend on rounding
    // in the blend.
    core.apply = [ends, set](float progress) { set(progress == 1 ? ends->to : Lerp(ends->from, ends->to, progress)); };
    return TweenAccess::HandleOf(core);
}

/// A tween of what an object reads and writes through a pair of its functions.
template <class O, class T>
Tween Accessed(Ref<O> target, T to, float seconds, T (O::*get)() const, void (O::*set)(T)) {
    // Both functions must use exactly the type of `to`, by value, or the template does not match.
    return Between(
        target.Get(), to, seconds, [target, get] { return ((*target).*get)(); },
        [target, set](T value) { ((*target).*set)(value); });
}

/// The length of each stretch of a path and their sum, so that a linear path keeps one speed.
struct Stretches {
    std::vector<Vec3> points;
    std::vector<float> ends;  ///< The length from the start to the end of each stretch.

    // Fills `ends` with running totals: points (0, 0, 0), (3, 0, 0) and (3, 1, 0) give 3 and 4. It
    // must run again whenever `points` changes, as `At` trusts the totals to match.
    void Measure() {
        ends.clear();
        float length = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
            ends.push_back(length += glm::length(points[i] - points[i - 1]));
    }

    Vec3 At(float t) const {
        // A single point, or points that all coincide, leave no length to divide by, so the last
        // point stands for the whole path.
        if (ends.empty() || ends.back() <= 0) return points.back();
        const float along = Clamp01(t) * ends.back();
        // Finds the first stretch that ends at or beyond the distance covered. With ends 3 and 4,
        // `t` 0.875 is 3.5 along, which picks the second stretch and lands halfway through it, at
        // (3, 0.5, 0) for the points above.
        const auto stretch =
            std::min<std::size_t>(std::ranges::lower_bound(ends, along) - ends.begin(), ends.size() - 1);
        const float start = stretch == 0 ? 0 : ends[stretch - 1];
        const float span = ends[stretch] - start;
        // Two equal points make a stretch of no length, where the division is skipped and its end
        // point is used.
        return Lerp(points[stretch], points[stretch + 1], span > 0 ? (along - start) / span : 1);
    }
};

/// Where a shake is: a new direction drawn at every beat, and the strength dying away to nothing at the end.
struct ShakeState {
    Vec3 origin{};
    Vec3 direction{};
    // Starts below any real beat, so the first step at beat 0 already draws a direction.
    int beat = -1;
};

// Each axis is drawn by itself and the result is not normalized, so a shake's strength limits each
// axis separately.
Vec3 RandomDirection() {
    Generator& looks = Random::Looks();
    const float x = looks.Range(-1.0f, 1.0f);
    const float y = looks.Range(-1.0f, 1.0f);
    const float z = looks.Range(-1.0f, 1.0f);
    return {x, y, z};
}

}  // namespace

Tween Tweens::Move(Ref<Node> target, Vec3 to, float seconds) {
    return Accessed(target, to, seconds, &Node::LocalPosition, &Node::SetLocalPosition);
}

Tween Tweens::MoveAnchored(Ref<RectTransform> target, Vec2 to, float seconds) {
    return Accessed(target, to, seconds, &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition);
}

Tween Tweens::Scale(Ref<Node> target, Vec3 to, float seconds) {
    return Accessed(target, to, seconds, &Node::LocalScale, &Node::SetLocalScale);
}

Tween Tweens::Rotate(Ref<Node> target, Vec3 to, float seconds) {
    return Accessed(target, to, seconds, &Node::LocalEulerAngles, &Node::SetLocalEulerAngles);
}

Tween Tweens::Fade(Ref<CanvasGroup> target, float alpha, float seconds) {
    return Between(
        target.Get(), alpha, seconds, [target] { return target->alpha; },
        [target](float value) { target->alpha = value; });
}

Tween Tweens::Fade(Ref<Graphic> target, float alpha, float seconds) {
    // The color is read anew at each step and only its alpha replaced, so changes made to the
    // other channels meanwhile are kept.
    return Between(
        target.Get(), alpha, seconds, [target] { return target->color->a; },
        [target](float value) { target->color = target->color->WithAlpha(value); });
}

Tween Tweens::Tint(Ref<Graphic> target, Color to, float seconds) {
    // As a vector, a color can be added to and blended like any other value in `Between`. Alpha is
    // one of the four numbers, so a tint moves it too.
    const auto asVector = [](Color color) { return Vec4(color.r, color.g, color.b, color.a); };
    return Between(
        target.Get(), asVector(to), seconds, [target, asVector] { return asVector(target->color); },
        [target](Vec4 value) {
            target->color = {value.r, value.g, value.b, value.a};
        });
}

Tween Tweens::Value(float from, float to, float seconds, Action<float> onValue) {
    // There is no object to move, so the tween must be told that it needs no target, or it would
    // never hand out a value.
    TweenCore& core = detail::NewTween(seconds, nullptr, false);
    const auto ends = std::make_shared<Ends<float>>(Ends<float>{from, to});
    core.begin = [ends, from, to](bool relative) { ends->to = relative ? from + to : to; };
    core.apply = [ends, onValue](float progress) {
        onValue(progress == 1 ? ends->to : Lerp(ends->from, ends->to, progress));
    };
    return TweenAccess::HandleOf(core);
}

Tween Tweens::Count(Ref<Text> target, std::int64_t from, std::int64_t to, float seconds,
                    std::function<std::string(std::int64_t)> format) {
    TweenCore& core = detail::NewTween(seconds, target.Get());
    // An empty function throws when called, so the default has to be in place before the closures
    // below copy `format`.
    if (!format) format = [](std::int64_t number) { return std::to_string(number); };
    core.begin = [target, from, format](bool) { target->text = format(from); };
    core.apply = [target, from, to, format](float progress) {
        // Worked out in double, because a float cannot hold every whole number above 16777216.
        // Halves round away from zero: from 0 to 10 at 0.25 is 2.5 and shows 3. The end shows `to`
        // itself, free of any conversion.
        const double value = static_cast<double>(from) + static_cast<double>(to - from) * double{progress};
        target->text = format(progress >= 1 ? to : std::llround(value));
    };
    return TweenAccess::HandleOf(core);
}

Tween Tweens::Shake(Ref<Node> target, Vec3 strength, float seconds, float vibrato) {
    TweenCore& core = detail::NewTween(seconds, target.Get());
    const auto state = std::make_shared<ShakeState>();
    core.begin = [target, state](bool) { state->origin = target->LocalPosition(); };
    core.apply = [target, state, strength, seconds, vibrato](float progress) {
        if (progress >= 1) return target->SetLocalPosition(state->origin);
        // Beats are counted from progress, so an ease also changes their pace. Over 0.5 seconds at
        // 20 a second there are 10, and progress 0.33 falls in beat 3.
        const int beat = static_cast<int>(progress * seconds * vibrato);
        // The direction is drawn only when the beat changes and held in between, so the rate of
        // shaking does not follow the frame rate.
        if (std::exchange(state->beat, beat) != beat) state->direction = RandomDirection();
        target->SetLocalPosition(state->origin + state->direction * strength * (1 - progress));
    };
    return TweenAccess::HandleOf(core);
}

Tween Tweens::Path(Ref<Node> target, std::vector<Vec3> points, float seconds, PathType type) {
    TweenCore& core = detail::NewTween(seconds, target.Get());
    const auto path = std::make_shared<Stretches>();
    core.begin = [target, path, points, type](bool relative) {
        const Vec3 start = target->LocalPosition();
        // The starting position becomes the first point, so even one written point makes a stretch
        // to travel. Relative points are each offset from that start, not from the point before:
        // from (1, 0, 0), offsets (2, 0, 0) and (2, 3, 0) give (3, 0, 0) and (3, 3, 0).
        path->points = {start};
        for (const Vec3 point : points) path->points.push_back(relative ? start + point : point);
        if (type == PathType::Linear) path->Measure();
    };
    core.apply = [target, path, type](float progress) {
        // Only a linear path has measured lengths; the other types pass progress straight on as
        // the curve's parameter.
        target->SetLocalPosition(type == PathType::Linear ? path->At(progress)
                                                          : PathPoint(path->points, progress, type));
    };
    return TweenAccess::HandleOf(core);
}

}  // namespace engine
