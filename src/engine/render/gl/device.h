#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/gl/atlas.h"
#include "engine/render/damage.h"
#include "engine/render/material.h"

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

    /// What the lower layers of a frame put in the parts of the viewport where it changes. A frame drawn in part starts
    /// each of its rectangles from these pixels, instead of shading again every layer beneath what changed.
    struct Underlay {
        /// In the window's own format. Its pixels reach the frame through `PixelCopy`.
        explicit Underlay(glm::ivec2 size) : target(Image::WindowLike(size)) {}

        /// A part of the viewport, and what the underlay holds there: the triangles that reach into it, up to where
        /// something there began to change.
        struct Area {
            PixelRect rect{};
            /// Those triangles of `frame`, in order.
            std::vector<size_t> triangles{};
        };

        Target target;
        /// The frame that it was drawn from, cut to the triangles that it holds.
        FrameRecord frame;
        /// They do not overlap.
        std::vector<Area> areas;
        const FrameHistory* history = nullptr;
    };
    /// Where the triangles of a frame, and of each of its batches, can put pixels.
    struct Reach {
        std::vector<PixelRect> ofTriangle;
        std::vector<PixelRect> ofBatch;
    };
    /// A part of a damaged rectangle, and the first of the frame's triangles to draw there over the underlay; with
    /// none, the part is cleared and drawn from the first.
    struct Piece {
        PixelRect rect;
        std::optional<size_t> from;
    };
    /// Where some frames drawn in part changed, and how deep: for each tile of the viewport, the first place in a
    /// frame's order where a triangle that reaches into it changed.
    struct Unrest {
        static constexpr int kTile = 8;

        void Reset(glm::ivec2 viewportHigh);
        void Add(const Damage& damage);
        /// Adds what changed in other frames on the same viewport.
        void Add(const Unrest& other);
        /// The parts of the viewport that changed, with a tile about them, apart, each with the first place where
        /// it did.
        std::vector<std::pair<PixelRect, size_t>> Areas(const PixelRect& viewport) const;

        glm::ivec2 tiles{0, 0};
        std::vector<std::uint32_t> firstChange;
        std::vector<PixelRect> rects;
        int frames = 0;
    };

    Drawn Draw(const DrawList& list, GLuint framebuffer, Viewport viewport, bool withGlobals, FrameHistory* history);
    static void Apply(const BatchLook& look, const ShaderFace& program);
    void DrawBatches(const std::vector<Batch>& batches, const FrameRecord& frame, const Damage& damage,
                     GLuint framebuffer, const FrameHistory* history = nullptr);
    /// Where each area of the underlay still holds for the frame, the first of the frame's triangles that it lacks;
    /// areas that no longer hold are let go. Draws the underlay again first when where the last frames changed makes
    /// that worth it.
    std::vector<std::pair<PixelRect, size_t>> PrepareUnderlay(const std::vector<Batch>& batches, const Reach& reach,
                                                             const FrameRecord& frame, const Damage& damage,
                                                             const FrameHistory* history);
    /// Draws the areas into the underlay, each up to its depth, as the whole frame would be drawn there.
    void DrawUnderlay(const std::vector<Batch>& batches, const Reach& reach, const FrameRecord& frame,
                      const std::vector<std::pair<PixelRect, size_t>>& areas, const FrameHistory* history);
    /// Draws the triangles from `from` up to `to` into the bound framebuffer as the whole frame would, scissored to
    /// `rect`.
    void DrawWithin(const std::vector<Batch>& batches, const FrameRecord& frame, const Reach& reach,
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
    std::unique_ptr<Underlay> underlay;
    /// Starts a rectangle from the underlay's pixels.
    PixelCopy pixelCopy;
    /// The underlay is thought over again at most this often, from where the frames drawn in part since changed:
    /// while a cascade changes the lower layers in every frame, drawing it would cost more than it saves, and what
    /// moves but holds still for a frame now and then would be lost from it again at once.
    static constexpr int kFramesBetweenUnderlays = 30;
    /// Since the underlay was last thought over, and over the frames before that: what moves in a slow round is
    /// seen in more of the places that it reaches. The first frame drawn in part may draw it at once.
    Unrest unrest;
    Unrest unrestBefore;
    bool underlayDue = true;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    size_t vertexBufferBytes = 0;
    glm::ivec2 frameSize{0, 0};
    float frameSeconds = 0;
};

}  // namespace engine::gl
