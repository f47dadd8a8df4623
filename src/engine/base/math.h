#pragma once

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// A vector without an initialiser is undefined: write `Vec3 position{};`.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegreesToRadians = kPi / 180;
inline constexpr float kRadiansToDegrees = 180 / kPi;

/// Red, green, blue and opacity from 0 to 1, not premultiplied.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr bool operator==(Color, Color) = default;
};

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};

/// An upright rectangle; y grows upwards, as everywhere in the engine.
struct Rect {
    Vec2 min{};
    Vec2 max{};

    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// Unclamped: `t` outside 0..1 overshoots.
template <class T>
T Lerp(T from, T to, float t) {
    return from + (to - from) * t;
}

inline Color Lerp(Color from, Color to, float t) {
    return {Lerp(from.r, to.r, t), Lerp(from.g, to.g, t), Lerp(from.b, to.b, t), Lerp(from.a, to.a, t)};
}

inline float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

/// The unit vector along `v`, or zero when `v` is too short to have a direction.
template <class V>
V Normalized(V v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : V(0.0f);
}

/// Where a node's axes and origin lie in another space.
struct Affine {
    Vec3 x{1, 0, 0};
    Vec3 y{0, 1, 0};
    Vec3 z{0, 0, 1};
    Vec3 origin{};

    /// Scales, turns about z, x and y in that order (degrees), then moves.
    static Affine From(Vec3 position, Vec3 eulerAngles, Vec3 scale);

    Vec3 Vector(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
    Vec3 Point(Vec3 p) const { return Vector(p) + origin; }
    Vec3 Point(Vec2 p) const { return x * p.x + y * p.y + origin; }
    /// An axis scaled to nothing is taken as unscaled, so that flat things can still be pointed at.
    Affine Inverse() const;

    friend Affine operator*(const Affine& a, const Affine& b) {
        return {a.Vector(b.x), a.Vector(b.y), a.Vector(b.z), a.Point(b.origin)};
    }
};

}  // namespace engine
