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
int FirstCentreFrom(std::int64_t snapped) {
    const std::int64_t above = snapped - static_cast<std::int64_t>(kSnapSteps) / 2;
    // ceil(above / 256)
    return static_cast<int>(above >= 0 ? (above + 255) / 256 : -((-above) / 256));
}

}  // namespace

std::optional<UprightQuad> UprightQuad::Of(const FrameVertex* corners, const PixelRect& viewport, glm::ivec2 size) {
    // The rasteriser snaps corners to a 256th of a pixel, so a quad that is upright once snapped covers what an
    // upright one would.
    glm::dvec2 places[6];
    glm::i64vec2 snapped[6];
    for (int k = 0; k < 6; k++) {
        places[k] = PlaceOf(corners[k], viewport);
        if (!std::isfinite(places[k].x) || !std::isfinite(places[k].y)) return std::nullopt;
        if (std::abs(places[k].x) > kLargestEntry || std::abs(places[k].y) > kLargestEntry) return std::nullopt;
        snapped[k] = glm::i64vec2(std::llround(places[k].x * kSnapSteps), std::llround(places[k].y * kSnapSteps));
        if (corners[k].color != corners[0].color || corners[k].flags != corners[0].flags ||
            corners[k].region != corners[0].region) {
            return std::nullopt;
        }
    }
    glm::i64vec2 low = snapped[0];
    glm::i64vec2 high = snapped[0];
    for (const glm::i64vec2& place : snapped) {
        low = glm::min(low, place);
        high = glm::max(high, place);
    }
    // Every corner on a corner of the box, and the two triangles covering different halves of it.
    int cornersSeen = 0;
    for (int k = 0; k < 6; k++) {
        const bool onX = snapped[k].x == low.x || snapped[k].x == high.x;
        const bool onY = snapped[k].y == low.y || snapped[k].y == high.y;
        if (!onX || !onY) return std::nullopt;
        cornersSeen |= 1 << ((snapped[k].x == high.x ? 1 : 0) + (snapped[k].y == high.y ? 2 : 0));
    }
    if (cornersSeen != 0b1111 || high.x <= low.x || high.y <= low.y) return std::nullopt;
    const auto twiceArea = [&](int first) {
        const glm::i64vec2 a = snapped[first + 1] - snapped[first];
        const glm::i64vec2 b = snapped[first + 2] - snapped[first];
        return std::abs(a.x * b.y - a.y * b.x);
    };
    if (twiceArea(0) + twiceArea(3) != 2 * (high.x - low.x) * (high.y - low.y)) return std::nullopt;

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
    if (!texture.image || quad.additive) return false;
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
    const PixmanImage picture(texture.image);
    const PixmanImage onto(target);
    pixman_image_t* source = picture.get();
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source,
                            texture.filter == TextureImage::Filter::Linear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    pixman_image_set_repeat(source, texture.repeats ? PIXMAN_REPEAT_NORMAL : PIXMAN_REPEAT_PAD);

    const int top = target.Size().y - drawn.high.y;
    const glm::ivec2 extent = drawn.high - drawn.low;
    const auto composite = [&](pixman_op_t op, pixman_image_t* mask) {
        pixman_image_composite32(op, source, mask, onto.get(), drawn.low.x, top, 0, 0, drawn.low.x, top, extent.x,
                                 extent.y);
        if (mask) pixman_image_unref(mask);
    };
    const auto sixteenBits = [](float value) { return static_cast<std::uint16_t>(std::lround(value * 65535.f)); };
    const auto solid = [](pixman_color_t colour) { return pixman_image_create_solid_fill(&colour); };
    if (tint.r == tint.a && tint.g == tint.a && tint.b == tint.a) {
        // A shade of grey tints as pixman masks: the picture times the tint's alpha, over.
        composite(PIXMAN_OP_OVER, tint.a < 1 ? solid({0, 0, 0, sixteenBits(tint.a)}) : nullptr);
    } else {
        // A coloured tint in two steps: what lies beneath fades as the tinted picture's alpha covers it, then the
        // picture adds itself, each channel times the tint's.
        composite(PIXMAN_OP_OUT_REVERSE, solid({0, 0, 0, sixteenBits(tint.a)}));
        pixman_image_t* colour = solid({sixteenBits(tint.r), sixteenBits(tint.g), sixteenBits(tint.b), sixteenBits(tint.a)});
        pixman_image_set_component_alpha(colour, 1);
        composite(PIXMAN_OP_ADD, colour);
    }
    return true;
}

}  // namespace engine::cpu
