#pragma once

#include <map>
#include <set>

#include "engine/render/cpu/pictures.h"
#include "engine/render/cpu/shaders.h"

namespace engine::cpu {

/// Draws lists on the CPU, into an image, as the GL renderer draws them: the same batches, looks and damage, each
/// shader through its counterpart. With a history, only what changed since the last frame is drawn again.
class Device final : private FrameTextures {
public:
    Device();
    ~Device();

    /// Clears the viewport and draws the list, or, with a `history` and a target that keeps its pixels from frame to
    /// frame, draws again only where the frame changed. Drawing everything clears the whole target, as GL clears a
    /// framebuffer, bars beside the viewport included.
    Drawn DrawFrame(const DrawList& list, Image& target, const PixelRect& viewport, float seconds,
                    FrameHistory* history = nullptr);
    /// For a device that lasts while levels come and go: lets go of the pictures that no frame has drawn in a while.
    void ForgetUnusedPictures() { pictures.ForgetUnused(); }
    long PicturePixels() const { return pictures.PixelsKept(); }

private:
    struct Rendered {
        std::weak_ptr<const DrawList> source;
        TextureImage texture;
    };

    Drawn Draw(const DrawList& list, Image& target, const PixelRect& viewport, bool withGlobals,
               FrameHistory* history);
    /// Draws the rectangles, or with none the whole frame, from the background; a few threads share a large part.
    void DrawRects(const std::vector<Batch>& batches, const FrameRecord& frame, Image& target,
                   const std::vector<PixelRect>& rects);
    /// Draws `rect` as the whole frame would be drawn there, over what it holds: every batch within its scissor.
    void DrawWithin(const std::vector<Batch>& batches, const std::vector<PixelRect>& batchReach, const FrameRecord& frame,
                    Image& target, const PixelRect& rect);

    // What laying a frame out asks of the device.
    PictureRegion Find(Sprite sprite, Vec2 density) override { return pictures.Find(sprite, density); }
    PictureRegion White() const override { return pictures.White(); }
    bool Forgets() const override { return pictures.Forgets(); }
    void Defer() override { pictures.Defer(); }
    bool RasteriseDeferred() override { return pictures.RasteriseDeferred(); }
    int Generation() const override { return pictures.Generation(); }
    std::uintptr_t Resolve(const engine::Texture& texture) override;
    const ShaderFace& ShaderOf(const std::string& shader, bool masked) override;

    Pictures pictures;
    TextureImage white;
    TextureImage transparent;
    std::map<const DrawList*, Rendered> rendered;
    /// Shaders that have no counterpart, each told of once.
    std::set<std::string, std::less<>> missing;
    glm::ivec2 frameSize{0, 0};
    float frameSeconds = 0;
    long frames = 0;
};

}  // namespace engine::cpu
