#pragma once

#include <span>
#include <string_view>

#include "engine/render/cpu/raster.h"
#include "engine/render/cpu/texture.h"
#include "engine/render/frame_building.h"

namespace engine::cpu {

/// What a batch's shader reads besides its vertices: the values of its uniforms and the textures that it samples, in
/// the order of its face, with the textures as the device names them.
struct ShadingInputs {
    const ShaderFace* face = nullptr;
    std::span<const Vec4> values;
    std::span<const BatchLook::Sampled> textures;

    /// A uniform's value by its name; zero for one that the face lacks.
    Vec4 Vector(std::string_view name) const;
    float Float(std::string_view name) const { return Vector(name).x; }
    /// A sampler's texture by its name; none for one that the face lacks.
    const TextureImage* Sampler(std::string_view name) const;
};

/// A batch of triangles to draw on a target, within a rectangle of it.
struct TriangleJob {
    Image* target = nullptr;
    PixelRect viewport{};
    /// The scissor of the batch and the part of the target being drawn, together; with `clips`, the box about them.
    PixelRect clip{};
    /// For a counterpart that draws many parts at once: the parts of the target to draw, within the scissor, apart from
    /// one another. Empty where `clip` is the one part.
    std::span<const PixelRect> clips{};
    std::span<const FrameVertex> vertices;
    /// For each triangle, the pixels that it may reach, as the frame's record has them: one that does not reach the
    /// clip is passed over.
    std::span<const PixelRect> reach;
    ShadingInputs inputs;
    /// Whether the shader was asked for with the grid mask.
    bool masked = false;

    /// Whether the triangle from vertex `first` may reach `part`, as `reach` has it; any triangle may where it has
    /// none.
    bool MayReach(size_t first, const PixelRect& part) const {
        return first / 3 >= reach.size() || reach[first / 3].Overlaps(part);
    }
};

/// The CPU's counterpart of a shader of content/shaders: its face for the frame, unmasked and masked, and how it draws
/// a batch.
struct Counterpart {
    std::string_view name;
    ShaderFace faces[2];
    void (*draw)(const TriangleJob& job) = nullptr;
    /// The same batch with every pixel shaded on its own, as the shader is written: the pixels that `draw` gives.
    void (*stepwise)(const TriangleJob& job) = nullptr;
    /// Whether `draw` takes a job's `clips` in one call, each drawn as a call for it alone would draw it; otherwise it
    /// is called for each.
    bool manyClips = false;

    const ShaderFace& Face(bool masked) const { return faces[masked ? 1 : 0]; }
};

/// The counterpart of the shader of that name, or null when content/shaders has none of that name.
const Counterpart* CounterpartOf(std::string_view shader);
/// Every counterpart, one for each shader that the game draws with.
std::span<const Counterpart> Counterparts();

}  // namespace engine::cpu
