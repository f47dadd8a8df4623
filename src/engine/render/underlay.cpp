/*
 * Works out which parts of a frame can be drawn on top of pixels kept from before, because the
 * lowest triangles there have stopped changing. `FrameReach` gives the pixels that each triangle
 * covers, and `Unrest` gathers over many frames how deep the changes go in each tile. From both,
 * `Underlay::Prepare` checks the areas it holds and now and then chooses deeper ones, and
 * `PiecesOf` splits the damage by them. Depths are triangle numbers in drawing order: an area with
 * `from` 12 has triangles 0 to 11 in its kept pixels.
 */
#include "engine/render/underlay.h"

#include <algorithm>
#include <iterator>

namespace engine {

FrameReach FrameReach::Of(const std::vector<Batch>& batches, const FrameRecord& frame) {
    FrameReach reach;
    reach.Find(batches, frame);
    return reach;
}

// Entries are appended batch by batch, while `Underlay` looks them up by triangle number. The two
// agree as long as the batches follow each other from triangle 0 without gaps.
void FrameReach::Find(const std::vector<Batch>& batches, const FrameRecord& frame) {
    FrameReach& reach = *this;
    reach.ofTriangle.clear();
    reach.ofBatch.clear();
    reach.ofTriangle.reserve(frame.lookOfTriangle.size());
    reach.ofBatch.reserve(batches.size());
    // Without pixel bounds for every triangle, or for a batch that runs past the known looks, each
    // triangle is worked out by `TriangleBounds`.
    const bool laidOut = frame.pixelsOfTriangle.size() == frame.lookOfTriangle.size();
    for (const Batch& batch : batches) {
        // Starts inside out, with low and high exchanged, so that the first rect joined replaces
        // it.
        PixelRect bounds{frame.viewport.high, frame.viewport.low};
        const auto first = static_cast<size_t>(batch.first / 3);
        const auto end = static_cast<size_t>((batch.first + batch.count) / 3);
        if (!laidOut || end > frame.lookOfTriangle.size()) {
            for (size_t triangle = first; triangle < end; triangle++)
                bounds = bounds.Joined(reach.ofTriangle.emplace_back(TriangleBounds(frame, triangle)));
        } else {
            // As `TriangleBounds`, with the limit of each look found once.
            for (size_t triangle = first; triangle < end;) {
                const int look = frame.lookOfTriangle[triangle];
                const PixelRect limit = frame.looks[look].scissor.Within(frame.viewport);
                for (; triangle < end && frame.lookOfTriangle[triangle] == look; triangle++) {
                    bounds =
                        bounds.Joined(reach.ofTriangle.emplace_back(frame.pixelsOfTriangle[triangle].Within(limit)));
                }
            }
        }
        reach.ofBatch.push_back(bounds);
    }
}

void Unrest::Reset(glm::ivec2 viewportHigh) {
    // Rounded up, so that a tile cut off by the edge of the viewport counts too.
    tiles = (viewportHigh + kTile - 1) / kTile;
    // The highest number means that nothing has changed in the tile.
    firstChange.assign(static_cast<size_t>(tiles.x) * tiles.y, std::numeric_limits<std::uint32_t>::max());
    rects.clear();
    frames = 0;
    // Must be emptied along with `firstChange`: an entry left over would claim that tiles are
    // marked when they no longer are.
    reached.clear();
}

namespace {

constexpr int kSlotBits = 10;
constexpr std::uint64_t kNoRun = ~std::uint64_t{0};

}  // namespace

// Remembers runs of tiles that were marked already, so that many changes over the same tiles are
// written once. True means that the run was marked from `at` or from an earlier triangle. On false
// the caller must mark the tiles, since the run may have been noted here as done. False is always
// a correct answer and costs only the marking.
bool Unrest::Reached(glm::ivec2 low, glm::ivec2 high, std::uint32_t at) {
    // Each tile's number fits in 16 bits, and no run is all ones there.
    if (tiles.x > 0xffff || tiles.y > 0xffff) return false;
    const auto bits = [](int tile) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(tile)); };
    const std::uint64_t run = bits(low.x) | bits(low.y) << 16 | bits(high.x) << 32 | bits(high.y) << 48;
    if (reached.empty()) reached.assign(size_t{1} << kSlotBits, {kNoRun, 0});
    auto slot = static_cast<size_t>((run * 0x9e3779b97f4a7c15) >> (64 - kSlotBits));
    // A few steps along, where slots are taken; past them the run is simply looked at again.
    for (int step = 0; step < 8; step++, slot = (slot + 1) & (reached.size() - 1)) {
        auto& [key, first] = reached[slot];
        if (key == kNoRun) {
            key = run;
            first = at;
            return false;
        }
        if (key != run) continue;
        // After a change at triangle 40, one at 50 adds nothing to the same run, while one at 30
        // lowers it and has to be marked.
        if (first <= at) return true;
        first = at;
        return false;
    }
    return false;
}

void Unrest::Add(const Damage& damage) {
    frames++;
    for (const Change& change : damage.changes) {
        const auto at = static_cast<std::uint32_t>(std::min<size_t>(change.at, std::numeric_limits<std::uint32_t>::max()));
        // Wherever it reaches, so that an area drawn to its depth holds no triangle that changed there.
        const glm::ivec2 low = glm::clamp(change.reach.low / kTile, glm::ivec2(0), tiles - 1);
        const glm::ivec2 high = glm::clamp((change.reach.high - 1) / kTile, glm::ivec2(0), tiles - 1);
        if (Reached(low, high, at)) continue;
        for (int y = low.y; y <= high.y; y++) {
            std::uint32_t* row = &firstChange[static_cast<size_t>(y) * tiles.x];
            for (int x = low.x; x <= high.x; x++) row[x] = std::min(row[x], at);
        }
    }
    rects.insert(rects.end(), damage.rects.begin(), damage.rects.end());
    // Enough to keep apart what moves in different places.
    constexpr size_t kMostKept = 64;
    if (rects.size() > kMostKept) rects = JoinRects(std::move(rects), 2 * FrameHistory::kMostRects);
}

void Unrest::Add(const Unrest& other) {
    // Tiles of another grid cannot be matched, so what was gathered at another viewport size is
    // left out whole.
    if (other.tiles != tiles) return;
    for (size_t k = 0; k < firstChange.size(); k++) firstChange[k] = std::min(firstChange[k], other.firstChange[k]);
    rects.insert(rects.end(), other.rects.begin(), other.rects.end());
    frames += other.frames;
}

std::vector<UnderlayArea> Unrest::Areas(const PixelRect& viewport) const {
    // Whole tiles, so that each area knows every change that reached into it; apart, as they share the pixels kept.
    std::vector<PixelRect> areas;
    for (const PixelRect& rect : JoinRects(rects, FrameHistory::kMostRects)) {
        // One more tile on each side: a rect from within tile 1 into tile 2 gives tiles 0 to 3.
        const PixelRect tiled{(rect.low / kTile - 1) * kTile, ((rect.high + kTile - 1) / kTile + 1) * kTile};
        areas.push_back(tiled.Within(viewport));
    }
    // Starts over after each join, as the grown area may overlap one that was passed before. It
    // ends because every join leaves one area fewer.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t a = 0; a < areas.size() && !joined; a++) {
            for (size_t b = a + 1; b < areas.size() && !joined; b++) {
                if (!areas[a].Overlaps(areas[b])) continue;
                areas[a] = areas[a].Joined(areas[b]);
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(b));
                joined = true;
            }
        }
    }
    std::vector<UnderlayArea> deepest;
    for (const PixelRect& area : areas) {
        if (area.IsEmpty()) continue;
        // The lowest first change of all its tiles decides, as the whole area is drawn to a single
        // depth. Where nothing changed it stays at the highest number, which `Prepare` cuts to the
        // triangle count.
        size_t depth = std::numeric_limits<size_t>::max();
        const glm::ivec2 low = glm::clamp(area.low / kTile, glm::ivec2(0), tiles - 1);
        const glm::ivec2 high = glm::clamp((area.high - 1) / kTile, glm::ivec2(0), tiles - 1);
        for (int y = low.y; y <= high.y; y++) {
            for (int x = low.x; x <= high.x; x++) {
                depth = std::min<size_t>(depth, firstChange[static_cast<size_t>(y) * tiles.x + x]);
            }
        }
        deepest.push_back({area, depth});
    }
    return deepest;
}

// Runs once for each frame, as it counts frames and gathers their damage. Areas that still hold go
// into the plan first; only when enough frames have passed, or `due` is set, are others
// considered. If those are chosen, they replace all that were held.
Underlay::Plan Underlay::Prepare(const FrameReach& reach, const FrameRecord& next, const Damage& damage,
                                 const FrameHistory* of) {
    const size_t triangles = next.lookOfTriangle.size();
    Plan plan;
    // Any of these may change pixels without a triangle changing, so no area outlives them.
    if (history != of || frame.viewport != next.viewport || frame.background != next.background ||
        frame.generation != next.generation) {
        areas.clear();
    }
    // An area holds while the triangles that reach into it, from the first, are those that it was drawn with, and the
    // frame may be drawn from the one after them.
    std::erase_if(areas, [&](const Area& area) {
        size_t after = 0;
        for (const size_t kept : area.triangles) {
            while (after < triangles && !reach.ofTriangle[after].Overlaps(area.rect)) after++;
            if (after == triangles || !SameTriangle(frame, kept, next, after)) return true;
            after++;
        }
        if (BoundaryOf(next, after) != after) return true;
        plan.areas.push_back({area.rect, after});
        return false;
    });
    // What it was drawn from, render textures included, is let go at once; the pixels are simply not used.
    if (areas.empty()) frame = {};

    if (unrest.tiles != (next.viewport.high + Unrest::kTile - 1) / Unrest::kTile) unrest.Reset(next.viewport.high);
    unrest.Add(damage);
    if (!due && unrest.frames < kFramesBetweenUnderlays) return plan;
    due = false;
    // Looks at the stretch before as well, so that what moves only now and then is not taken for
    // still as soon as it rests for one stretch.
    Unrest lately = unrest;
    lately.Add(unrestBefore);
    std::vector<UnderlayArea> wanted = lately.Areas(next.viewport);
    unrestBefore = std::move(unrest);
    // Needed after the move, which leaves `unrest` without a usable grid.
    unrest.Reset(next.viewport.high);
    for (UnderlayArea& area : wanted) area.from = BoundaryOf(next, std::min(area.from, triangles));
    // Nothing lies beneath such an area, so keeping its pixels would save no triangle.
    std::erase_if(wanted, [](const UnderlayArea& area) { return area.from == 0; });
    // Worth drawing again where it would hold more than it does now.
    const bool deeper = std::ranges::any_of(wanted, [&](const UnderlayArea& area) {
        // Held to 300, an area is not drawn again for one within it to 300 or less, but it is for
        // one to 400.
        return std::ranges::none_of(plan.areas, [&](const UnderlayArea& held) {
            return area.rect.Within(held.rect) == area.rect && held.from >= area.from;
        });
    });
    if (!deeper) return plan;
    // Notes the areas as drawn before they are, so the caller has to draw them from this very
    // frame.
    Drawn(reach, next, wanted, of);
    return {std::move(wanted), true};
}

void Underlay::Drawn(const FrameReach& reach, const FrameRecord& next, const std::vector<UnderlayArea>& drawn,
                     const FrameHistory* of) {
    size_t deepest = 0;
    for (const UnderlayArea& area : drawn) deepest = std::max(deepest, area.from);
    // Keeps only what later comparisons need: for a deepest area of 10 triangles, 30 vertices.
    // Looks and sources are copied whole, because the triangles refer to them by number.
    frame = {.viewport = next.viewport,
             .background = next.background,
             .generation = next.generation,
             .vertices{next.vertices.begin(), next.vertices.begin() + static_cast<std::ptrdiff_t>(3 * deepest)},
             .looks = next.looks,
             .lookOfTriangle{next.lookOfTriangle.begin(),
                             next.lookOfTriangle.begin() + static_cast<std::ptrdiff_t>(deepest)},
             .sources = next.sources};
    history = of;
    areas.clear();
    for (const UnderlayArea& area : drawn) {
        Area& kept = areas.emplace_back(Area{.rect = area.rect});
        // In rising order, which the single pass in `Prepare` depends on.
        for (size_t triangle = 0; triangle < area.from; triangle++) {
            if (reach.ofTriangle[triangle].Overlaps(area.rect)) kept.triangles.push_back(triangle);
        }
    }
}

// Splits each rect into the parts over kept areas, with the triangle to go on from, and the rest,
// which has none and is drawn from the start. A rect 100 wide over an area that begins at 60 with
// `from` 12 gives 60 to 100 from triangle 12, and 0 to 60 without. The areas must not overlap, or
// a pixel would land in two pieces; `Unrest::Areas` joins those that do.
std::vector<DamagePiece> PiecesOf(const std::vector<PixelRect>& rects, const std::vector<UnderlayArea>& beneath) {
    std::vector<DamagePiece> pieces;
    std::vector<PixelRect> rest, outside;
    for (const PixelRect& rect : rects) {
        rest.assign(1, rect);
        for (const auto& [area, from] : beneath) {
            if (const PixelRect over = rect.Within(area); !over.IsEmpty()) pieces.push_back({over, from});
            CutAway(rest, area, outside);
        }
        for (const PixelRect& part : rest) pieces.push_back({part, std::nullopt});
    }
    return pieces;
}

}  // namespace engine
