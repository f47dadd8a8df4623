#pragma once

#include <optional>
#include <vector>

#include "engine/render/cpu/image.h"

namespace engine::cpu {

/// What a shader samples, as GL samples its textures: between texel centres, and clamped to its edges unless it
/// repeats.
struct TextureImage {
    /// Pictures are filtered; a render texture is read pixel for pixel, as a GL target is.
    enum class Filter { Linear, Nearest };

    Image image;
    bool repeats = false;
    Filter filter = Filter::Linear;
    /// Where it is known: rectangles of texels outside which every texel is clear, as a render texture is beyond what
    /// was drawn on it.
    std::optional<std::vector<PixelRect>> ink{};

    /// Premultiplied, from 0 to 1, at a place from (0, 0) at the bottom left to (1, 1).
    Vec4 Sample(Vec2 uv) const;
    /// The same, alpha alone.
    float SampleAlpha(Vec2 uv) const;
};

}  // namespace engine::cpu
