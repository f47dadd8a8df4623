/*
 * Draws text outlines by reshaping the mesh and leaving the painting to a shader. On its first
 * frame an outline gives its graphic the shader's material, works out its width for the screen and
 * joins a shared list; then the active graphics on that list are rebuilt. `ModifyMesh` widens the
 * triangles one by one and stores what the shader needs in their spare channels.
 */
#include "core/presentation/text/outline_extension.h"

#include "engine/host/device.h"
#include "engine/ui/canvas.h"

namespace core {

ENGINE_COMPONENT(OutlineExtension);

namespace {

using engine::Vertex;

constexpr std::string_view kOutlineShader = "text_outline";

/// The outlines that are enabled, in the order in which they joined.
using LiveOutlines = List<OutlineExtension*>;

/// One side of a triangle, in the node's space and in the picture.
struct Edge {
    Edge(const Vertex& from, const Vertex& to) : span(to.position - from.position), uvSpan(to.uv - from.uv) {}

    /// How far the picture moves for one unit along an axis that this edge follows.
    Vec2 UvPerUnit(int axis) const {
        const float length = glm::length(span);
        // The sign makes the result the same whichever way the edge runs: a span of -10 in x with
        // a picture span of -0.5 gives 0.05 per unit, as does 10 with 0.5. An edge of no length
        // gives no shift, which avoids dividing by zero.
        return length > 0 ? uvSpan / length * (span[axis] > 0 ? 1.0f : -1.0f) : Vec2(0);
    }

    Vec2 span;
    Vec2 uvSpan;
};

Vec2 Min(Vec2 a, Vec2 b, Vec2 c) {
    return glm::min(a, glm::min(b, c));
}

Vec2 Max(Vec2 a, Vec2 b, Vec2 c) {
    return glm::max(a, glm::max(b, c));
}

void GrowTriangle(Vertex& a, Vertex& b, Vertex& c, Color color, float width) {
    const Vec2 centre = (Min(a.position, b.position, c.position) + Max(a.position, b.position, c.position)) / 2.0f;
    // Taken before the loop shifts the `uv` values, so the shader gets the glyph's own bounds and
    // not the widened ones.
    const engine::Vec4 uvBounds(Min(a.uv, b.uv, c.uv), Max(a.uv, b.uv, c.uv));
    Edge level(a, b);
    Edge upright(b, c);
    if (std::abs(engine::Normalized(level.span).x) <= std::abs(engine::Normalized(upright.span).x)) {
        std::swap(level, upright);
    }
    for (Vertex* vertex : {&a, &b, &c}) {
        const float x = vertex->position.x > centre.x ? width : -width;
        const float y = vertex->position.y > centre.y ? width : -width;
        vertex->position += Vec3(x, y, 0);
        // With corners at 0 and 10 and a width of 2, the corners move to -2 and 12. The picture
        // moves along at the same rate, so the glyph keeps its size.
        vertex->uv += level.UvPerUnit(0) * x + upright.UvPerUnit(1) * y;
        vertex->uv1 = uvBounds;
        vertex->normal = {0, 0, width};
        vertex->uv3 = {color.r, color.g, color.b, color.a};
    }
}

}  // namespace

void OutlineExtension::InitOutline() {
    const auto graphic = OwnNode().GetComponent<engine::Graphic>();
    if (!graphic) return;
    if (!graphic->SharedMaterial() || graphic->SharedMaterial()->shader != kOutlineShader) {
        const auto material = std::make_shared<engine::Material>(kOutlineShader);
        material->name = "OutlineExtensionMaterial";
        graphic->SetMaterial(material);
    }
    FixOutlineWidth();
}

void OutlineExtension::OnEnable() {
    LiveOutlines& live = World::Shared<LiveOutlines>();
    if (!live.Contains(this)) live.push_back(this);
}

void OutlineExtension::OnFirstFrame() {
    InitOutline();
    OnEnable();
    RefreshAllOutline();
}

void OutlineExtension::OnDisable() {
    World::Shared<LiveOutlines>().Remove(this);
}

void OutlineExtension::RefreshAllOutline() {
    // Walks a copy, so a change to the shared list during the switching cannot upset the loop.
    for (OutlineExtension* outline : LiveOutlines(World::Shared<LiveOutlines>())) {
        if (!outline->GetNode()->ActiveInHierarchy()) continue;
        if (const auto graphic = outline->GetNode()->GetComponent<engine::Graphic>()) {
            graphic->SetEnabled(false);
            graphic->SetEnabled(true);
        }
    }
}

void OutlineExtension::FixOutlineWidth() {
    const Vec2 scale = engine::Screen::Size() / Vec2(engine::Canvas::kReferenceWidth, engine::Canvas::kReferenceHeight);
    // The smaller ratio wins: a width of 2 on a screen 2 times as wide and 1.5 times as high as
    // the reference becomes 3.
    fixedOutlineWidth = outlineWidth * std::min(scale.x, scale.y);
}

void OutlineExtension::ModifyMesh(std::vector<Vertex>& triangles) {
    ProcessVertices(triangles, outlineColor, fixedOutlineWidth);
}

void OutlineExtension::ProcessVertices(std::span<Vertex> triangles, Color color, float width) {
    for (size_t i = 0; i + 3 <= triangles.size(); i += 3) {
        GrowTriangle(triangles[i], triangles[i + 1], triangles[i + 2], color, width);
    }
}

}  // namespace core
