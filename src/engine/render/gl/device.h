#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/gl/atlas.h"
#include "engine/render/damage.h"
#include "engine/render/material.h"
#include "engine/render/underlay.h"

namespace engine::gl {

/// The part of a framebuffer that a frame fills.
struct Viewport {
    glm::ivec2 corner{0, 0};
    glm::ivec2 size{1, 1};
};

/// Draws lists in as few calls as their textures, shaders and clips allow. Needs a current context all its life.
class Device final : private FrameTextures {
public:
    Device();
    ~Device();

    /// Clears the framebuffer and draws the list. With a `history` the framebuffer keeps its pixels from frame to
    /// frame, and only what changed since the last frame is drawn again.
    Drawn DrawFrame(const DrawList& list, GLuint framebuffer, Viewport viewport, float seconds,
                    FrameHistory* history = nullptr);
    /// For a device that lasts while levels come and go: see `Atlas::ForgetUnused`.
    void ForgetUnusedPictures() { atlas.ForgetUnused(); }
    /// The pixels of every texture that its atlas holds.
    long PicturePixels() const { return atlas.TexturePixels(); }
    /// The shaders that it holds compiled, each with and without the mask where it has drawn so.
    size_t ProgramsHeld() const { return programs.size(); }

private:
    struct Rendered {
        Rendered(std::weak_ptr<const DrawList> source, glm::ivec2 size) : source(std::move(source)), target(size) {}

        std::weak_ptr<const DrawList> source;
        Target target;
    };

    Drawn Draw(const DrawList& list, GLuint framebuffer, Viewport viewport, bool withGlobals, FrameHistory* history);
    static void Apply(const BatchLook& look, const ShaderFace& program);
    void DrawBatches(const std::vector<Batch>& batches, const FrameRecord& frame, const Damage& damage,
                     GLuint framebuffer, const FrameHistory* history = nullptr);
    /// Draws the areas into the underlay's texture, each up to its `from`, as the whole frame would be drawn there.
    void DrawUnderlay(const std::vector<Batch>& batches, const FrameReach& reach, const FrameRecord& frame,
                      const std::vector<UnderlayArea>& areas);
    /// Draws the triangles from `from` up to `to` into the bound framebuffer as the whole frame would, scissored to
    /// `rect`.
    void DrawWithin(const std::vector<Batch>& batches, const FrameRecord& frame, const FrameReach& reach,
                    const PixelRect& rect, size_t from, size_t to);
    // What laying a frame out asks of the device.
    PictureRegion Find(Sprite sprite, Vec2 density) override;
    PictureRegion White() const override;
    bool Forgets() const override { return atlas.Forgets(); }
    void Defer() override { atlas.Defer(); }
    bool RasteriseDeferred() override { return atlas.RasteriseDeferred(); }
    int Generation() const override { return atlas.Generation() + programsLetGo; }
    std::uintptr_t Resolve(const Texture& texture) override { return ResolveTexture(texture); }
    const ShaderFace& ShaderOf(const std::string& shader, bool masked) override;

    /// A device that forgets pictures lets go as well of the programs that have not drawn for as long, as those of a
    /// level that was closed: the software renderer holds each one compiled for every way that it has drawn. Returns
    /// whether it let go of any.
    bool LetGoOfUnusedPrograms();
    /// Rasterises the texture first if it must, which disturbs the bound framebuffer and textures.
    GLuint ResolveTexture(const Texture& texture);

    Atlas atlas;
    Image white{Bitmap{1, 1, {255, 255, 255, 255}}, GL_REPEAT};
    Image transparent{Bitmap{1, 1, {0, 0, 0, 0}}, GL_REPEAT};
    struct KeptProgram {
        std::shared_ptr<Program> program;
        /// The last frame that it drew in.
        long used = 0;
    };
    std::map<std::pair<std::string, bool>, KeptProgram> programs;
    /// Frames drawn, and the times that programs were let go of.
    long frames = 0;
    int programsLetGo = 0;
    std::map<const DrawList*, Rendered> rendered;
    /// What the lower layers of a frame put where it keeps changing, and its pixels, in the window's own format,
    /// which reach the frame through `pixelCopy`.
    Underlay underlay;
    std::unique_ptr<Target> underlayTarget;
    /// Starts a rectangle from the underlay's pixels.
    PixelCopy pixelCopy;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    size_t vertexBufferBytes = 0;
    glm::ivec2 frameSize{0, 0};
    float frameSeconds = 0;
};

}  // namespace engine::gl
