#include "engine/render/painter.h"

#include <algorithm>

namespace engine {

void Painter::Begin(const Affine& toWorld, std::shared_ptr<const Material> newMaterial, std::optional<Rect> worldClip) {
    toTarget = worldToTarget * toWorld;
    material = std::move(newMaterial);
    clip = DrawList::kWholeTarget;
    if (worldClip) {
        clip = glm::clamp(Vec4(Vec2(worldToTarget.Point(worldClip->min)), Vec2(worldToTarget.Point(worldClip->max))),
                          0.f, 1.f);
    }
}

void Painter::Stamp(Sprite sprite, Vec2 position, Vec2 size, float degrees, Color color) {
    if (color.a <= 0) return;
    const size_t first = list.vertices.size();
    const Vec2 low = -size * (sprite ? sprite.Pivot() : Vec2(0.5f));
    AppendQuad(list.vertices, sprite, low, low + size, color);
    const Vec2 right(std::cos(degrees * kDegreesToRadians), std::sin(degrees * kDegreesToRadians));
    const Vec2 up(-right.y, right.x);
    for (Vertex& vertex : std::span(list.vertices).subspan(first)) {
        vertex.position = Vec3(position + right * vertex.position.x + up * vertex.position.y, 0);
    }
    Finish(first);
}

void Painter::Ribbon(Sprite sprite, std::span<const RibbonPoint> points) {
    const auto edge = [&](size_t index, float v) {
        const RibbonPoint& point = points[index];
        const Vec2 before = points[index > 0 ? index - 1 : 0].position;
        const Vec2 after = points[std::min(index + 1, points.size() - 1)].position;
        const Vec2 along = Normalized(Normalized(point.position - before) + Normalized(after - point.position));
        const Vec2 across = Vec2(-along.y, along.x) * point.width * (v - 0.5f);
        return Vertex{Vec3(point.position + across, 0), {point.u, v}, point.color, sprite};
    };
    const size_t first = list.vertices.size();
    for (size_t i = 1; i < points.size(); i++) {
        const Vertex low = edge(i - 1, 0);
        const Vertex high = edge(i, 1);
        list.vertices.insert(list.vertices.end(), {low, edge(i - 1, 1), high, high, edge(i, 0), low});
    }
    Finish(first);
}

void Painter::Triangles(std::span<const Vertex> vertices) {
    Build([&](std::vector<Vertex>& all) { all.insert(all.end(), vertices.begin(), vertices.end()); });
}

void Painter::Triangles(std::span<const Vertex> vertices, float alpha) {
    const size_t first = list.vertices.size();
    Place(vertices, alpha, list.vertices);
    Command(first);
}

void Painter::Place(std::span<const Vertex> vertices, float alpha, std::vector<Vertex>& placed) const {
    // Placed as they are copied, which spares a second pass over them.
    const size_t first = placed.size();
    const size_t count = vertices.size() / 3 * 3;
    if (placed.capacity() < first + count) placed.reserve(std::max(first + count, placed.capacity() * 2));
    for (const Vertex& from : vertices.first(count)) {
        Vertex& vertex = placed.emplace_back(from);
        vertex.position = toTarget.Point(vertex.position);
        if (alpha != 1) vertex.color.a *= alpha;
    }
}

void Painter::Placed(std::span<const Vertex> vertices) {
    std::vector<Vertex>& all = list.vertices;
    const size_t first = all.size();
    if (all.capacity() < first + vertices.size()) all.reserve(std::max(first + vertices.size(), all.capacity() * 2));
    all.insert(all.end(), vertices.begin(), vertices.end());
    Command(first);
}

void Painter::Finish(size_t first) {
    const size_t count = (list.vertices.size() - first) / 3 * 3;
    list.vertices.resize(first + count);
    for (Vertex& vertex : std::span(list.vertices).subspan(first)) vertex.position = toTarget.Point(vertex.position);
    Command(first);
}

void Painter::Command(size_t first) {
    const size_t count = list.vertices.size() - first;
    if (count == 0) return;
    if (list.commands.empty() || list.commands.back().material != material || list.commands.back().clip != clip) {
        list.commands.push_back({material, clip, first, 0});
    }
    DrawList::Command& command = list.commands.back();
    command.count = first + count - command.first;
}

}  // namespace engine
