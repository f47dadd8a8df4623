#pragma once

#include <list>
#include <map>

#include "engine/render/gl/objects.h"
#include "engine/render/picture_deferral.h"
#include "engine/render/picture_scale.h"

namespace engine::gl {

/// Where a picture lies: a texture, and the left, bottom, right and top of the picture within it.
struct Region {
    GLuint texture = 0;
    Vec4 rect{0, 0, 1, 1};
    /// The frame that last asked for it, and its pixels on a page.
    int used = 0;
    int pixels = 0;
    /// Where it lies on its page with its extruded edge, in pixels, and its place in the order of packing.
    glm::ivec2 corner{};
    glm::ivec2 extent{};
    int order = 0;
    /// Left, bottom, right and top of the part of the picture, from (0, 0) to (1, 1), outside which sampling it gives
    /// clear pixels only: where its pixels are not clear, and a pixel about that for filtering.
    Vec4 ink{0, 0, 1, 1};
    /// Left, bottom, right and top of a part of the picture within which sampling it gives opaque pixels only.
    Vec4 opaque{1, 1, 0, 0};
};

/// Rasterises pictures when they are first drawn, at the resolution they are drawn at. Small ones share pages so that
/// they are drawn together; large ones get a texture each.
class Atlas {
public:
    /// How long, in frames, a picture that no frame asks for is kept by an atlas that forgets: five seconds, so that
    /// the pictures of a closed popup or level, or of a page scrolled out of sight, are gone soon after, and those of
    /// one that is hidden for a moment stay.
    static constexpr int kFramesUnused = 300;
    /// How often, in frames, an atlas that forgets looks for what it can let go of: every second.
    static constexpr int kFramesBetweenSweeps = 60;

    /// `screenScale` is the number of pixels that a logical pixel of the UI covers. Forgets everything when that has
    /// changed or too much has piled up, so regions last for one frame.
    void BeginFrame(float screenScale);
    /// Makes the atlas let go, from time to time, of the pictures that no frame has asked for in a while, as those of a
    /// level that was closed or a popup that went: large ones at once, and those on pages whenever the pictures still
    /// drawn fit on smaller pages, to which they are then moved. Moved pictures sample at other places, so a frame
    /// looks the same only to a pixel.
    void ForgetUnused() { forgets = true; }
    /// Whether it lets go of pictures, and so may move them: it need not be asked for pictures that no pixel shows.
    bool Forgets() const { return forgets; }
    /// The pixels of every texture that the atlas holds, the white spot's page and the large pictures among them.
    long TexturePixels() const;

    /// `density` is the number of pixels that a logical pixel of the sprite is about to cover, along each of its axes.
    /// While deferring, a picture that is not there yet is only noted, and found as the white spot.
    Region Find(Sprite sprite, Vec2 density);
    /// Makes `Find` note the pictures that it lacks, so that a frame can learn all it needs before any is rasterised.
    /// Deferrals nest: a frame that shows a render texture lays that texture's list out while it is itself still
    /// noting what it lacks.
    void Defer() { deferral.Defer(); }
    /// Rasterises what was noted since `Defer`, on several threads where the pictures allow it, and stops deferring
    /// once the outermost deferral ends. Returns whether anything was rasterised meanwhile, by a nested deferral too,
    /// and so whether what was found meanwhile must be found again.
    bool RasteriseDeferred();
    /// A white spot, on the same page as the first sprites.
    Region White() const { return white; }
    /// A texture that holds nothing but this picture and repeats it.
    GLuint Repeating(Sprite sprite);
    /// Changes whenever the atlas forgets what it holds or moves a page to a larger texture, and only then: until it
    /// does, a picture keeps its place.
    int Generation() const { return generation; }
    /// Changes whenever it lets go of pictures that no frame has asked for in a while.
    int Releases() const { return releases; }

private:
    struct Shelf {
        int y, height, used;
    };
    /// Shelves across `width` and down to `most` rows; the texture holds as many of its rows as the shelves reach.
    struct Page {
        Page(int width, int most, int height)
            : width(width), most(most), image(glm::ivec2(width, std::min(most, height)), GL_CLAMP_TO_EDGE) {}
        std::optional<glm::ivec2> Reserve(glm::ivec2 size) { return Reserve(shelves, {width, most}, size, false); }
        /// A place of `size` on `shelves` within `bounds`, with a new shelf where none suits. A shelf suits a picture
        /// nearly its height, or `anyShelf` that has room for it.
        static std::optional<glm::ivec2> Reserve(std::vector<Shelf>& shelves, glm::ivec2 bounds, glm::ivec2 size,
                                                 bool anyShelf);

        int width;
        int most;
        Image image;
        std::vector<Shelf> shelves;
    };

    Region Pack(const Bitmap& bitmap);
    /// Makes the page's texture tall enough to hold rows below `height`, keeping what it holds and moving the regions
    /// on it: those found before are stale, which is why a frame's new pictures are packed before it is laid out.
    void Grow(Page& page, int height);
    /// Notes a picture that the frame lacks, and stands in for it.
    Region Note(DeferredPicture picture);
    Region FindLarge(const Picture& picture, float scale);
    Bitmap Rasterise(const Picture& picture, float scale) const;

    /// Makes the driver let go of the pages deleted since the last frame: see the definition.
    void LetGoOfDeletedPages();
    /// Lets go of what has not been drawn in a while, when it `forgets`.
    void Sweep();
    /// Moves the pictures still drawn, tallest first, onto pages just wide and tall enough for them, when that takes
    /// less memory than the pages that they are on.
    void Compact(int stale);

    float screenScale = 0;
    int generation = 0;
    int releases = 0;
    int pageSide = 0;
    std::list<Page> pages;
    Region white;
    /// By picture and level: each level has twice the resolution of the one below.
    std::map<std::pair<const Picture*, int>, Region> packed;
    /// By picture and resolution.
    struct Large {
        Large(const Bitmap& bitmap, int used)
            : image(bitmap, GL_CLAMP_TO_EDGE), used(used), ink(InkOf(bitmap)), opaque(OpaqueOf(bitmap)) {}
        Image image;
        int used;
        Vec4 ink;
        Vec4 opaque;
    };
    LargePictures<Large> large;
    std::map<const Picture*, Image> repeating;
    /// Cleared by `LetGoOfDeletedPages`.
    std::optional<Target> scratch;
    PictureDeferral deferral;
    bool forgets = false;
    bool deletedPages = false;
    int frame = 0;
    int packings = 0;
};

}  // namespace engine::gl
