/*
 * Evaluates keyed numbers and colours, and reads them from content. Keyframes serve clips and
 * curves, and ease each stretch by the key at its end; gradients go through Sample, which blends
 * linearly. Both hold the end values outside the keys and need them in order of time, which is
 * checked as each key is read.
 */
#include "engine/animation/curve.h"

namespace engine {
namespace {

float Bounce(float t) {
    struct Hop {
        float end, middle, depth;
    };
    // Each hop is a parabola that dips by `depth` at `middle`. At t = 0.5, x is 1.375, in the
    // second hop, giving 1 - 0.25 + 0.015625 = 0.765625. At t = 1, x is 2.75, where the last hop
    // reaches 1.
    constexpr Hop kHops[] = {{1, 0, 1}, {2, 1.5f, 0.25f}, {2.5f, 2.25f, 0.0625f}, {3, 2.625f, 0.015625f}};
    const float x = t * 2.75f;
    for (const Hop& hop : kHops)
        if (x < hop.end) return 1 - hop.depth + (x - hop.middle) * (x - hop.middle);
    return 1;
}

template <class Key, class T>
T Sample(const List<Key>& keys, T Key::*member, float time, T fallback) {
    if (keys.empty()) return fallback;
    // Finds the first key later than `time`, so the key before it is never at the same time and
    // the division below is sound. Of two keys at one time, the later written wins from then on.
    const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
    if (next == keys.begin()) return keys.front().*member;
    if (next == keys.end()) return keys.back().*member;
    const Key& last = *(next - 1);
    return Lerp(last.*member, (*next).*member, (time - last.time) / (next->time - last.time));
}

}  // namespace

float ApplyEase(Ease ease, float t) {
    const float left = 1 - t;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::Smooth: return t * t * (3 - 2 * t);
        case Ease::In: return t * t;
        case Ease::Out: return 1 - left * left;
        // Overshoots before settling: about 1.088 at t = 0.5. Elastic passes 1 as well.
        case Ease::Back: return 1 + left * left * (1.70158f - 2.70158f * left);
        case Ease::Bounce: return Bounce(t);
        case Ease::Elastic: return 1 - left * left * left * std::cos(t * 5 * kPi);
        // Stays on the earlier key; the jump comes when Evaluate moves on to the next stretch.
        case Ease::Step: return 0;
    }
    return t;
}

KeyTime KeyTime::Parse(const Value& entry, Ease usual) {
    Value word = detail::KeyOf(entry);
    // "0.25 out" splits into 0.25 and the ease; without a space the whole key is the time and the
    // usual ease applies.
    const std::size_t space = entry.key.find(' ');
    word.text = entry.key.substr(0, space);
    KeyTime at{word.Float(), usual};
    if (space != std::string::npos) {
        word.text = entry.key.substr(space + 1);
        LoadValue(at.ease, word);
    }
    return at;
}

void Keyframes::Add(const Value& entry, Ease usual, Vec4 value) {
    const KeyTime at = KeyTime::Parse(entry, usual);
    // Equal times are allowed and make a jump.
    if (!keys.empty() && at.time < keys.back().at.time) entry.Fail("keys must be in order of time");
    keys.push_back({at, value});
}

Vec4 Keyframes::Evaluate(float time) const {
    if (keys.empty()) return {};
    if (time < keys.front().at.time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& from = keys[i - 1];
        const Key& to = keys[i];
        // Earlier stretches have been ruled out, so `from` is not after `time` and the divisor is
        // above zero.
        if (time < to.at.time)
            return Lerp(from.value, to.value,
                        ApplyEase(to.at.ease, (time - from.at.time) / (to.at.time - from.at.time)));
    }
    return keys.back().value;
}

Curve Curve::Constant(float value) {
    Curve curve;
    curve.frames = std::make_shared<Keyframes>(Keyframes{{{{}, Vec4(value)}}});
    return curve;
}

void Curve::Read(const Value& value, const Loader&) {
    *this = value.IsScalar() ? Constant(value.Float()) : Curve();
    // An empty map leaves no frames, so IsEmpty holds.
    if (value.IsScalar() || value.Entries().empty()) return;
    Keyframes read;
    for (const Value& entry : value.Entries()) read.Add(entry, Ease::Linear, Vec4(entry.Float()));
    frames = std::make_shared<Keyframes>(std::move(read));
}

Color Gradient::Evaluate(float time) const {
    return Sample(colorKeys, &ColorKey::color, time, kWhite).WithAlpha(Sample(alphaKeys, &AlphaKey::alpha, time, 1.0f));
}

void Gradient::Read(const Value& value, const Loader&) {
    *this = {};
    const auto add = [this](float time, const Value& written) {
        Color color;
        LoadValue(color, written);
        if (!colorKeys.empty() && time < colorKeys.back().time) written.Fail("keys must be in order of time");
        // Each colour is split into an opaque hue and an opacity at the same time, which Evaluate
        // blends apart and joins again.
        colorKeys.push_back({color.WithAlpha(1), time});
        alphaKeys.push_back({color.a, time});
    };
    if (value.IsScalar() || value.IsList()) return add(0, value);
    // Only the time of a key counts here; an ease written with it has no effect.
    for (const Value& entry : value.Entries()) add(KeyTime::Parse(entry, Ease::Linear).time, entry);
}

}  // namespace engine
