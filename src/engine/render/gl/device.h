#pragma once

#include <array>

#include "engine/render/draw_list.h"
#include "engine/render/gl/atlas.h"
#include "engine/render/gl/damage.h"
#include "engine/render/material.h"

namespace engine::gl {

/// The part of a framebuffer that a frame fills.
struct Viewport {
    glm::ivec2 corner{0, 0};
    glm::ivec2 size{1, 1};
};

/// Draws lists in as few calls as their textures, shaders and clips allow. Needs a current context all its life.
class Device {
public:
    Device();
    ~Device();

    struct Drawn {
        /// The draw calls that the list takes when drawn whole, without those that filled render textures.
        int calls = 0;
        /// Whether any pixel may have changed.
        bool changed = false;
        /// Where they may have changed, when that is less than the whole framebuffer.
        std::vector<PixelRect> rects{};
    };

    /// Clears the framebuffer and draws the list. With a `history` the framebuffer keeps its pixels from frame to
    /// frame, and only what changed since the last frame is drawn again.
    Drawn DrawFrame(const DrawList& list, GLuint framebuffer, Viewport viewport, float seconds,
                    FrameHistory* history = nullptr);
    /// For a device that lasts while levels come and go: see `Atlas::ForgetUnused`.
    void ForgetUnusedPictures() { atlas.ForgetUnused(); }
    /// The pixels of every texture that its atlas holds.
    long PicturePixels() const { return atlas.TexturePixels(); }

private:
    struct Batch {
        const DrawList::Command* command;
        GLuint texture;
        int first;
        int count;
        DrawList::Clip clip;
        bool masked = false;  ///< Whether any of its vertices is; without a graphics card the mask is dear.
        const Program* program = nullptr;
    };
    struct Rendered {
        Rendered(std::weak_ptr<const DrawList> source, glm::ivec2 size) : source(std::move(source)), target(size) {}

        std::weak_ptr<const DrawList> source;
        Target target;
    };

    /// What the first triangles of a frame put on the whole viewport. A frame drawn in part starts each of its
    /// rectangles from these pixels, instead of shading again every layer beneath what changed.
    struct Underlay {
        /// In the window's own format, so that copying from it to the window is a plain copy of memory.
        explicit Underlay(glm::ivec2 size) : target(Image::WindowLike(size)) {}

        Target target;
        /// The frame that it was drawn from, cut to the triangles that it holds.
        FrameRecord frame;
        size_t triangles = 0;
        const FrameHistory* history = nullptr;
        /// The number of the last frame of `history` that it was found to hold for.
        long checkedFrame = -1;
    };

    Drawn Draw(const DrawList& list, GLuint framebuffer, Viewport viewport, bool withGlobals, FrameHistory* history);
    void AppendBatches(const DrawList& list, const DrawList::Command& command, std::vector<GpuVertex>& vertices,
                       std::vector<Batch>& batches);
    /// What the batch's pixels depend on besides its vertices. Keeps the render textures that it samples in `sources`.
    BatchLook LookOf(const Batch& batch, const PixelRect& viewport, bool withGlobals,
                     std::vector<std::shared_ptr<const void>>& sources);
    static void Apply(const BatchLook& look, const Program& program);
    void DrawBatches(const std::vector<Batch>& batches, const FrameRecord& frame, const Damage& damage,
                     GLuint framebuffer, size_t steady = 0, const FrameHistory* history = nullptr);
    /// How many of the frame's first triangles the underlay holds, drawing it again first when the triangles that
    /// have stayed the same over the last frames make that worth it; `steady` of them are the same as in the frame
    /// before. Leaves the underlay's framebuffer bound for drawing.
    size_t PrepareUnderlay(const std::vector<Batch>& batches, const FrameRecord& frame, size_t steady,
                           const FrameHistory* history);
    const Program& ProgramOf(const Batch& batch);
    /// Rasterises the texture first if it must, which disturbs the bound framebuffer and textures.
    GLuint Resolve(const Texture& texture);
    static Texture Sampled(const Material& material, const std::string& sampler, bool withGlobals);

    Atlas atlas;
    Image white{Bitmap{1, 1, {255, 255, 255, 255}}, GL_REPEAT};
    Image transparent{Bitmap{1, 1, {0, 0, 0, 0}}, GL_REPEAT};
    std::map<std::pair<std::string, bool>, std::shared_ptr<Program>> programs;
    std::map<const DrawList*, Rendered> rendered;
    std::unique_ptr<Underlay> underlay;
    /// The underlay is drawn again at most this often: while a cascade changes the lower layers in every frame,
    /// drawing it would cost more than it saves.
    static constexpr int kFramesBetweenUnderlays = 30;
    /// Frames drawn in part since the underlay was last drawn; the first such frame may draw it at once.
    int framesSinceUnderlay = std::numeric_limits<int>::max() / 2;
    /// How many of the first triangles stayed the same in each of the last frames drawn in part, the latest at
    /// `recentSteadyCount - 1` (modulo their number).
    std::array<size_t, kFramesBetweenUnderlays> recentSteady{};
    size_t recentSteadyCount = 0;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    glm::ivec2 frameSize{0, 0};
    float frameSeconds = 0;
};

}  // namespace engine::gl
