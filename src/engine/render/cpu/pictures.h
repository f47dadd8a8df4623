#pragma once

#include <map>
#include <vector>

#include "engine/render/cpu/texture.h"
#include "engine/render/frame_building.h"
#include "engine/render/picture_deferral.h"
#include "engine/render/picture_scale.h"

namespace engine::cpu {

/// The CPU renderer's pictures, rasterised when first drawn at the resolutions that the GL renderer's atlas picks, so
/// that both sample the same texels. Each lies in an image of its own: clamped at its edges, it samples as a picture on
/// a GL page does within its extruded border.
class Pictures {
public:
    /// As long as the GL atlas keeps them, and as often as it looks.
    static constexpr int kFramesUnused = 300;
    static constexpr int kFramesBetweenSweeps = 60;
    static constexpr int kFramesBetweenNotes = 16;
    static_assert(kFramesBetweenNotes < kFramesUnused);

    Pictures();

    /// `screenScale` is the number of pixels that a logical pixel of the UI covers. Forgets everything when that has
    /// changed, or when too many large pictures have piled up, as the GL atlas does.
    void BeginFrame(float screenScale);
    /// From now on lets go, from time to time, of the pictures that no frame has asked for in a while.
    void ForgetUnused() { forgets = true; }
    bool Forgets() const { return forgets; }

    /// Where the sprite's picture lies, for a sprite drawn at `density` pixels a logical pixel. While deferring, a
    /// picture that is not there yet is only noted, and found as the white spot.
    PictureRegion Find(Sprite sprite, Vec2 density);
    /// The region of a picture that `Find` gave the frame before, in this generation, by its `PictureRegion::picture`,
    /// noted as drawn by this frame.
    PictureRegion FoundAgain(std::uintptr_t picture) { return RegionOf(*reinterpret_cast<Kept*>(picture)); }
    /// Notes the pictures that `Find` gave the frame before, in this generation, by their names (0 for none), as drawn
    /// by this frame: in one frame of `kFramesBetweenNotes`, which keeps a picture that the frames go on showing well
    /// within `kFramesUnused` of the frame, and spares the other frames at rest a write into each picture's own memory,
    /// which lies apart on the heap and has gone cold since.
    void NoteFoundAgain(std::span<const std::uintptr_t> pictures) {
        if (frame % kFramesBetweenNotes != 0) return;
        for (const std::uintptr_t picture : pictures) {
            if (picture != 0) reinterpret_cast<Kept*>(picture)->used = frame;
        }
    }
    PictureRegion White() const { return {reinterpret_cast<std::uintptr_t>(&white), {0, 0, 1, 1}, {0, 0, 1, 1}}; }
    /// Deferrals nest: a frame that shows a render texture lays that texture's list out while it is itself still
    /// noting what it lacks.
    void Defer() { deferral.Defer(); }
    /// Rasterises what was noted since `Defer`, and stops deferring once the outermost deferral ends. Returns whether
    /// anything was rasterised meanwhile, by a nested deferral too: whatever was found as the white spot must then be
    /// found again.
    bool RasteriseDeferred();
    /// The picture on its own, repeating.
    const TextureImage& Repeating(Sprite sprite);
    /// Changes whenever pictures that the last frame may have drawn are let go of.
    int Generation() const { return generation; }
    int Releases() const { return releases; }
    /// The pixels of every picture that it keeps.
    long PixelsKept() const;

private:
    struct Kept {
        explicit Kept(const Bitmap& bitmap, int used)
            : texture{Image::Of(bitmap)}, ink(InkOf(bitmap)), opaque(OpaqueOf(bitmap)), used(used) {
            texture.rowInk = RowInk::Of(texture.image);
        }
        TextureImage texture;
        Vec4 ink;
        Vec4 opaque;
        int used;
    };

    PictureRegion RegionOf(Kept& kept);
    /// Where a picture was found at a level (or, for a large one, the bits of the scale asked for), or null: the maps'
    /// nodes lie apart on the heap, and a frame at rest finds again, every frame, each picture whose sprite changed.
    Kept*& Remembered(const Picture& picture, std::uint32_t at);
    /// Forgets every place remembered, as when the maps change.
    void Unremember();
    /// Notes a picture that the frame lacks, and stands in for it.
    PictureRegion Note(DeferredPicture picture);
    /// Lets go of what has not been drawn in a while, when it forgets.
    void Sweep();

    float screenScale = 0;
    int frame = 0;
    int generation;
    int releases = 0;
    PictureDeferral deferral;
    bool forgets = false;
    TextureImage white;
    /// By picture and level.
    std::map<std::pair<const Picture*, int>, Kept> levels;
    /// By picture and scale: one rasterised at a scale serves any that asks for less.
    LargePictures<Kept> large;
    std::map<const Picture*, TextureImage> repeating;
    /// What `Remembered` keeps, a place for each slot; taken over by whichever asks for the slot last.
    struct Remembrance {
        const Picture* picture = nullptr;
        std::uint32_t at = 0;
        Kept* kept = nullptr;
    };
    std::vector<Remembrance> remembered;
};

}  // namespace engine::cpu
