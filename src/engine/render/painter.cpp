/*
 * Turns sprites, ribbons and triangles into vertices in the target's unit square, and groups runs
 * of them into the commands of a DrawList. Begin sets the placement, material and clip for the
 * calls after it. Shapes are written between Open and Close: Open chooses the list or a waiting
 * buffer, and Close cuts to whole triangles, places them if asked and adds the command. Placed and
 * Again take vertices that are placed already. In a list with a frame number, `written` tells how
 * far this frame has painted.
 */
#include "engine/render/painter.h"

#include <algorithm>

namespace engine {
namespace {

/// Where vertices wait while they cannot yet be written in their place; it keeps its room from one renderer to the
/// next.
std::vector<Vertex>& Waiting() {
    thread_local std::vector<Vertex> waiting;
    return waiting;
}

}  // namespace

void Painter::Begin(const Affine& toWorld, std::shared_ptr<const Material> newMaterial, std::optional<Rect> worldClip) {
    toTarget = worldToTarget * toWorld;
    material = std::move(newMaterial);
    // Set back first, so that a renderer without a clip does not inherit the one before it.
    clip = DrawList::kWholeTarget;
    if (worldClip) {
        clip = glm::clamp(Vec4(Vec2(worldToTarget.Point(worldClip->min)), Vec2(worldToTarget.Point(worldClip->max))),
                          0.f, 1.f);
    }
}

void Painter::Stamp(Sprite sprite, Vec2 position, Vec2 size, float degrees, Color color) {
    if (color.a <= 0) return;
    std::vector<Vertex>& out = Open();
    const size_t first = out.size();
    // Puts the pivot at the origin, about which the turn below is made: size (2, 1) with pivot
    // (0.5, 0.5) starts at (-1, -0.5).
    const Vec2 low = -size * (sprite ? sprite.Pivot() : Vec2(0.5f));
    AppendQuad(out, sprite, low, low + size, color);
    const Vec2 right(std::cos(degrees * kDegreesToRadians), std::sin(degrees * kDegreesToRadians));
    const Vec2 up(-right.y, right.x);
    for (Vertex& vertex : std::span(out).subspan(first)) {
        vertex.position = Vec3(position + right * vertex.position.x + up * vertex.position.y, 0);
    }
    Close(first, true);
}

void Painter::Ribbon(Sprite sprite, std::span<const RibbonPoint> points) {
    const auto edge = [&](size_t index, float v) {
        const RibbonPoint& point = points[index];
        const Vec2 before = points[index > 0 ? index - 1 : 0].position;
        const Vec2 after = points[std::min(index + 1, points.size() - 1)].position;
        // The mean direction of the segments on either side, so that both share one edge at a
        // bend: arriving along (1, 0) and leaving along (0, 1) gives about (0.71, 0.71).
        const Vec2 along = Normalized(Normalized(point.position - before) + Normalized(after - point.position));
        const Vec2 across = Vec2(-along.y, along.x) * point.width * (v - 0.5f);
        return Vertex{Vec3(point.position + across, 0), {point.u, v}, point.color, sprite};
    };
    std::vector<Vertex>& out = Open();
    const size_t first = out.size();
    for (size_t i = 1; i < points.size(); i++) {
        const Vertex low = edge(i - 1, 0);
        const Vertex high = edge(i, 1);
        out.insert(out.end(), {low, edge(i - 1, 1), high, high, edge(i, 0), low});
    }
    Close(first, true);
}

void Painter::Triangles(std::span<const Vertex> vertices) {
    Build([&](std::vector<Vertex>& all) { all.insert(all.end(), vertices.begin(), vertices.end()); });
}

void Painter::Triangles(std::span<const Vertex> vertices, float alpha) {
    std::vector<Vertex>& out = Open();
    const size_t first = out.size();
    Place(vertices, alpha, out);
    // Place has applied the placement already; a second time would move the vertices again.
    Close(first, false);
}

void Painter::Place(std::span<const Vertex> vertices, float alpha, std::vector<Vertex>& placed) const {
    // Placed as they are copied, which spares a second pass over them.
    const size_t first = placed.size();
    const size_t count = vertices.size() / 3 * 3;
    // Doubling keeps many small calls from reallocating each time. The storage may move here, so
    // `vertices` must not lie in `placed`.
    if (placed.capacity() < first + count) placed.reserve(std::max(first + count, placed.capacity() * 2));
    for (const Vertex& from : vertices.first(count)) {
        Vertex& vertex = placed.emplace_back(from);
        vertex.position = toTarget.Point(vertex.position);
        if (alpha != 1) vertex.color.a *= alpha;
    }
}

void Painter::Placed(std::span<const Vertex> vertices) {
    const size_t at = list.Written();
    const size_t count = vertices.size() / 3 * 3;
    PutAt(at, vertices.first(count));
    Command(at, count);
}

void Painter::Again(DrawList::Mark& mark, std::span<const Vertex> placed) {
    const size_t at = list.Written();
    const size_t count = placed.size() / 3 * 3;
    // A frame carried over left unpainted what the frame painted whole before it placed.
    const bool known =
        mark.frame != 0 && (mark.frame == list.last || mark.frame == list.wholeBefore) && mark.count == count;
    // Nothing before them in this frame has moved them, nor written over them.
    const bool inPlace = known && mark.first == at && at + count <= list.vertices.size();
    if (!inPlace) PutAt(at, placed.first(count));
    if (known && count > 0) {
        std::vector<DrawList::Kept>& kept = list.kept;
        // Joins runs that are adjacent both now and before: after {0, 6, 0}, six vertices at 6
        // that lay at 6 give {0, 12, 0}, but had they lain at 12 they would start a new run.
        if (!kept.empty() && kept.back().first + kept.back().count == at &&
            kept.back().was + kept.back().count == mark.first) {
            kept.back().count += count;
        } else {
            kept.push_back({at, count, mark.first});
        }
    }
    // PutAt is skipped for vertices left in place, so `written` moves on here, before MarkFrom
    // reads it.
    if (list.frame != 0) list.written = at + count;
    Command(at, count);
    mark = MarkFrom(at);
}

std::vector<Vertex>& Painter::Open() {
    // Appending is right only where no older vertices lie past `written`. Close relies on this
    // choice.
    direct = list.frame == 0 || list.written == list.vertices.size();
    if (direct) return list.vertices;
    std::vector<Vertex>& waiting = Waiting();
    waiting.clear();
    return waiting;
}

void Painter::Close(size_t first, bool place) {
    std::vector<Vertex>& out = direct ? list.vertices : Waiting();
    const size_t count = (out.size() - first) / 3 * 3;
    out.resize(first + count);
    if (place) {
        for (Vertex& vertex : std::span(out).subspan(first)) vertex.position = toTarget.Point(vertex.position);
    }
    const size_t at = direct ? first : list.written;
    if (!direct) PutAt(at, out);
    if (list.frame != 0) list.written = at + count;
    Command(at, count);
}

void Painter::PutAt(size_t at, std::span<const Vertex> vertices) {
    std::vector<Vertex>& all = list.vertices;
    // This part overwrites and the rest is appended: 6 vertices at 9 in a list of 12 overwrite 3
    // and add 3. `at` must not exceed the size, or the unsigned difference wraps.
    const size_t over = std::min(vertices.size(), all.size() - at);
    std::copy_n(vertices.begin(), over, all.begin() + static_cast<std::ptrdiff_t>(at));
    const size_t more = vertices.size() - over;
    if (more > 0) {
        if (all.capacity() < all.size() + more) all.reserve(std::max(all.size() + more, all.capacity() * 2));
        all.insert(all.end(), vertices.begin() + static_cast<std::ptrdiff_t>(over), vertices.end());
    }
    if (list.frame != 0) list.written = at + vertices.size();
}

void Painter::Command(size_t first, size_t count) {
    if (count == 0) return;
    if (list.commands.empty() || list.commands.back().material != material || list.commands.back().clip != clip) {
        list.commands.push_back({material, clip, first, 0});
    }
    DrawList::Command& command = list.commands.back();
    // Reaches to the end of the new vertices, which must follow the command's own: one that starts
    // at 30, given 6 more at 36, counts 12.
    command.count = first + count - command.first;
}

}  // namespace engine
