/*
 * Builds a frame from position, angles and scale, and inverts such a frame. From turns the unit
 * axes two at a time through Turn, which takes its cosine and sine from CosSin, and scales them
 * last.
 */
#include "engine/base/math.h"

namespace engine {
namespace {

/// The cosine and sine of an angle. Quarter turns are exact, so that turned tiles meet without a seam.
Vec2 CosSin(float degrees) {
    const float quarters = degrees / 90;
    if (std::abs(quarters) < 1e6f && quarters == std::floor(quarters)) {
        constexpr float kCosines[] = {1, 0, -1, 0};
        // The bound above keeps this cast within int, and the mask wraps negative turns too: -90
        // degrees gives quarter 3, so cosine 0 and sine kCosines[2], which is -1.
        const int quarter = static_cast<int>(quarters) & 3;
        return {kCosines[quarter], kCosines[(quarter + 3) & 3]};
    }
    return {std::cos(degrees * kDegreesToRadians), std::sin(degrees * kDegreesToRadians)};
}

/// Turns two axes of a frame about the third.
void Turn(Vec3& first, Vec3& second, float degrees) {
    if (degrees == 0) return;
    const Vec2 turn = CosSin(degrees);
    const Vec3 turnedFirst = first * turn.x + second * turn.y;
    second = second * turn.x - first * turn.y;
    first = turnedFirst;
}

}  // namespace

Affine Affine::From(Vec3 position, Vec3 eulerAngles, Vec3 scale) {
    Affine frame;
    Turn(frame.z, frame.x, eulerAngles.y);
    Turn(frame.y, frame.z, eulerAngles.x);
    Turn(frame.x, frame.y, eulerAngles.z);
    return {frame.x * scale.x, frame.y * scale.y, frame.z * scale.z, position};
}

Affine Affine::Inverse() const {
    const Vec3 none{};
    const Vec3 a = x == none ? Vec3(1, 0, 0) : x;
    const Vec3 b = y == none ? Vec3(0, 1, 0) : y;
    const Vec3 c = z == none ? Vec3(0, 0, 1) : z;
    const float determinant = glm::dot(a, glm::cross(b, c));
    // Axes that lie in one plane cannot be inverted, so only the move is undone.
    if (determinant == 0) return {.origin = -origin};

    const Vec3 row0 = glm::cross(b, c) / determinant;
    const Vec3 row1 = glm::cross(c, a) / determinant;
    const Vec3 row2 = glm::cross(a, b) / determinant;
    // The rows are laid out as columns, since an Affine stores its axes.
    Affine inverse{{row0.x, row1.x, row2.x}, {row0.y, row1.y, row2.y}, {row0.z, row1.z, row2.z}, {}};
    inverse.origin = -inverse.Vector(origin);
    return inverse;
}

}  // namespace engine
