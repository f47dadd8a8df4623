#include "engine/render/cpu/upright_quad.h"

#include <pixman.h>

namespace engine::cpu {
namespace {

/// As the rasteriser snaps corners.
constexpr double kSnapSteps = 256;
/// Texel coordinates that two corners may differ by and still lie on one affine mapping.
constexpr double kTexelTolerance = 1e-3;
/// Beyond this pixman's sixteen-bit whole part overflows.
constexpr double kLargestEntry = 30000;

glm::dvec2 PlaceOf(const FrameVertex& corner, const PixelRect& viewport) {
    return glm::dvec2(viewport.low) + glm::dvec2(corner.positionAndUv.x, corner.positionAndUv.y) *
                                          glm::dvec2(viewport.high - viewport.low);
}

glm::dvec2 TexelsOf(const FrameVertex& corner, glm::ivec2 size) {
    const glm::dvec2 uv(corner.positionAndUv.z, corner.positionAndUv.w);
    const glm::dvec2 low(corner.region.x, corner.region.y);
    const glm::dvec2 high(corner.region.z, corner.region.w);
    return (low + (high - low) * uv) * glm::dvec2(size);
}

/// The first pixel whose centre lies at or beyond the snapped edge.
int FirstCentreFrom(double edge) {
    const auto snapped = static_cast<std::int64_t>(std::llround(edge * kSnapSteps));
    const std::int64_t above = snapped - static_cast<std::int64_t>(kSnapSteps) / 2;
    // ceil(above / 256)
    return static_cast<int>(above >= 0 ? (above + 255) / 256 : -((-above) / 256));
}

}  // namespace

std::optional<UprightQuad> UprightQuad::Of(const FrameVertex* corners, const PixelRect& viewport, glm::ivec2 size) {
    glm::dvec2 places[6];
    for (int k = 0; k < 6; k++) {
        places[k] = PlaceOf(corners[k], viewport);
        if (!std::isfinite(places[k].x) || !std::isfinite(places[k].y)) return std::nullopt;
        if (corners[k].color != corners[0].color || corners[k].flags != corners[0].flags ||
            corners[k].region != corners[0].region) {
            return std::nullopt;
        }
    }
    glm::dvec2 low = places[0];
    glm::dvec2 high = places[0];
    for (const glm::dvec2& place : places) {
        low = glm::min(low, place);
        high = glm::max(high, place);
    }
    // Every corner on a corner of the box, and the two triangles covering different halves of it.
    int cornersSeen = 0;
    for (int k = 0; k < 6; k++) {
        const bool onX = places[k].x == low.x || places[k].x == high.x;
        const bool onY = places[k].y == low.y || places[k].y == high.y;
        if (!onX || !onY) return std::nullopt;
        cornersSeen |= 1 << ((places[k].x == high.x ? 1 : 0) + (places[k].y == high.y ? 2 : 0));
    }
    if (cornersSeen != 0b1111 || !(high.x > low.x) || !(high.y > low.y)) return std::nullopt;
    const auto area = [&](int first) {
        const glm::dvec2 a = places[first + 1] - places[first];
        const glm::dvec2 b = places[first + 2] - places[first];
        return std::abs(a.x * b.y - a.y * b.x) / 2;
    };
    const double box = (high.x - low.x) * (high.y - low.y);
    if (std::abs(area(0) + area(3) - box) > 1e-6 * box) return std::nullopt;

    // The texels as an affine function of the place, from the first triangle, which the second must follow.
    const glm::dvec2 e1 = places[1] - places[0];
    const glm::dvec2 e2 = places[2] - places[0];
    const double determinant = e1.x * e2.y - e2.x * e1.y;
    if (!(std::abs(determinant) > 1e-12)) return std::nullopt;
    const glm::dvec2 t0 = TexelsOf(corners[0], size);
    const glm::dvec2 f1 = TexelsOf(corners[1], size) - t0;
    const glm::dvec2 f2 = TexelsOf(corners[2], size) - t0;
    UprightQuad quad;
    quad.alongX = (f1 * e2.y - f2 * e1.y) / determinant;
    quad.alongY = (f2 * e1.x - f1 * e2.x) / determinant;
    quad.origin = t0 - quad.alongX * places[0].x - quad.alongY * places[0].y;
    for (int k = 3; k < 6; k++) {
        const glm::dvec2 expected = quad.origin + quad.alongX * places[k].x + quad.alongY * places[k].y;
        if (glm::length(expected - TexelsOf(corners[k], size)) > kTexelTolerance) return std::nullopt;
    }
    quad.pixels = {{FirstCentreFrom(low.x), FirstCentreFrom(low.y)}, {FirstCentreFrom(high.x), FirstCentreFrom(high.y)}};
    quad.tint = corners[0].color;
    quad.additive = corners[2].flags.x > 0.5f;
    return quad;
}

bool Composite(const UprightQuad& quad, const TextureImage& texture, Image& target, const PixelRect& clip) {
    const Vec4 tint = glm::clamp(quad.tint, 0.f, 1.f);
    // Light that adds leaves the target's alpha as it was, where pixman's addition would add to it.
    if (tint.r != tint.a || tint.g != tint.a || tint.b != tint.a || !texture.image || quad.additive) return false;
    const PixelRect drawn = quad.pixels.Within(clip).Within(target.Whole());
    if (drawn.IsEmpty()) return true;

    // pixman counts rows from the top, of the target and of the picture alike, and samples at pixel centres.
    const double targetHeight = target.Size().y;
    const double pictureHeight = texture.image.Size().y;
    const glm::dvec3 rowX(quad.alongX.x, -quad.alongY.x, quad.alongY.x * targetHeight + quad.origin.x);
    const glm::dvec3 rowY(-quad.alongX.y, quad.alongY.y,
                          pictureHeight - quad.origin.y - quad.alongY.y * targetHeight);
    for (const double entry : {rowX.x, rowX.y, rowX.z, rowY.x, rowY.y, rowY.z}) {
        if (!(std::abs(entry) < kLargestEntry)) return false;
    }
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    for (int column = 0; column < 3; column++) {
        transform.matrix[0][column] = pixman_double_to_fixed(rowX[column]);
        transform.matrix[1][column] = pixman_double_to_fixed(rowY[column]);
    }
    pixman_image_t* source = texture.image.Pixman();
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source,
                            texture.filter == TextureImage::Filter::Linear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    pixman_image_set_repeat(source, texture.repeats ? PIXMAN_REPEAT_NORMAL : PIXMAN_REPEAT_PAD);

    const auto alpha = static_cast<std::uint16_t>(std::lround(tint.a * 65535.f));
    pixman_image_t* mask = nullptr;
    if (alpha < 65535) {
        const pixman_color_t shade{0, 0, 0, alpha};
        mask = pixman_image_create_solid_fill(&shade);
    }
    const int top = target.Size().y - drawn.high.y;
    const glm::ivec2 extent = drawn.high - drawn.low;
    pixman_image_composite32(PIXMAN_OP_OVER, source, mask, target.Pixman(), drawn.low.x,
                             top, 0, 0, drawn.low.x, top, extent.x, extent.y);
    if (mask) pixman_image_unref(mask);
    pixman_image_set_transform(source, nullptr);
    return true;
}

}  // namespace engine::cpu
