#pragma once

#include <emmintrin.h>

#include <array>
#include <optional>
#include <span>

#include "engine/render/cpu/texture.h"
#include "engine/render/damage.h"

namespace engine::cpu {

/// Two triangles that together make an upright rectangle of one picture, evenly tinted: the shape of most of what a
/// frame draws, which pixman composites in one call with its filters made for it.
struct UprightQuad {
    /// The pixels whose centres lie inside, as the two triangles would cover them.
    PixelRect pixels{};
    /// From a place on the target, in pixels from its bottom left, to the texel coordinates of the picture, from its
    /// bottom left: texels = origin + x * alongX + y * alongY.
    glm::dvec2 origin{};
    glm::dvec2 alongX{};
    glm::dvec2 alongY{};
    /// The premultiplied tint, the same at every corner, and whether it adds light.
    Vec4 tint{};
    bool additive = false;

    /// The quad that the six corners make, or none when they make something else. `size` is the texture's.
    static std::optional<UprightQuad> Of(const FrameVertex* corners, const PixelRect& viewport, glm::ivec2 size);
};

/// The grid mask over a quad, as the sprite shader reads it: an image of the target's size read pixel for pixel from
/// `origin`, or a single pixel that covers everything, and the share of a picture that each alpha of it lets through,
/// out of 256.
struct QuadMask {
    const Image* image = nullptr;
    glm::ivec2 origin{0, 0};
    const std::array<std::uint32_t, 256>* shares = nullptr;
};

/// What adjust_color does to each filtered texel before it is tinted, laid out as `wide::Adjustment` makes it: each
/// colour channel multiplied and offset in proportion to alpha, in 256ths, within sixteen bits.
struct QuadAdjustment {
    __m128i lanes;
};

/// How many pixels at a time `Blend` works on: eight where the processor has AVX2 (sixteen where it has AVX-512 too,
/// with its byte permute, and `LimitWideRegisters` allows its registers), else four; the loop for turned pictures
/// works on two, four or eight. All give the same pixels.
enum class BlendLanes { Four, Eight };

/// Has `Blend` and the loop for turned pictures work on at most `lanes` from now on, as far as the processor allows,
/// so that the two can be compared; returns what they worked on before.
BlendLanes LimitBlendLanes(BlendLanes lanes);
/// What they work on now.
BlendLanes BlendLanesInUse();

/// Blends the quad within `clip` as the sprite shader draws it, filtered, tinted, masked where `mask` has an image and
/// blended in whole numbers as the renderer's own loop does a turned picture, several pixels at a time, when the
/// picture lies upright on it and is filtered; returns false, having drawn nothing, when it does not. With
/// `adjustment`, each texel's channels are adjusted before the tint, as adjust_color does.
bool Blend(const UprightQuad& quad, const TextureImage& texture, Image& target, const PixelRect& clip,
           const QuadMask& mask = {}, const QuadAdjustment* adjustment = nullptr);
/// The same within each of `clips`, which do not overlap, in one pass: each column's taps found once, and each row of
/// the picture filtered once for all the clips that read it. Every pixel is the one that a call for its clip draws.
bool Blend(const UprightQuad& quad, const TextureImage& texture, Image& target, std::span<const PixelRect> clips,
           const QuadMask& mask = {}, const QuadAdjustment* adjustment = nullptr);

/// Composites the quad within `clip`, as the sprite shader draws it: by `Blend` where it can, but through pixman when
/// it is untinted and `Blend` works on four lanes; returns false, having drawn nothing, when neither can place the
/// picture.
bool Composite(const UprightQuad& quad, const TextureImage& texture, Image& target, const PixelRect& clip);
/// The same within each of `clips`, which do not overlap, set up once where `Blend` draws it.
bool Composite(const UprightQuad& quad, const TextureImage& texture, Image& target, std::span<const PixelRect> clips);

/// Composites the quad within `clip` through pixman, whatever its tint; returns false, having drawn nothing, for light
/// that adds, which pixman cannot blend, or where the picture lies too far out for pixman's sums.
bool CompositeByPixman(const UprightQuad& quad, const TextureImage& texture, Image& target, const PixelRect& clip);

}  // namespace engine::cpu
