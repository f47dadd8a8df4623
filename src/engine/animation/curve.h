#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/fields.h"

namespace engine {

/// How a value travels from the key before to this one.
enum class Ease { Linear, Smooth, In, Out, Back, Bounce, Elastic, Step };
ENGINE_ENUM_NAMES(Ease, "linear", "smooth", "in", "out", "back", "bounce", "elastic", "step");

float ApplyEase(Ease ease, float t);

/// Where a key lies, written "0.25" or "0.25 out".
struct KeyTime {
    static KeyTime Parse(const Value& entry, Ease usual);

    float time = 0;
    Ease ease = Ease::Linear;
};

/// Keys of up to four numbers, in order of time. Before the first key and after the last their values hold.
struct Keyframes {
    struct Key {
        KeyTime at;
        Vec4 value{};
    };

    /// Appends a key, which must not lie before the last.
    void Add(const Value& entry, Ease usual, Vec4 value);
    Vec4 Evaluate(float time) const;

    std::vector<Key> keys;
};

/// A number over time: `{0: 0, 0.7 out: 1.1, 1 smooth: 1}`, or one constant. Values are not clamped.
class Curve {
public:
    Curve() = default;
    static Curve Constant(float value);

    /// Zero for a curve without keys.
    float Evaluate(float time) const { return frames ? frames->Evaluate(time).x : 0; }
    bool IsEmpty() const { return !frames; }
    void Read(const Value& value, const Loader& loader);
    /// The same keys, shared.
    bool operator==(const Curve&) const = default;

private:
    std::shared_ptr<const Keyframes> frames;
};

/// A colour from 0 to 1: `{0: "#ffffff", 1: "#ff000000"}`, or one colour. Hue and opacity have keys of their own.
struct Gradient {
    struct ColorKey {
        Color color;
        float time = 0;

        bool operator==(const ColorKey&) const = default;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;

        bool operator==(const AlphaKey&) const = default;
    };

    /// White for a gradient without keys.
    Color Evaluate(float time) const;
    void Read(const Value& value, const Loader& loader);

    bool operator==(const Gradient&) const = default;

    List<ColorKey> colorKeys;
    List<AlphaKey> alphaKeys;
};

}  // namespace engine
