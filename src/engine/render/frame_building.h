#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/damage.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"

namespace engine {

/// Where a renderer keeps a picture: its name for the texture, and the left, bottom, right and top of the picture
/// within it.
struct PictureRegion {
    std::uintptr_t texture = 0;
    Vec4 rect{0, 0, 1, 1};
    /// Left, bottom, right and top of the part of the picture, from (0, 0) to (1, 1), outside which sampling it gives
    /// clear pixels only: see `InkOf`.
    Vec4 ink{0, 0, 1, 1};
    /// Left, bottom, right and top of a part of the picture within which sampling it gives opaque pixels only: see
    /// `OpaqueOf`. Left beyond right where none is known.
    Vec4 opaque{1, 1, 0, 0};
    /// The renderer's own name for the picture, for `FrameTextures::FoundAgain`; 0 where it has none.
    std::uintptr_t picture = 0;
};

/// What a shader's uniform holds. Numbers and vectors travel as four floats all the same.
enum class UniformKind { Float, Vec2, Vec3, Vec4, Sampler };

/// A shader as the frame sees it: the renderer's name for it and the uniforms that it reads, in the order in which the
/// renderer takes their values.
struct ShaderFace {
    struct Uniform {
        std::string name;
        UniformKind kind = UniformKind::Float;
        /// Where the renderer finds it, if it has such a thing.
        int location = -1;
    };

    std::uintptr_t id = 0;
    std::vector<Uniform> uniforms;
};

/// Triangles of one command that follow one another and share a texture, and so can be drawn together.
struct Batch {
    const DrawList::Command* command = nullptr;
    std::uintptr_t texture = 0;
    int first = 0;
    int count = 0;
    DrawList::Clip clip = DrawList::kWholeTarget;
    bool masked = false;  ///< Whether any of its vertices is; without a graphics card the mask is dear.
    const ShaderFace* shader = nullptr;
};

/// What laying a frame out asks of the renderer that will draw it: where its pictures lie, its textures and its
/// shaders.
class FrameTextures {
public:
    /// `density` is the number of pixels that a logical pixel of the sprite is about to cover, along each of its axes.
    /// While deferring, a picture that is not there yet is only noted, and found as the white spot.
    virtual PictureRegion Find(Sprite sprite, Vec2 density) = 0;
    virtual PictureRegion White() const = 0;
    /// The region of a picture that `Find` gave the frame before, by its `PictureRegion::picture`, for the same sprite
    /// at the same density in the same generation, where `Find` would find it again; noted as drawn by this frame.
    /// Nothing where the renderer would rather be asked with `Find`.
    virtual std::optional<PictureRegion> FoundAgain(std::uintptr_t picture) {
        (void)picture;
        return std::nullopt;
    }
    /// Notes as drawn by this frame, all at once, the pictures that `FoundAgain` would give again by these names (0 for
    /// none), for triangles that the frame takes over whole from the frame before. Returns whether it did: a renderer
    /// that would rather be asked for each picture is, unless there is none.
    virtual bool NoteFoundAgain(std::span<const std::uintptr_t> pictures) {
        return std::ranges::none_of(pictures, [](std::uintptr_t picture) { return picture != 0; });
    }
    /// Whether pictures that no frame has asked for in a while are let go of: then a picture that covers no pixel
    /// need not be asked for.
    virtual bool Forgets() const = 0;
    /// Makes `Find` note the pictures that it lacks, so that a frame can learn all it needs before any is rasterised.
    virtual void Defer() = 0;
    /// Rasterises what was noted since `Defer` and stops deferring. Returns whether there was anything, and so
    /// whether what was found meanwhile must be found again.
    virtual bool RasteriseDeferred() = 0;
    /// Changes whenever pictures move or are let go of, or shaders are: frames of different generations are not
    /// compared, since the renderer may give their names to others.
    virtual int Generation() const = 0;
    /// A texture that a material samples, rasterised or drawn first if it must be.
    virtual std::uintptr_t Resolve(const Texture& texture) = 0;
    virtual const ShaderFace& ShaderOf(const std::string& shader, bool masked) = 0;

protected:
    ~FrameTextures() = default;
};

/// What a frame that is about to be drawn is made of.
struct FrameLayout {
    /// The target's pixels that the frame fills, and the time that the shaders see.
    PixelRect viewport{};
    float seconds = 0;
    /// Whether the materials' global textures are seen: not while drawing into a render texture.
    bool withGlobals = true;
};

/// Lays the list out for the renderer as batches, and records it, with every vertex as its shader sees it and each
/// batch's look, in `record`, whose memory it keeps. Rasterises the pictures that are new to the frame, and draws the
/// render textures that it shows, first.
std::vector<Batch> LayOutFrame(const DrawList& list, FrameTextures& renderer, const FrameLayout& layout,
                               FrameRecord& record);
/// The same into `batches`, whose memory it keeps, as a renderer that lays out a frame in every frame may.
void LayOutFrame(const DrawList& list, FrameTextures& renderer, const FrameLayout& layout, FrameRecord& record,
                 std::vector<Batch>& batches);

/// A material's texture by the name that its shader gives it, or else the global one of that name.
Texture SampledTexture(const Material& material, const std::string& sampler, bool withGlobals);

/// What drawing a frame did.
struct Drawn {
    /// The draw calls that the list takes when drawn whole, without those that filled render textures.
    int calls = 0;
    /// Whether any pixel may have changed.
    bool changed = false;
    /// Where they may have changed, when that is less than the whole viewport.
    std::vector<PixelRect> rects{};
};

/// Draws a frame laid out into `record` in `calls` draw calls, through `draw(frame, damage)`: all of it where no
/// history is kept, else what differs from the history's last frame, which `record` becomes.
template <class DrawFunction>
Drawn DrawAgainstHistory(FrameRecord& record, int calls, FrameHistory* history, FrameHistory::Passes passes,
                         DrawFunction&& draw) {
    if (!history) {
        draw(record, Damage{.everything = true});
        return {calls, true};
    }
    const Damage damage = history->Compare(std::move(record), passes);
    if (damage.IsNone()) return {calls, false};
    draw(history->Last(), damage);
    return {calls, true, damage.everything ? std::vector<PixelRect>{} : damage.rects};
}

}  // namespace engine
