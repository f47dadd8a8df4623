#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/containers.h"
#include "engine/base/math.h"

namespace engine {

/// A corner of a triangle as the shaders see it, in the layout that content/shaders/common.vert reads. Positions come
/// first, from (0, 0) to (1, 1) of the viewport.
struct FrameVertex {
    Vec4 positionAndUv;
    Vec4 region;
    Vec4 color;
    Vec4 uv1;
    Vec4 uv3;
    Vec3 normal;
    Vec3 flags;  ///< Additive, masked, is a sprite.
};

/// Pixels from the bottom left corner of a framebuffer: left and bottom included, right and top not.
struct PixelRect {
    glm::ivec2 low{0, 0};
    glm::ivec2 high{0, 0};

    bool IsEmpty() const { return high.x <= low.x || high.y <= low.y; }
    long Area() const { return IsEmpty() ? 0 : long{high.x - low.x} * (high.y - low.y); }
    PixelRect Joined(const PixelRect& other) const { return {glm::min(low, other.low), glm::max(high, other.high)}; }
    PixelRect Within(const PixelRect& other) const { return {glm::max(low, other.low), glm::min(high, other.high)}; }
    bool Overlaps(const PixelRect& other) const { return !Within(other).IsEmpty(); }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// Everything that the pixels of a batch's triangles depend on besides their vertices: its program, the values of
/// its uniforms, the textures that it samples and where it may draw.
struct BatchLook {
    /// A texture as the pixels see it: the renderer's name for it, which it may hand out again, with what it was made
    /// from.
    struct Sampled {
        std::uintptr_t texture = 0;
        const void* source = nullptr;
        friend bool operator==(const Sampled&, const Sampled&) = default;
    };

    /// The renderer's name for the shader.
    std::uintptr_t program = 0;
    /// Within the look for most shaders, so that the looks of a frame lie side by side: comparing them with the frame
    /// before's reads no memory elsewhere.
    SmallVector<Vec4, 2> values{};
    SmallVector<Sampled, 2> textures{};
    PixelRect scissor{};
    friend bool operator==(const BatchLook&, const BatchLook&) = default;
};

/// A triangle that one frame has and the next has not, or the other way round: where it can put pixels, and where in
/// the newer frame's order it was found, so that every triangle of the newer frame before that place which reaches
/// into the rectangle is one that the older frame drew there too.
struct Change {
    size_t at = 0;
    /// Where its pixels may differ: its bounds, less where its picture is clear.
    PixelRect rect{};
    /// Its bounds, the clear parts included: what is kept beneath the changes must end before it wherever it reaches.
    PixelRect reach{};
    /// Whether it is the newer frame's, and so at its own place: what the newer frame has at every other place, the
    /// older had too.
    bool newer = false;
};

/// What a frame changed on its target since the frame before: nothing, everything, or these rectangles.
struct Damage {
    bool everything = false;
    std::vector<PixelRect> rects{};
    /// With rectangles: the triangles that differ, which `rects` cover wherever they may change a pixel, that is,
    /// except where an opaque picture that both frames draw over them hides them.
    std::vector<Change> changes{};

    bool IsNone() const { return !everything && rects.empty(); }
};

/// One frame as it is about to be drawn on a target that keeps its pixels.
struct FrameRecord {
    PixelRect viewport{};
    Vec4 background{};
    /// Changes whenever the atlas moves or forgets pictures, or the device lets go of programs, whose names the
    /// renderer may then give to others: frames of different generations are not compared.
    int generation = 0;
    std::vector<FrameVertex> vertices{};
    std::vector<BatchLook> looks{};
    /// The batch of each triangle.
    std::vector<int> lookOfTriangle{};
    /// For each triangle that shows its picture as it is, tinted, the part of the picture's square outside which it
    /// samples clear pixels only (`Region::ink`), and so leaves what lies beneath as it was; `kAnyInk` for the others.
    std::vector<Vec4> inkOfTriangle{};
    static constexpr Vec4 kAnyInk{1, 1, 0, 0};
    /// For each triangle, the pixels that it covers wholly opaque together with the one before it, within the
    /// viewport though not yet within their scissors: kept for the second triangle of an upright quad of one picture,
    /// shown as it is, or of one colour (`OpaqueOfQuad`), and empty for the rest. A record may lack them.
    std::vector<PixelRect> opaqueOfTriangle{};
    /// For each triangle, `PixelsOf` its vertices: laid out as they are written, so that finding where each triangle
    /// reaches need not read every vertex of the frame again. A record may lack them.
    std::vector<PixelRect> pixelsOfTriangle{};
    /// The hash of each look, once a comparison has worked them out.
    mutable std::vector<std::uint64_t> lookHashes{};
    /// For each look, the first of the frame's looks that is equal to it, once a comparison has worked them out.
    mutable std::vector<int> kindOfLook{};
    /// Where a triangle that the comparison with the frame before found changed may differ (`Change::rect`) and
    /// reaches (`Change::reach`), in the order of the triangles: at rest the same triangles change again in the next
    /// comparison, where this frame is the older one.
    struct TriangleDamage {
        size_t triangle = 0;
        PixelRect rect{};
        PixelRect reach{};
    };
    mutable std::vector<TriangleDamage> damageOfTriangles{};
    /// For each look, the texture of its batch, which the next frame's batches of what it takes over whole share.
    std::vector<std::uintptr_t> textureOfLook{};
    /// For each look, the look of `before` that laying out found it equal to, or -1 where it did not.
    std::vector<int> sameLookAs{};
    /// For each look, the triangle after its last.
    std::vector<size_t> endOfLook{};
    /// Triangles that laying out took over from `before` in runs, each the one after the last there too.
    struct SameRun {
        size_t first = 0;
        size_t was = 0;
        size_t count = 0;
    };
    std::vector<SameRun> sameRuns{};
    /// For each triangle whose picture laying out looked for, the density that it asked for it (`FrameTextures::Find`),
    /// and (0, 0) for the others: a triangle taken over has the same. A record may lack them.
    std::vector<Vec2> densityOfTriangle{};
    /// For each triangle whose picture laying out found, the renderer's name for it (`PictureRegion::picture`), and 0
    /// for the others: a triangle taken over at the same density has the same picture. A record may lack them.
    std::vector<std::uintptr_t> pictureOfTriangle{};
    /// How laying out found each triangle's picture, in the order of the triangles: a frame that keeps the triangles
    /// finds them again as they were found, but for one found without a name, which it asks for anew.
    enum class Found : std::uint8_t {
        /// By a name that `FrameTextures::FoundAgain` knows, or with the triangle before it.
        Named,
        Unnamed,
        /// Not at all: it covers no pixel, and goes with the batch before it.
        Unseen,
        /// It has no picture, and shows its material's main texture or none.
        Plain,
    };
    std::vector<Found> foundOfTriangle{};
    /// Holds what `BatchLook::Sampled::source` points at, so that no later frame's source can take its address.
    std::vector<std::shared_ptr<const void>> sources{};

    /// What the vertices of a command were laid out with besides themselves, from its first triangle on.
    struct CommandInputs {
        size_t firstTriangle = 0;
        Vec2 textureScale{1, 1};
        Vec2 textureOffset{0, 0};
        bool additive = false;
        bool masked = false;
        bool showsInk = false;
        /// Whether its material has a main texture, which what has no picture of its own shows.
        bool mainTexture = false;
        /// Whether pictures that cover no pixel were left unasked for.
        bool forgets = false;
        /// Its clip: left, bottom, right and top.
        Vec4 clip{};
        friend bool operator==(const CommandInputs&, const CommandInputs&) = default;
    };
    std::vector<CommandInputs> commandInputs{};
    /// The frame of the draw list that it was laid out from, when its vertices follow the list's one for one; else 0.
    std::uint64_t listFrame = 0;
    /// The frame that was compared last when this one was laid out, whose work it takes over for what the list kept.
    const FrameRecord* before = nullptr;
    /// Whether `vertices`, the notes of each triangle (`inkOfTriangle` to `foundOfTriangle`) and the looks still hold
    /// those of the frame that `before` was compared with, as a record recycled from that frame does until it is laid
    /// out: laying out need not write again what they hold already.
    bool holdsEarlier = false;
    /// For each triangle, the triangle of `before` that it is known to equal, vertex for vertex, or -1 where that is
    /// not known.
    std::vector<int> sameAs{};
};

/// Remembers the last frame drawn on a target that keeps its pixels, and finds what the next one changes. Whatever
/// lies outside the damage is covered, in both frames, by the same triangles in the same order with the same looks,
/// so a frame that redraws only the damage looks exactly as one drawn whole.
class FrameHistory {
public:
    /// When more than this share of the viewport is damaged, it is quicker to draw it all.
    static constexpr double kMostDamagedShare = 0.6;
    /// Many small rectangles are joined into a few larger ones, since each is a pass over the batches.
    static constexpr size_t kMostRects = 4;
    /// What one more pass over the batches costs, in pixels drawn: with GL on a software renderer, each draw call
    /// costs about as much as shading a square of this many pixels.
    static constexpr long kPixelsPerPass = 128 * 128;

    /// What drawing the damage in more rectangles costs the renderer that draws it, and so how it is joined.
    struct Passes {
        size_t mostRects = kMostRects;
        long pixelsPerPass = kPixelsPerPass;
    };

    /// Compares the frame with the last one, and keeps it in its place.
    Damage Compare(FrameRecord frame, Passes passes);
    Damage Compare(FrameRecord frame) { return Compare(std::move(frame), Passes{}); }
    /// Makes the next frame be drawn whole, as after a resize or on a new target.
    void Forget() { last.reset(); }
    /// The frame that was compared last. Only after a comparison.
    const FrameRecord& Last() const { return *last; }
    /// An empty record for the next frame, with the memory of one compared before, so that frames of the same size
    /// take no new memory.
    FrameRecord Recycled();

private:
    std::unique_ptr<FrameRecord> last;
    std::unique_ptr<FrameRecord> spare;
    /// A record whose contents `Recycled` gave away, for the next frame compared to be kept in.
    std::unique_ptr<FrameRecord> emptied;
};

/// Where the triangle can put pixels: its bounding box, within its scissor and the viewport.
PixelRect TriangleBounds(const FrameRecord& frame, size_t triangle);

/// The pixels of the frame's viewport that the triangle with these three vertices can put pixels on, before its
/// scissor; the whole viewport where a position is not a finite number.
PixelRect PixelsOf(const FrameRecord& frame, const FrameVertex* triangle);

/// Whether the triangles of the two frames, each with its batch's look, put the same pixels.
bool SameTriangle(const FrameRecord& a, size_t triangleOfA, const FrameRecord& b, size_t triangleOfB);

/// Adds to `left` what is left of `rect` outside `hole`: at most four rectangles.
void AddWithout(const PixelRect& rect, const PixelRect& hole, std::vector<PixelRect>& left);
/// Takes `hole` out of each of `pieces`, which become what is left of them; `spare` lends its memory.
inline void CutAway(std::vector<PixelRect>& pieces, const PixelRect& hole, std::vector<PixelRect>& spare) {
    spare.clear();
    for (const PixelRect& piece : pieces) AddWithout(piece, hole, spare);
    std::swap(pieces, spare);
}

/// Joins rectangles that overlap or lie close, and then the pairs that waste least, until at most `most` remain: two
/// that lie apart are joined while that adds fewer pixels than `pixelsPerPass`, what drawing one more costs.
std::vector<PixelRect> JoinRects(std::vector<PixelRect> rects, size_t most,
                                 long pixelsPerPass = FrameHistory::kPixelsPerPass);

}  // namespace engine
