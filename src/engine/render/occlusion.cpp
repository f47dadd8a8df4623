#include "engine/render/occlusion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <optional>

namespace engine {
namespace {

/// How far inside a quad's edges, in pixels, a pixel's centre must lie to count as covered: both renderers snap
/// corners to a fraction of a pixel before they find the centres inside.
constexpr float kInsidePixels = 0.25f;
/// Covers of fewer pixels hide too little to be worth looking at for every change.
constexpr long kLeastCover = 32 * 32;
/// A change cut by the covers into more pieces than this is kept whole.
constexpr size_t kMostPieces = 32;
/// Covers that follow one another are passed over this many at a time where none of them reaches a change's parts.
constexpr size_t kCoversABlock = 8;

/// From `low` to `high` along one axis, in pixels, the first pixel whose centre lies inside by the margin and the one
/// past the last.
std::pair<int, int> CentresWithin(float low, float high) {
    const auto whole = [](float at) { return static_cast<int>(std::clamp(at, -1e6f, 1e6f)); };
    return {whole(std::ceil(low + kInsidePixels - 0.5f)), whole(std::floor(high - kInsidePixels - 0.5f)) + 1};
}

/// Along one axis of a quad from `low` to `high`, in pixels, where the picture's coordinate goes from `from` to `to`:
/// the part where it lies between `least` and `most`.
std::pair<float, float> Within(float low, float high, float from, float to, float least, float most) {
    if (from == to) return from >= least && from <= most ? std::pair{low, high} : std::pair{high, low};
    const auto at = [&](float coordinate) {
        const float share = std::clamp((coordinate - from) / (to - from), 0.f, 1.f);
        return low + share * (high - low);
    };
    const float first = at(least), last = at(most);
    return {std::min(first, last), std::max(first, last)};
}

/// The parts of a grid of 8 x 8 over the viewport that a rectangle reaches, one bit each. A pixel lies in one part, and
/// the parts go in the order of the pixels along each axis, so two rectangles that overlap share the part of a pixel
/// that both hold: those that share none need not be compared.
class Cells {
public:
    explicit Cells(const PixelRect& viewport)
        : low(viewport.low),
          scale{(std::int64_t{kSide} << kShift) / std::max(viewport.high.x - viewport.low.x, 1),
                (std::int64_t{kSide} << kShift) / std::max(viewport.high.y - viewport.low.y, 1)} {}

    std::uint64_t Of(const PixelRect& rect) const {
        const int left = Along(rect.low.x, 0), right = Along(rect.high.x - 1, 0);
        const int bottom = Along(rect.low.y, 1), top = Along(rect.high.y - 1, 1);
        const std::uint64_t row = ((std::uint64_t{2} << right) - 1) & ~((std::uint64_t{1} << left) - 1);
        std::uint64_t cells = 0;
        for (int y = bottom; y <= top; y++) cells |= row << (kSide * y);
        return cells;
    }

private:
    static constexpr int kSide = 8;
    static constexpr int kShift = 16;

    int Along(int pixel, int axis) const {
        const std::int64_t at = ((std::int64_t{pixel} - low[axis]) * scale[axis]) >> kShift;
        return static_cast<int>(std::clamp<std::int64_t>(at, 0, kSide - 1));
    }

    glm::ivec2 low;
    std::array<std::int64_t, 2> scale;
};

}  // namespace

PixelRect OpaqueOfQuad(const FrameRecord& record, size_t end, const Vec4& opaque) {
    if (end < 6 || end > record.vertices.size() || !(opaque.x <= opaque.z && opaque.y <= opaque.w)) return {};
    const FrameVertex* corner = &record.vertices[end - 6];
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    for (int k = 0; k < 6; k++) {
        const FrameVertex& vertex = corner[k];
        const Vec4 place = vertex.positionAndUv;
        if (!std::isfinite(place.x) || !std::isfinite(place.y) || !std::isfinite(place.z) || !std::isfinite(place.w)) {
            return {};
        }
        // Premultiplied, so a full alpha leaves nothing of what lies beneath.
        if (vertex.color.a < 1 || vertex.flags.x != 0 || vertex.flags.y != 0 || vertex.region != corner[0].region) {
            return {};
        }
        const bool isSprite = vertex.flags.z != 0;
        if (isSprite && (place.z < 0 || place.z > 1 || place.w < 0 || place.w > 1)) return {};
        low = glm::min(low, Vec2(place));
        high = glm::max(high, Vec2(place));
    }
    if (!(low.x < high.x && low.y < high.y)) return {};
    // Each corner of the rectangle, numbered by its side along x and along y, with the picture's coordinates there.
    std::array<std::optional<Vec2>, 4> uvAt{};
    int missing[2] = {0, 0};
    for (int half = 0; half < 2; half++) {
        int seen = 0;
        for (int k = 3 * half; k < 3 * half + 3; k++) {
            const Vec4 place = corner[k].positionAndUv;
            if ((place.x != low.x && place.x != high.x) || (place.y != low.y && place.y != high.y)) return {};
            const int number = (place.x == high.x ? 1 : 0) + (place.y == high.y ? 2 : 0);
            if (seen & (1 << number)) return {};
            seen |= 1 << number;
            const Vec2 uv(place.z, place.w);
            if (uvAt[number] && *uvAt[number] != uv) return {};
            uvAt[number] = uv;
        }
        missing[half] = std::countr_zero(static_cast<unsigned>(~seen & 15));
    }
    // The two halves must split the rectangle along one diagonal, each lacking the corner opposite the other's.
    if (missing[0] + missing[1] != 3 || missing[0] == missing[1]) return {};
    for (const auto& uv : uvAt)
        if (!uv) return {};
    // Upright: the picture's x changes along x alone, and its y along y alone.
    if ((*uvAt[0]).x != (*uvAt[2]).x || (*uvAt[1]).x != (*uvAt[3]).x || (*uvAt[0]).y != (*uvAt[1]).y ||
        (*uvAt[2]).y != (*uvAt[3]).y) {
        return {};
    }
    const Vec2 size = record.viewport.high - record.viewport.low;
    const Vec2 pixelsLow = Vec2(record.viewport.low) + low * size;
    const Vec2 pixelsHigh = Vec2(record.viewport.low) + high * size;
    const auto [left, right] = Within(pixelsLow.x, pixelsHigh.x, (*uvAt[0]).x, (*uvAt[1]).x, opaque.x, opaque.z);
    const auto [bottom, top] = Within(pixelsLow.y, pixelsHigh.y, (*uvAt[0]).y, (*uvAt[2]).y, opaque.y, opaque.w);
    const auto [x0, x1] = CentresWithin(left, right);
    const auto [y0, y1] = CentresWithin(bottom, top);
    const PixelRect pixels = PixelRect{{x0, y0}, {x1, y1}}.Within(record.viewport);
    return pixels.IsEmpty() ? PixelRect{} : pixels;
}

std::vector<PixelRect> UnhiddenRects(const FrameRecord& after, const std::vector<Change>& changes) {
    std::vector<PixelRect> rects;
    rects.reserve(changes.size());
    const size_t triangles = std::min(after.lookOfTriangle.size(), after.opaqueOfTriangle.size());
    // Kept with their room from one frame to the next.
    thread_local std::vector<bool> changed;
    changed.assign(triangles, false);
    for (const Change& change : changes) {
        if (change.newer && change.at < triangles) changed[change.at] = true;
    }
    const Cells cells(after.viewport);
    // The quads that both frames draw, by the first of their triangles.
    struct Cover {
        size_t first;
        PixelRect pixels;
        std::uint64_t cells;
    };
    thread_local std::vector<Cover> covers;
    covers.clear();
    if (!changes.empty()) {
        for (size_t second = 1; second < triangles; second++) {
            const PixelRect& opaque = after.opaqueOfTriangle[second];
            if (opaque.Area() < kLeastCover || changed[second] || changed[second - 1]) continue;
            const PixelRect pixels = opaque.Within(after.looks[after.lookOfTriangle[second]].scissor)
                                         .Within(after.looks[after.lookOfTriangle[second - 1]].scissor)
                                         .Within(after.viewport);
            if (pixels.Area() >= kLeastCover) covers.push_back({second - 1, pixels, cells.Of(pixels)});
        }
    }
    // At rest most changes lie early in the order, under most of the covers, and apart from nearly all of them: the
    // parts that each block of covers reaches pass a block over at once.
    thread_local std::vector<std::uint64_t> blockCells;
    blockCells.assign((covers.size() + kCoversABlock - 1) / kCoversABlock, 0);
    for (size_t c = 0; c < covers.size(); c++) blockCells[c / kCoversABlock] |= covers[c].cells;
    thread_local std::vector<PixelRect> pieces, left;
    for (const Change& change : changes) {
        // What of its rectangle no cover drawn after it hides, the latest covers first: nothing, or the least
        // rectangle about what is left.
        pieces.assign(1, change.rect);
        // The pieces lie within the change's rectangle: a cover beside it, which shares none of its cells or else
        // does not overlap it, leaves them as they are.
        const bool whole = change.rect.IsEmpty();
        const std::uint64_t reached = whole ? 0 : cells.Of(change.rect);
        for (size_t c = covers.size(); c-- > 0 && covers[c].first >= change.at;) {
            const bool lastOfBlock = c % kCoversABlock == kCoversABlock - 1 || c + 1 == covers.size();
            if (!whole && lastOfBlock && (blockCells[c / kCoversABlock] & reached) == 0) {
                c -= c % kCoversABlock;
                continue;
            }
            const Cover* cover = &covers[c];
            if (!whole && ((cover->cells & reached) == 0 || !cover->pixels.Overlaps(change.rect))) continue;
            CutAway(pieces, cover->pixels, left);
            if (pieces.empty() || pieces.size() > kMostPieces) break;
        }
        if (pieces.empty()) continue;
        PixelRect shown = pieces.front();
        for (const PixelRect& piece : pieces) shown = shown.Joined(piece);
        rects.push_back(shown);
    }
    return rects;
}

}  // namespace engine
