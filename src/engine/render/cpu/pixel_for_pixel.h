#pragma once

#include "engine/render/cpu/upright_quad.h"

namespace engine::cpu {

/// Composites within `clip` a quad whose picture lands on the target a texel to a pixel, as render textures of the
/// frame's size do: moved by whole texels or parts of one, its rows in either order, neither scaled nor turned, clamped
/// at its edges. It gives exactly the pixels that `Composite` has pixman give, in one straight pass: read pixel for
/// pixel in any tint but added light, or filtered and untinted. Where the texture's clear tiles are known, the pixels
/// that would read only those are left as they are, unread. Returns false, having drawn nothing, for any other quad.
bool CompositePixelForPixel(const UprightQuad& quad, const TextureImage& texture, Image& target, const PixelRect& clip);

}  // namespace engine::cpu
