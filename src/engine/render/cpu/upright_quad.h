#pragma once

#include <optional>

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

/// Blends the quad within `clip` as the sprite shader draws it, filtered, tinted and blended in whole numbers as the
/// renderer's own loop does a turned picture, a pair of pixels at a time, when the picture lies upright on it and is
/// filtered; returns false, having drawn nothing, when it does not.
bool Blend(const UprightQuad& quad, const TextureImage& texture, Image& target, const PixelRect& clip);

/// Composites the quad within `clip`, as the sprite shader draws it, when pixman can place the picture; returns false,
/// having drawn nothing, when it cannot.
bool Composite(const UprightQuad& quad, const TextureImage& texture, Image& target, const PixelRect& clip);

}  // namespace engine::cpu
