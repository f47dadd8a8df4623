#pragma once

#include <functional>
#include <optional>

#include "engine/render/damage.h"
#include "engine/render/frame_building.h"

namespace engine {

/// Where the triangles of a frame, and of each of its batches, can put pixels.
struct FrameReach {
    std::vector<PixelRect> ofTriangle;
    std::vector<PixelRect> ofBatch;

    static FrameReach Of(const std::vector<Batch>& batches, const FrameRecord& frame);
    /// Finds it again for another frame, in the memory that it holds.
    void Find(const std::vector<Batch>& batches, const FrameRecord& frame);
};

/// A part of the viewport, and the first of the frame's triangles that what lies beneath there lacks.
struct UnderlayArea {
    PixelRect rect{};
    size_t from = 0;
    friend bool operator==(const UnderlayArea&, const UnderlayArea&) = default;
};

/// A part of a damaged rectangle, and the first of the frame's triangles to draw there over the underlay; with none,
/// the part is cleared and drawn from the first.
struct DamagePiece {
    PixelRect rect{};
    std::optional<size_t> from{};
};

/// Where some frames drawn in part changed, and how deep: for each tile of the viewport, the first place in a frame's
/// order where a triangle that reaches into it changed.
struct Unrest {
    static constexpr int kTile = 8;

    void Reset(glm::ivec2 viewportHigh);
    void Add(const Damage& damage);
    /// Adds what changed in other frames on the same viewport.
    void Add(const Unrest& other);
    /// The parts of the viewport that changed, with a tile about them, apart, each with the first place where it did.
    std::vector<UnderlayArea> Areas(const PixelRect& viewport) const;

    glm::ivec2 tiles{0, 0};
    std::vector<std::uint32_t> firstChange;
    std::vector<PixelRect> rects;
    int frames = 0;

private:
    /// Whether a change has reached over the same tiles, from its first to its last, at `at` or before since the
    /// reset; if not, notes that one has now.
    bool Reached(glm::ivec2 low, glm::ivec2 high, std::uint32_t at);

    /// The runs of tiles that changes reached, each with the first place of those that did, in open slots: a frame at
    /// rest changes the triangles that the frame before changed, mostly over the same tiles, which need no second
    /// look. Empty until a change is added.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> reached;
};

/// What the lower layers of a frame put in the parts of the viewport where it keeps changing, as a renderer keeps it
/// in pixels of its own: a frame drawn in part starts each of its rectangles from those pixels, instead of drawing
/// again every layer beneath what changed. This keeps the account of it: which parts it holds, drawn with which
/// triangles, whether they still hold for a frame, and when drawing it again is worth it. The renderer draws it.
class Underlay {
public:
    /// Where a renderer may begin to draw a frame's triangles over what it drew of the ones before: the place asked
    /// for, or one before it. A renderer that draws some runs of triangles as one, which must not be cut, says so.
    using Boundary = std::function<size_t(const FrameRecord& frame, size_t place)>;

    /// What the frame can start from, and whether the renderer must first draw the areas again.
    struct Plan {
        std::vector<UnderlayArea> areas;
        bool redraw = false;
    };

    explicit Underlay(Boundary boundary = {}) : boundary(std::move(boundary)) {}

    /// For the frame `next`, drawn in part with this damage in the history `of`: each area that still holds, with the
    /// first of the frame's triangles that it lacks, or, when where the last frames changed makes that worth it, areas
    /// to draw again, each up to the triangle before its `from`, as the whole frame would be drawn there. In that case
    /// the pixels are the renderer's to draw before it draws the frame over them, and this takes them as drawn.
    Plan Prepare(const FrameReach& reach, const FrameRecord& next, const Damage& damage, const FrameHistory* of);

    /// The frame drawn again at most this often, from where the frames drawn in part since changed: while a cascade
    /// changes the lower layers in every frame, drawing it would cost more than it saves, and what moves but holds
    /// still for a frame now and then would be lost from it again at once.
    static constexpr int kFramesBetweenUnderlays = 30;

private:
    struct Area {
        PixelRect rect{};
        /// The triangles of `frame` that reach into it, in order.
        std::vector<size_t> triangles{};
    };

    /// Takes `drawn` as what it holds from now on, drawn from `next` of the history `of`.
    void Drawn(const FrameReach& reach, const FrameRecord& next, const std::vector<UnderlayArea>& drawn,
               const FrameHistory* of);
    size_t BoundaryOf(const FrameRecord& frame, size_t place) const { return boundary ? boundary(frame, place) : place; }

    Boundary boundary;
    /// The frame that it was drawn from, cut to the triangles that it holds.
    FrameRecord frame;
    /// They do not overlap.
    std::vector<Area> areas;
    const FrameHistory* history = nullptr;
    /// Since it was last thought over, and over the frames before that: what moves in a slow round is seen in more of
    /// the places that it reaches. The first frame drawn in part may draw it at once.
    Unrest unrest;
    Unrest unrestBefore;
    bool due = true;
};

/// The rectangles cut where they lie over the areas and outside them: over an area a piece starts from its `from`,
/// elsewhere from the background. The pieces of one rectangle do not overlap.
std::vector<DamagePiece> PiecesOf(const std::vector<PixelRect>& rects, const std::vector<UnderlayArea>& beneath);

}  // namespace engine
