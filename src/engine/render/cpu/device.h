#pragma once

#include <chrono>
#include <map>
#include <set>

#include "engine/render/cpu/band_threads.h"
#include "engine/render/cpu/pictures.h"
#include "engine/render/cpu/shaders.h"
#include "engine/render/underlay.h"

namespace engine::cpu {

/// Draws lists on the CPU, into an image, as the GL renderer draws them: the same batches, looks and damage, each
/// shader through its counterpart. With a history, only what changed since the last frame is drawn again.
class Device final : private FrameTextures {
public:
    Device();
    ~Device();

    /// A pass over the batches costs the CPU little besides the pixels that it draws, so the damage may lie in many
    /// rectangles, each close about what changed.
    static constexpr FrameHistory::Passes kPasses{.mostRects = 16, .pixelsPerPass = 1024};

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
    /// A part of the target to draw as the whole frame would be drawn there, with the triangles from `from` up to
    /// `to`, over the background or over what the underlay holds there.
    struct Job {
        PixelRect rect;
        size_t from = 0;
        size_t to = 0;
        bool overUnderlay = false;
    };

    /// Draws the damage, or the whole frame, over what the target holds.
    void DrawDamage(const std::vector<Batch>& batches, const FrameRecord& frame, Image& target, const Damage& damage,
                    const FrameHistory* history);
    /// Draws the jobs, which do not overlap; a few threads share a large part, each drawing a band of rows.
    void DrawJobs(const std::vector<Batch>& batches, const FrameReach& reach, const FrameRecord& frame, Image& target,
                  const std::vector<Job>& jobs);
    /// Draws the jobs' triangles within `parts`, one for each job, as the whole frame would draw them there, over what
    /// the parts already hold: the batches walked once, each counterpart handed every part that it reaches.
    void DrawWithin(const std::vector<Batch>& batches, const FrameReach& reach, const FrameRecord& frame, Image& target,
                    const std::vector<Job>& jobs, const std::vector<PixelRect>& parts);
    /// The place at or before `place` where drawing the frame's triangles may stop and start again as if unbroken:
    /// not between the two halves of a quad that the sprite shader draws as one.
    size_t BoundaryOf(const FrameRecord& frame, size_t place) const;

    // What laying a frame out asks of the device.
    PictureRegion Find(Sprite sprite, Vec2 density) override { return pictures.Find(sprite, density); }
    PictureRegion White() const override { return pictures.White(); }
    std::optional<PictureRegion> FoundAgain(std::uintptr_t picture) override { return pictures.FoundAgain(picture); }
    bool NoteFoundAgain(std::span<const std::uintptr_t> found) override {
        pictures.NoteFoundAgain(found);
        return true;
    }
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
    /// What the lower layers of a frame put where it keeps changing, and its pixels, in an image of the target's size.
    Underlay underlay;
    Image underlayImage;
    /// Where the triangles of the frame shown last reach, and its batches, kept for their memory.
    FrameReach shownReach;
    std::vector<Batch> shownBatches;
    /// Shaders that have no counterpart, each told of once.
    std::set<std::string, std::less<>> missing;
    glm::ivec2 frameSize{0, 0};
    float frameSeconds = 0;
    /// Whether a frame is drawn alone or shared out among the band threads.
    DrawingPace pace;
    std::chrono::steady_clock::time_point frameBegan;
    long frames = 0;
    /// The threads that share a large frame's bands with the one that draws it.
    BandThreads bandThreads;
};

/// Where a list drawn whole on a target of that size may leave a pixel that is not clear: rectangles about its
/// triangles, at most a few. Nothing is known of a list whose background is not clear.
std::optional<std::vector<PixelRect>> InkOf(const DrawList& list, glm::ivec2 size);

}  // namespace engine::cpu
