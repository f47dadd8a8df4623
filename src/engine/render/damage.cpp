#include "engine/render/damage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "engine/render/occlusion.h"

namespace engine {
namespace {

/// Rasterisation rounds, and filtering reaches half a pixel beyond a triangle's edge.
constexpr int kMarginPixels = 1;
/// How far ahead, in triangles, each frame is searched for the point where the two agree again.
constexpr size_t kResyncWindow = 48;
/// Once the triangles that changed cover this many viewports, added up, the frame is drawn whole without looking
/// further: when everything moves, as when the camera does, finding that out must cost little.
constexpr long kGiveUpViewports = 4;
/// Beyond this many rectangles joining them pair by pair would cost more than it saves.
constexpr size_t kMostRectsToPair = 64;

/// `std::floor` and `std::ceil` of a number well within an int, as an int, without a call for each: the whole part
/// towards zero, one down or up where that lies beyond the number.
glm::ivec2 Floored(Vec2 at) {
    const glm::ivec2 whole(at);
    return whole - glm::ivec2(glm::greaterThan(Vec2(whole), at));
}
glm::ivec2 Ceiled(Vec2 at) {
    const glm::ivec2 whole(at);
    return whole + glm::ivec2(glm::lessThan(Vec2(whole), at));
}

/// The viewport's pixels that cover the box from `low` to `high` (in viewport units), with the margin around it. Far
/// outside the viewport a box can only be clipped to it, so it is clamped first and the numbers stay within an int.
PixelRect PixelsCovering(const FrameRecord& frame, Vec2 low, Vec2 high) {
    low = glm::clamp(low, -1.f, 2.f);
    high = glm::clamp(high, -1.f, 2.f);
    const Vec2 size = frame.viewport.high - frame.viewport.low;
    return {frame.viewport.low + Floored(low * size) - kMarginPixels,
            frame.viewport.low + Ceiled(high * size) + kMarginPixels};
}

}  // namespace

PixelRect PixelsOf(const FrameRecord& frame, const FrameVertex* triangle) {
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    for (const FrameVertex& vertex : std::span(triangle, 3)) {
        const Vec2 position(vertex.positionAndUv);
        if (!std::isfinite(position.x) || !std::isfinite(position.y)) return frame.viewport;
        low = glm::min(low, position);
        high = glm::max(high, position);
    }
    return PixelsCovering(frame, low, high);
}

PixelRect TriangleBounds(const FrameRecord& frame, size_t triangle) {
    const PixelRect& scissor = frame.looks[frame.lookOfTriangle[triangle]].scissor;
    const PixelRect limit = scissor.Within(frame.viewport);
    const PixelRect pixels = triangle < frame.pixelsOfTriangle.size() ? frame.pixelsOfTriangle[triangle]
                                                                      : PixelsOf(frame, &frame.vertices[triangle * 3]);
    return pixels.Within(limit);
}

namespace {

/// The part of `box`, the triangle's bounds, where its picture is not clear.
PixelRect InkWithin(const FrameRecord& frame, size_t triangle, const PixelRect& box) {
    if (triangle >= frame.inkOfTriangle.size() || box.IsEmpty()) return box;
    const Vec4 ink = frame.inkOfTriangle[triangle];
    if (ink.x > ink.z || ink.y > ink.w) return box;
    // Positions are affine in the picture's coordinates across the triangle.
    const FrameVertex* vertex = &frame.vertices[triangle * 3];
    const auto position = [&](int k) { return Vec2(vertex[k].positionAndUv.x, vertex[k].positionAndUv.y); };
    const auto uv = [&](int k) { return Vec2(vertex[k].positionAndUv.z, vertex[k].positionAndUv.w); };
    const Vec2 e1 = position(1) - position(0), e2 = position(2) - position(0);
    const Vec2 f1 = uv(1) - uv(0), f2 = uv(2) - uv(0);
    const float determinant = f1.x * f2.y - f1.y * f2.x;
    if (!(std::abs(determinant) > 1e-8f)) return box;
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    for (const Vec2 corner : {Vec2(ink.x, ink.y), Vec2(ink.z, ink.y), Vec2(ink.x, ink.w), Vec2(ink.z, ink.w)}) {
        const Vec2 d = corner - uv(0);
        const float a = (f2.y * d.x - f2.x * d.y) / determinant;
        const float b = (f1.x * d.y - f1.y * d.x) / determinant;
        const Vec2 at = position(0) + a * e1 + b * e2;
        if (!std::isfinite(at.x) || !std::isfinite(at.y)) return box;
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    return box.Within(PixelsCovering(frame, low, high));
}

std::uint64_t HashOf(const FrameRecord& frame, size_t triangle, int look) {
    std::uint64_t hash = 0xcbf29ce484222325ull ^ static_cast<std::uint64_t>(look);
    std::uint32_t word = 0;
    const auto* bytes = reinterpret_cast<const char*>(&frame.vertices[triangle * 3]);
    for (size_t at = 0; at < 3 * sizeof(FrameVertex); at += sizeof word) {
        std::memcpy(&word, bytes + at, sizeof word);
        hash = (hash ^ word) * 0x100000001b3ull;
    }
    return hash;
}

/// A hash that looks which are equal share: a value of minus zero counts as zero.
std::uint64_t HashOfLook(const BatchLook& look) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto mix = [&](std::uint64_t word) { hash = (hash ^ word) * 0x100000001b3ull; };
    const auto mixFloat = [&](float value) { mix(std::bit_cast<std::uint32_t>(value + 0.f)); };
    mix(look.program);
    for (const int bound : {look.scissor.low.x, look.scissor.low.y, look.scissor.high.x, look.scissor.high.y})
        mix(static_cast<std::uint32_t>(bound));
    for (const Vec4& value : look.values) {
        for (int c = 0; c < 4; c++) mixFloat(value[c]);
    }
    for (const BatchLook::Sampled& sampled : look.textures) {
        mix(sampled.texture);
        mix(reinterpret_cast<std::uintptr_t>(sampled.source));
    }
    return hash;
}

/// The hash of each of the frame's looks, worked out once: the frame compared now is the one compared with next.
const std::vector<std::uint64_t>& LookHashes(const FrameRecord& frame) {
    if (frame.lookHashes.size() != frame.looks.size()) {
        frame.lookHashes.clear();
        for (const BatchLook& look : frame.looks) frame.lookHashes.push_back(HashOfLook(look));
    }
    return frame.lookHashes;
}

/// A table of looks by their hash, open to probing, that keeps its room from one comparison to the next.
class LookKinds {
public:
    /// Holds the looks of `frame`, each under the first of them that is equal to it, which it gives for each.
    const std::vector<int>& Of(const FrameRecord& frame) {
        of = &frame;
        const std::vector<std::uint64_t>& hashes = LookHashes(frame);
        slots = 16;
        while (slots < 2 * frame.looks.size()) slots *= 2;
        table.assign(slots, {0, -1});
        kinds.resize(frame.looks.size());
        for (size_t k = 0; k < frame.looks.size(); k++) {
            std::pair<std::uint64_t, int>& slot = SlotOf(frame.looks[k], hashes[k]);
            if (slot.second < 0) slot = {hashes[k], static_cast<int>(k)};
            kinds[k] = slot.second;
        }
        return kinds;
    }

    /// The first look held that is equal to this one, or -1.
    int Find(const BatchLook& look, std::uint64_t hash) { return SlotOf(look, hash).second; }

private:
    /// The slot of the first look held that is equal, or the empty one where it would go.
    std::pair<std::uint64_t, int>& SlotOf(const BatchLook& look, std::uint64_t hash) {
        for (size_t at = hash & (slots - 1);; at = (at + 1) & (slots - 1)) {
            std::pair<std::uint64_t, int>& slot = table[at];
            if (slot.second < 0 || (slot.first == hash && of->looks[static_cast<size_t>(slot.second)] == look)) {
                return slot;
            }
        }
    }

    const FrameRecord* of = nullptr;
    size_t slots = 16;
    std::vector<std::pair<std::uint64_t, int>> table;
    std::vector<int> kinds;
};

/// The places within the resync window of two frames, older and newer, whose triangles' keys agree, found as each
/// key is added: by distance, the sum of the two places, each distance's from the older place up.
class KeyPairs {
public:
    static constexpr int kOlder = 0;
    static constexpr int kNewer = 1;

    /// Forgets every key.
    void Start() {
        // A slot counts only when it was filled in this search; a search clears nothing.
        if (++search == 0) {
            for (Slot& slot : slots) slot.search = 0;
            search = 1;
        }
        heads.fill(kNone);
        pairCount = 0;
    }

    /// Adds the key of the triangle at `place` of a frame's window, and pairs it with every place of the other frame
    /// whose key agrees.
    void Add(int side, size_t place, std::uint64_t key) {
        Slot& slot = SlotOf(key);
        for (std::int8_t other = slot.first[1 - side]; other != kNone; other = next[1 - side][other]) {
            const auto older = static_cast<std::uint8_t>(side == kOlder ? place : static_cast<size_t>(other));
            const auto newer = static_cast<std::uint8_t>(side == kOlder ? static_cast<size_t>(other) : place);
            const size_t distance = size_t{older} + newer;
            if (distance == 0) continue;
            pairs[pairCount] = {older, heads[distance]};
            heads[distance] = static_cast<std::int16_t>(pairCount++);
        }
        next[side][place] = slot.first[side];
        slot.first[side] = static_cast<std::int8_t>(place);
    }

    /// The older places of the pairs at `distance`, from the first.
    std::span<const size_t> At(size_t distance) {
        found.clear();
        for (std::int16_t pair = heads[distance]; pair != kNone; pair = pairs[static_cast<size_t>(pair)].next) {
            found.push_back(pairs[static_cast<size_t>(pair)].older);
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    static constexpr size_t kPlaces = kResyncWindow + 1;
    static constexpr std::int8_t kNone = -1;
    static constexpr int kSlotBits = 8;
    static_assert((size_t{1} << kSlotBits) >= 4 * kPlaces && kPlaces <= 127);

    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t search = 0;
        /// The last place of each frame added with the key.
        std::array<std::int8_t, 2> first{};
    };
    struct Pair {
        std::uint8_t older = 0;
        std::int16_t next = kNone;
    };

    Slot& SlotOf(std::uint64_t key) {
        for (size_t at = (key * 0x9e3779b97f4a7c15ull) >> (64 - kSlotBits);; at = (at + 1) & (slots.size() - 1)) {
            Slot& slot = slots[at];
            if (slot.search != search) {
                slot = {key, search, {kNone, kNone}};
                return slot;
            }
            if (slot.key == key) return slot;
        }
    }

    std::uint32_t search = 0;
    std::array<Slot, size_t{1} << kSlotBits> slots{};
    /// For each place of each frame, the place added before it with the same key.
    std::array<std::array<std::int8_t, kPlaces>, 2> next{};
    std::array<std::int16_t, 2 * kPlaces> heads{};
    std::array<Pair, kPlaces * kPlaces> pairs{};
    size_t pairCount = 0;
    std::vector<size_t> found;
};

/// Walks two frames side by side and collects where they differ.
class Differ {
public:
    Differ(const FrameRecord& before, const FrameRecord& after) : before(before), after(after) {
        // A frame at rest changes about as many triangles as the frame before, most often a few hundred.
        constexpr size_t kMostReserved = 1024;
        damaged.reserve(std::min(lastDamaged, kMostReserved));
        // Batches that look alike count as one, wherever they fall in the order: each stands for the first of its
        // kind in the frame before.
        thread_local LookKinds kinds;
        if (LooksInPlace()) {
            // Each look is the older frame's at its place, so each kind is too: the first of a kind is of its own kind
            // and comes before every other look of it.
            beforeLook = before.kindOfLook;
            afterLook = before.kindOfLook;
            after.kindOfLook = before.kindOfLook;
            return;
        }
        if (KnownAlike()) {
            // Laying out found every look of the newer frame equal to one of the older's, which gives its kind; and
            // the newer frame's looks are alike where those are, which gives theirs for the next comparison.
            if (before.kindOfLook.size() != before.looks.size()) before.kindOfLook = kinds.Of(before);
            beforeLook = before.kindOfLook;
            thread_local std::vector<int> firstOfKind;
            firstOfKind.assign(before.looks.size(), -1);
            afterLook.resize(after.looks.size());
            after.kindOfLook.resize(after.looks.size());
            for (size_t k = 0; k < after.looks.size(); k++) {
                const int kind = beforeLook[static_cast<size_t>(after.sameLookAs[k])];
                afterLook[k] = kind;
                int& first = firstOfKind[static_cast<size_t>(kind)];
                if (first < 0) first = static_cast<int>(k);
                after.kindOfLook[k] = first;
            }
            return;
        }
        beforeLook = kinds.Of(before);
        const std::vector<std::uint64_t>& afterHashes = LookHashes(after);
        afterLook.resize(after.looks.size());
        for (size_t k = 0; k < after.looks.size(); k++) afterLook[k] = kinds.Find(after.looks[k], afterHashes[k]);
    }

    /// Null when so much changed that the frame is best drawn whole.
    std::optional<std::vector<Change>> Run() {
        const size_t m = before.lookOfTriangle.size();
        const size_t n = after.lookOfTriangle.size();
        size_t i = 0, j = 0;
        while (i < m && j < n && !TooMuch()) {
            if (Same(i, j)) {
                i++, j++;
                // What laying out took over as a run is the same triangle for triangle, in one step for each pair of
                // looks that it lies in.
                for (size_t step; (step = SameAhead(i, j)) > 0;) i += step, j += step;
                continue;
            }
            std::optional<std::pair<size_t, size_t>> skip = Resync(i, j);
            if (!skip) skip = InPlace(i, j);
            if (!skip) return Greedy(i, j);
            for (size_t k = 0; k < skip->first; k++) Damaged(before, i + k, j);
            for (size_t k = 0; k < skip->second; k++) Damaged(after, j + k, j + k);
            i += skip->first;
            j += skip->second;
        }
        Rest(i, j);
        return Result();
    }

private:
    bool Same(size_t i, size_t j) const {
        if (afterLook[after.lookOfTriangle[j]] != beforeLook[before.lookOfTriangle[i]]) return false;
        // A triangle that laying out took over from the frame before is that frame's, bit for bit.
        if (knowsSame && after.sameAs[j] == static_cast<int>(i)) return true;
        const FrameVertex* a = &before.vertices[i * 3];
        const FrameVertex* b = &after.vertices[j * 3];
        // Most triangles that differ do so in where their first corner lies, which is compared inline.
        return std::memcmp(&a->positionAndUv, &b->positionAndUv, sizeof(Vec4)) == 0 &&
               std::memcmp(a, b, 3 * sizeof(FrameVertex)) == 0;
    }

    /// What two triangles that are the same share: their looks' kind and where their first corner lies. Within the
    /// search below each triangle is weighed against many of the other frame's, so its key is read from memory once.
    std::uint64_t KeyOf(const FrameRecord& frame, const std::vector<int>& kindOfLook, size_t triangle) const {
        std::uint64_t corner[2];
        std::memcpy(corner, &frame.vertices[triangle * 3].positionAndUv, sizeof corner);
        const auto kind = static_cast<std::uint32_t>(kindOfLook[static_cast<size_t>(frame.lookOfTriangle[triangle])]);
        return (corner[0] * 0x9e3779b97f4a7c15ull) ^ std::rotl(corner[1] * 0xc2b2ae3d27d4eb4full, 29) ^ kind;
    }

    /// The fewest triangles to skip in each frame for them to agree again, when that is near. The pairs are weighed
    /// in the same order as ever, nearest first and then from the older frame's first, but only those whose keys
    /// agree, which the keys' table names as each key is read: a run that changed in place is not weighed pair by
    /// pair.
    std::optional<std::pair<size_t, size_t>> Resync(size_t i, size_t j) const {
        const size_t m = before.lookOfTriangle.size();
        const size_t n = after.lookOfTriangle.size();
        // Only the pairs within both frames are weighed, and each distance reads at most one more triangle of each.
        const size_t beforeLeft = m - i;
        const size_t afterLeft = n - j;
        thread_local KeyPairs pairs;
        pairs.Start();
        size_t keyed = 0;
        for (size_t distance = 1; distance <= 2 * kResyncWindow; distance++) {
            for (; keyed <= std::min(distance, kResyncWindow); keyed++) {
                if (keyed < beforeLeft) pairs.Add(KeyPairs::kOlder, keyed, KeyOf(before, beforeLook, i + keyed));
                if (keyed < afterLeft) pairs.Add(KeyPairs::kNewer, keyed, KeyOf(after, afterLook, j + keyed));
            }
            for (const size_t a : pairs.At(distance)) {
                if (Same(i + a, j + (distance - a))) return std::pair{a, distance - a};
            }
            if (i + distance >= m && j + distance >= n) break;
        }
        return std::nullopt;
    }

    /// Beyond the window, the fewest triangles to skip in both frames alike for them to agree again: a run longer
    /// than the window that changed in place, as the triangles of a thing that breathes at rest, each of its letters
    /// and slices a little larger, are. Walking the run costs far less than hashing the rest of both frames.
    std::optional<std::pair<size_t, size_t>> InPlace(size_t i, size_t j) const {
        const size_t m = before.lookOfTriangle.size();
        const size_t n = after.lookOfTriangle.size();
        for (size_t run = kResyncWindow + 1; i + run < m && j + run < n; run++) {
            if (Same(i + run, j + run)) return std::pair{run, run};
        }
        return std::nullopt;
    }

    /// For changes too far apart to resync: each triangle of the new frame takes the next equal one of the old,
    /// found by hash.
    std::optional<std::vector<Change>> Greedy(size_t i, size_t j) {
        std::unordered_map<std::uint64_t, std::vector<size_t>> places;
        for (size_t k = before.lookOfTriangle.size(); k-- > i;)
            places[HashOf(before, k, beforeLook[before.lookOfTriangle[k]])].push_back(k);
        for (; j < after.lookOfTriangle.size() && !TooMuch(); j++) {
            const int look = afterLook[after.lookOfTriangle[j]];
            const auto found = look < 0 ? places.end() : places.find(HashOf(after, j, look));
            std::optional<size_t> match;
            if (found != places.end()) {
                std::vector<size_t>& candidates = found->second;  // Nearest last.
                while (!candidates.empty() && candidates.back() < i) candidates.pop_back();
                if (!candidates.empty() && Same(candidates.back(), j)) match = candidates.back();
            }
            if (!match) {
                Damaged(after, j, j);
                continue;
            }
            for (; i < *match; i++) Damaged(before, i, j);
            i++;
        }
        Rest(i, j);
        return Result();
    }

    void Rest(size_t i, size_t j) {
        for (; i < before.lookOfTriangle.size() && !TooMuch(); i++) Damaged(before, i, j);
        for (; j < after.lookOfTriangle.size() && !TooMuch(); j++) Damaged(after, j, j);
    }

    /// Notes a triangle of either frame that the other lacks. One that changes no pixel is noted all the same, for
    /// where it reaches.
    void Damaged(const FrameRecord& frame, size_t triangle, size_t at) {
        const bool newer = &frame == &after;
        const FrameRecord::TriangleDamage found = DamageOf(frame, triangle, newer);
        if (found.reach.IsEmpty()) return;
        damaged.push_back({at, found.rect, found.reach, newer});
        damagedPixels += found.rect.Area();
    }

    /// Where the triangle may differ and where it reaches. The older frame's triangles are asked for in their order,
    /// as were the newer's in the comparison before, which noted them.
    FrameRecord::TriangleDamage DamageOf(const FrameRecord& frame, size_t triangle, bool newer) {
        const std::vector<FrameRecord::TriangleDamage>& noted = frame.damageOfTriangles;
        if (!newer) {
            while (olderNoted < noted.size() && noted[olderNoted].triangle < triangle) olderNoted++;
            if (olderNoted < noted.size() && noted[olderNoted].triangle == triangle) return noted[olderNoted];
        }
        const PixelRect reach = TriangleBounds(frame, triangle);
        const FrameRecord::TriangleDamage damage{triangle, reach.IsEmpty() ? reach : InkWithin(frame, triangle, reach),
                                                 reach};
        if (newer && (noted.empty() || noted.back().triangle < triangle)) frame.damageOfTriangles.push_back(damage);
        return damage;
    }

    bool TooMuch() const { return damagedPixels > kGiveUpViewports * after.viewport.Area(); }

    std::optional<std::vector<Change>> Result() {
        if (TooMuch()) return std::nullopt;
        lastDamaged = damaged.size();
        return std::move(damaged);
    }

    /// How many triangles from `j` of the newer frame on laying out took over as a run from the older frame's from `i`
    /// on, within one look of each frame whose kinds agree: each the same as the other.
    size_t SameAhead(size_t i, size_t j) {
        if (!knowsRuns || i >= before.lookOfTriangle.size() || j >= after.lookOfTriangle.size()) return 0;
        const std::vector<FrameRecord::SameRun>& runs = after.sameRuns;
        while (run < runs.size() && runs[run].first + runs[run].count <= j) run++;
        if (run == runs.size() || runs[run].first > j || runs[run].was + (j - runs[run].first) != i) return 0;
        const int afterLookOf = after.lookOfTriangle[j];
        const int beforeLookOf = before.lookOfTriangle[i];
        if (afterLook[afterLookOf] != beforeLook[beforeLookOf]) return 0;
        return std::min({runs[run].first + runs[run].count - j, after.endOfLook[static_cast<size_t>(afterLookOf)] - j,
                         before.endOfLook[static_cast<size_t>(beforeLookOf)] - i});
    }

    /// Whether laying the newer frame out found each of its looks equal to the older frame's at its place, whose kinds
    /// are known: at rest, where only the triangles change.
    bool LooksInPlace() const {
        const size_t count = after.looks.size();
        if (after.before != &before || before.looks.size() != count || after.sameLookAs.size() != count ||
            before.kindOfLook.size() != count) {
            return false;
        }
        for (size_t k = 0; k < count; k++) {
            if (after.sameLookAs[k] != static_cast<int>(k)) return false;
        }
        return true;
    }

    /// Whether laying the newer frame out found each of its looks equal to one of the older frame's.
    bool KnownAlike() const {
        if (after.before != &before || after.sameLookAs.size() != after.looks.size()) return false;
        return std::ranges::all_of(
            after.sameLookAs, [&](int look) { return look >= 0 && static_cast<size_t>(look) < before.looks.size(); });
    }

    const FrameRecord& before;
    const FrameRecord& after;
    const bool knowsSame = after.before == &before && after.sameAs.size() == after.lookOfTriangle.size();
    const bool knowsRuns =
        knowsSame && after.endOfLook.size() == after.looks.size() && before.endOfLook.size() == before.looks.size();
    size_t run = 0;
    /// Where the older frame's noted damage has been read up to.
    size_t olderNoted = 0;
    /// Kept with their room from one comparison to the next.
    static inline thread_local std::vector<int> beforeLook;
    static inline thread_local std::vector<int> afterLook;
    std::vector<Change> damaged;
    long damagedPixels = 0;
    static inline thread_local size_t lastDamaged = 0;
};

/// How many more pixels drawing the two as one costs than drawing them apart, counting what each pass over the batches
/// costs besides its pixels.
long Waste(const PixelRect& a, const PixelRect& b, long pixelsPerPass) {
    return a.Joined(b).Area() - a.Area() - b.Area() - pixelsPerPass;
}

/// Joins, pair by pair, the two whose joining wastes least (the first such pair in their order), until at most `most`
/// remain and joining any two more would waste pixels. Each rectangle keeps the partner after it that it wastes least
/// with: a join changes only the pairs of the joined one, and of those whose partner it was or took the place of. The
/// rectangles are none of them empty, and what is left of them stays in `rects`, in their order.
void JoinPairs(std::vector<PixelRect>& rects, size_t most, long pixelsPerPass) {
    const size_t count = rects.size();
    if (count < 2) return;
    struct Partner {
        long waste = std::numeric_limits<long>::max();
        size_t with = 0;
    };
    // Kept with their room from one frame to the next. A joined rectangle stays in the place of the first of the two,
    // so those left keep their order; the area of each is worked out once, and again only for the joined one.
    thread_local std::vector<std::uint8_t> gone;
    thread_local std::vector<Partner> partner;
    thread_local std::vector<long> area;
    gone.assign(count, 0);
    partner.assign(count, {});
    area.resize(count);
    const auto areaOf = [](const PixelRect& rect) {
        return long{rect.high.x - rect.low.x} * (rect.high.y - rect.low.y);
    };
    for (size_t k = 0; k < count; k++) area[k] = areaOf(rects[k]);
    // As `Waste`: no rectangle here, and so none joined, is empty.
    const auto waste = [&](size_t a, size_t b) {
        return areaOf(rects[a].Joined(rects[b])) - area[a] - area[b] - pixelsPerPass;
    };
    const auto findPartner = [&](size_t a) {
        partner[a] = {};
        for (size_t b = a + 1; b < count; b++) {
            if (gone[b]) continue;
            if (const long wasted = waste(a, b); wasted < partner[a].waste) partner[a] = {wasted, b};
        }
    };
    for (size_t a = 0; a + 1 < count; a++) findPartner(a);
    for (size_t left = count; left > 1; left--) {
        size_t first = count;
        for (size_t a = 0; a + 1 < count; a++) {
            if (!gone[a] && partner[a].with != 0 && (first == count || partner[a].waste < partner[first].waste)) {
                first = a;
            }
        }
        const long least = partner[first].waste;
        if (least > 0 && left <= most) break;
        const size_t second = partner[first].with;
        rects[first] = rects[first].Joined(rects[second]);
        area[first] = areaOf(rects[first]);
        gone[second] = 1;
        for (size_t a = 0; a + 1 < count; a++) {
            if (gone[a] || partner[a].with == 0) continue;
            if (a == first || partner[a].with == first || partner[a].with == second) {
                findPartner(a);
            } else if (a < first) {
                // Only its pair with the joined one changed, and its partner stays unless that pair now wastes less,
                // or as little from an earlier place.
                const long wasted = waste(a, first);
                if (wasted < partner[a].waste || (wasted == partner[a].waste && first < partner[a].with)) {
                    partner[a] = {wasted, first};
                }
            }
        }
    }
    size_t kept = 0;
    for (size_t k = 0; k < count; k++) {
        if (!gone[k]) rects[kept++] = rects[k];
    }
    rects.resize(kept);
}

}  // namespace

std::vector<PixelRect> JoinRects(std::vector<PixelRect> rects, size_t most, long pixelsPerPass) {
    // The triangles of one thing follow one another, so a rectangle most often joins one of the last few: here only
    // where that adds no pixels. Were the cost of a pass counted as well, a rectangle could creep, a few pixels at a
    // time, over the small parts of something that lies near it (the letters on a button beside a glinting picture),
    // until it joined places that the pairing below keeps apart. What is joined so far lies at the front of `rects`,
    // before the next that it takes, so that no other list is made.
    constexpr size_t kNeighbours = 4;
    size_t joined = 0;
    for (size_t k = 0; k < rects.size(); k++) {
        const PixelRect rect = rects[k];
        if (rect.IsEmpty()) continue;
        const size_t neighbours = std::min(joined, kNeighbours);
        size_t near = 0;
        while (near < neighbours && Waste(rects[joined - 1 - near], rect, 0) > 0) near++;
        if (near < neighbours) {
            rects[joined - 1 - near] = rects[joined - 1 - near].Joined(rect);
        } else {
            rects[joined++] = rect;
        }
    }
    rects.resize(joined);
    // Neighbours in the drawing order lie close on the whole.
    while (rects.size() > kMostRectsToPair) {
        size_t halved = 0;
        for (size_t k = 0; k < rects.size(); k += 2)
            rects[halved++] = k + 1 < rects.size() ? rects[k].Joined(rects[k + 1]) : rects[k];
        rects.resize(halved);
    }
    JoinPairs(rects, most, pixelsPerPass);
    return rects;
}

bool SameTriangle(const FrameRecord& a, size_t triangleOfA, const FrameRecord& b, size_t triangleOfB) {
    return std::memcmp(&a.vertices[triangleOfA * 3], &b.vertices[triangleOfB * 3], 3 * sizeof(FrameVertex)) == 0 &&
           a.looks[a.lookOfTriangle[triangleOfA]] == b.looks[b.lookOfTriangle[triangleOfB]];
}

void AddWithout(const PixelRect& rect, const PixelRect& hole, std::vector<PixelRect>& left) {
    const PixelRect cut = rect.Within(hole);
    if (cut.IsEmpty()) {
        if (!rect.IsEmpty()) left.push_back(rect);
        return;
    }
    const auto keep = [&](const PixelRect& part) {
        if (!part.IsEmpty()) left.push_back(part);
    };
    keep({rect.low, {rect.high.x, cut.low.y}});
    keep({{rect.low.x, cut.high.y}, rect.high});
    keep({{rect.low.x, cut.low.y}, {cut.low.x, cut.high.y}});
    keep({{cut.high.x, cut.low.y}, {rect.high.x, cut.high.y}});
}

FrameRecord FrameHistory::Recycled() {
    if (!spare) return {.before = last.get()};
    FrameRecord record = std::move(*spare);
    // What is left of it holds the next frame compared.
    emptied = std::move(spare);
    // Its vertices, its notes of each triangle and its looks are those of the frame that the last one was compared
    // with, which the last one names: laying out lays over them.
    record.holdsEarlier = true;
    record.lookOfTriangle.clear();
    record.sources.clear();
    record.commandInputs.clear();
    record.sameAs.clear();
    record.lookHashes.clear();
    record.kindOfLook.clear();
    record.damageOfTriangles.clear();
    record.textureOfLook.clear();
    record.sameLookAs.clear();
    record.endOfLook.clear();
    record.sameRuns.clear();
    record.listFrame = 0;
    record.before = last.get();
    return record;
}

namespace {

Damage Between(const FrameRecord& before, const FrameRecord& after, FrameHistory::Passes passes) {
    if (before.viewport != after.viewport || before.background != after.background ||
        before.generation != after.generation) {
        return {.everything = true};
    }
    std::optional<std::vector<Change>> changes = Differ(before, after).Run();
    if (!changes) return {.everything = true};
    std::vector<PixelRect> rects = UnhiddenRects(after, *changes);
    Damage damage{.rects = JoinRects(std::move(rects), passes.mostRects, passes.pixelsPerPass),
                  .changes = std::move(*changes)};
    long area = 0;
    for (const PixelRect& rect : damage.rects) area += rect.Area();
    if (static_cast<double>(area) > FrameHistory::kMostDamagedShare * static_cast<double>(after.viewport.Area())) {
        return {.everything = true};
    }
    return damage;
}

}  // namespace

Damage FrameHistory::Compare(FrameRecord frame, Passes passes) {
    std::unique_ptr<FrameRecord> kept = emptied ? std::move(emptied) : std::make_unique<FrameRecord>();
    *kept = std::move(frame);
    std::unique_ptr<FrameRecord> before = std::exchange(last, std::move(kept));
    Damage damage = before ? Between(*before, *last, passes) : Damage{.everything = true};
    // Once compared, the frame before is only memory for the next.
    if (before) before->sources.clear();
    last->before = nullptr;
    spare = std::move(before);
    return damage;
}

}  // namespace engine
