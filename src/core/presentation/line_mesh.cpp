/*
 * Builds a flat textured strip along a list of points and hands it to the mesh renderer on the
 * same node. The overloads without points read them from `path` and the size from a texture, then
 * call the ones that build. The right-angle builder makes straight bodies and cuts each corner
 * into two triangles; the mitred one puts a single slanted edge at each point. Both measure with
 * `Strip`, add vertices in left and right pairs, and let V grow with the distance covered. Extra
 * data for the shader travels in the normals, which therefore hold no real surface directions.
 */
#include "core/presentation/line_mesh.h"

#include "core/board/table.h"
#include "engine/render/mesh.h"

namespace core {

ENGINE_COMPONENT(EliminateLineMesh);

namespace {

using engine::Mesh;

// A quarter turn against the clock: {1, 0} gives {0, 1}.
Vec2 LeftOf(Vec2 heading) {
    return {-heading.y, heading.x};
}

// Positive when `b` points to the left of `a`, negative to the right, and zero when they are
// parallel or opposite. {1, 0} and {0, 1} give 1.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Snaps the run to one of the four directions, so a slightly slanted run still gets an exact axis
// and the test for a corner can compare with zero.
Vec2 Heading(Vec2 from, Vec2 to) {
    const Cell step = StepOf(EliminateLineMesh::PointToPointDirection(from, to));
    return Vec2(step.w, step.h);
}

/// The measures of a strip that is as wide as its texture, times a scale.
struct Strip {
    // `scale` widens the strip but leaves `vPerUnit` alone, so the texture is not stretched
    // lengthwise. A texture kPixelsPerUnit wide and high gives a half width of 0.5 at scale 1, and
    // one repeat for each unit of path.
    Strip(int textureWidth, int textureHeight, float scale)
        : halfWidth(textureWidth * scale / (2 * engine::kPixelsPerUnit)),
          vPerUnit(engine::kPixelsPerUnit / textureHeight),
          aspect(static_cast<float>(textureHeight) / textureWidth) {}

    // Half the strip's width, measured along the path in V; a corner square reaches this far
    // before and after its point.
    float HalfWidthInV() const { return halfWidth * vPerUnit; }

    float halfWidth;
    float vPerUnit;
    float aspect;
};

/// Adds the two ends of a line across the strip, left first, and returns the index of the left one.
int AddEdge(Mesh& mesh, Vec2 middle, Vec2 toLeft, float v, Vec3 normal) {
    // Positions, UVs and normals must grow together, since one index serves all three.
    mesh.vertices.Append({Vec3(middle + toLeft, 0), Vec3(middle - toLeft, 0)});
    mesh.uv.Append({{0, v}, {1, v}});
    mesh.normals.Append({normal, normal});
    return mesh.vertices.Count() - 2;
}

/// Fills the space between two edges that were added one after the other.
void JoinEdges(Mesh& mesh, int first) {
    // Relies on the order left, right, left, right from `first` on. No other vertices may be added
    // between the two edges.
    mesh.triangles.Append({first + 1, first, first + 2, first + 2, first + 3, first + 1});
}

/// A corner is a square cut along its diagonal. The shader tells the four kinds of half apart by a code in the normal.
struct Corner {
    enum class Half { Ending, Starting };

    // The ending half lies on the incoming run's side of the diagonal, the starting half on the
    // outgoing run's side. Each takes the edge it shares with its body, plus the outer corner of
    // the square.
    void AddHalf(Mesh& mesh, const Strip& strip, Half half) const {
        const bool turnsLeft = Cross(in, out) > 0;
        const bool starting = half == Half::Starting;
        const Vec2 heading = starting ? out : in;
        const float side = starting ? 1 : -1;
        const float code = starting ? (turnsLeft ? 0.75f : 0.85f) : (turnsLeft ? 0.55f : 0.65f);
        const float edgeV = v + side * strip.HalfWidthInV();
        const Vec3 normal(strip.aspect, edgeV, code);

        const int left =
            AddEdge(mesh, point + heading * side * strip.halfWidth, LeftOf(heading) * strip.halfWidth, edgeV, normal);
        // The outer corner: for `in` {1, 0} and `out` {0, 1} it lies at {1, -1} half widths from
        // the point. That is the right side of a left turn, hence U is 1 there.
        mesh.vertices.emplace_back(point + (in - out) * strip.halfWidth, 0);
        mesh.uv.emplace_back(turnsLeft ? 1 : 0, v - side * strip.HalfWidthInV());
        mesh.normals.push_back(normal);
        // The third vertex lies ahead of an ending edge but behind a starting one, so the first
        // two indices swap to keep the winding of the bodies.
        mesh.triangles.Append({starting ? left : left + 1, starting ? left + 1 : left, left + 2});
    }

    Vec2 point;
    Vec2 in;
    Vec2 out;
    float v;
};

/// Returns the strip's length in V. Where the path does not turn by a right angle, the runs simply meet.
float BuildRightAngleStrip(Mesh& mesh, const Strip& strip, std::span<const Vec2> points) {
    // Carries a corner from the end of one run to the start of the next, which adds its second
    // half.
    std::optional<Corner> corner;
    float v = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 heading = Heading(points[i], points[i + 1]);
        const auto addBodyEdge = [&](Vec2 point, float inset) {
            return AddEdge(mesh, point + heading * inset, LeftOf(heading) * strip.halfWidth, v + inset * strip.vPerUnit,
                           {strip.aspect, 0, 0});
        };

        if (corner) corner->AddHalf(mesh, strip, Corner::Half::Starting);
        // Bodies stop half a width short of a corner to leave room for its square, so a run
        // between two corners should be at least one full width long. With half width 0.5 and one
        // V per unit, the path (0,0), (2,0), (2,3) has bodies from V 0 to 1.5 and 2.5 to 5, and
        // the corner fills the gap.
        const int first = addBodyEdge(points[i], corner ? strip.halfWidth : 0);
        v += glm::distance(points[i], points[i + 1]) * strip.vPerUnit;

        const Vec2 next = i + 2 < points.size() ? Heading(points[i + 1], points[i + 2]) : heading;
        corner = Cross(heading, next) != 0 ? std::optional(Corner{points[i + 1], heading, next, v}) : std::nullopt;
        addBodyEdge(points[i + 1], corner ? -strip.halfWidth : 0);
        JoinEdges(mesh, first);
        if (corner) corner->AddHalf(mesh, strip, Corner::Half::Ending);
    }
    return v;
}

/// A half for no turn, towards 1 for a turn to the left and towards 0 for one to the right.
float TurnBetween(Vec2 before, Vec2 after) {
    const float lengths = glm::length(before) * glm::length(after);
    // Very short vectors count as no turn, which avoids dividing by zero. The clamp keeps rounding
    // from pushing the cosine outside the domain of `acos`.
    const float angle = lengths < 1e-15f ? 0 : std::acos(std::clamp(glm::dot(before, after) / lengths, -1.0f, 1.0f));
    // A right angle to the left gives (0.5 + 1) / 2 = 0.75, one to the right 0.25.
    return ((Cross(before, after) >= 0 ? angle : -angle) / engine::kPi + 1) / 2;
}

void BuildMitredStrip(Mesh& mesh, const Strip& strip, std::span<const Vec2> points) {
    const int count = static_cast<int>(points.size());
    Vec2 lastMitre{};
    float v = 0;
    for (int k = 0; k < count; ++k) {
        const Vec2 in = k > 0 ? engine::Normalized(points[k] - points[k - 1]) : Vec2(0);
        const Vec2 out = k + 1 < count ? engine::Normalized(points[k + 1] - points[k]) : Vec2(0);
        // The end points have only one neighbour, so the missing direction stays zero and the edge
        // is square to the single run.
        const Vec2 mitre = in + out;
        if (k > 0) v += glm::distance(points[k - 1], points[k]) * strip.vPerUnit;
        const int left =
            AddEdge(mesh, points[k], engine::Normalized(LeftOf(mitre)) * strip.halfWidth, v, Vec3(0, 0, k));
        mesh.uv2.Append({Vec2(0, k), Vec2(1, k)});
        if (k > 0) {
            JoinEdges(mesh, left - 2);
            // Segments take x and y by turns, so that an edge can tell of the segments on both its sides.
            const float turn = TurnBetween(lastMitre, mitre);
            // Point 1 gets segment 1's turn in x and segment 2's in y. The first and last edges
            // border one segment only and keep 0 in the other slot. The point's index in z is
            // untouched.
            for (int vertex = left - 2; vertex < left + 2; ++vertex) mesh.normals[vertex][k % 2 == 1 ? 0 : 1] = turn;
        }
        lastMitre = mitre;
    }
}

// Callers stop on false before reaching the renderer, which then keeps the mesh it had.
bool HasEnoughPoints(std::span<const Vec2> points) {
    if (points.size() >= 2) return true;
    Log::Warning("<color=orange>路径点设置过少，不生成Mesh，至少2个，现在数量为{0}</color>", points.size());
    return false;
}

// Reuses a renderer already on the node, so building again replaces the mesh.
Ref<engine::MeshRenderer> Show(Node& node, std::shared_ptr<Mesh> mesh, engine::MaterialPtr material) {
    auto renderer = node.GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = node.AddComponent<engine::MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->SetMaterial(std::move(material));
    return renderer;
}

}  // namespace

// Two equal points give `Left`, as neither comparison holds; {1, -3} gives `Down`.
EliminateDirection EliminateLineMesh::PointToPointDirection(Vec2 fromPoint, Vec2 toPoint) {
    const Vec2 step = toPoint - fromPoint;
    if (std::abs(step.y) > std::abs(step.x)) return step.y > 0 ? EliminateDirection::Up : EliminateDirection::Down;
    return step.x > 0 ? EliminateDirection::Right : EliminateDirection::Left;
}

void EliminateLineMesh::CreateHorizonVerticalLineMesh() {
    if (!material) return Log::Warning("<color=orange>材质未设置，不生成</color>");
    const engine::Texture texture = material->MainTexture();
    if (!texture) return Log::Warning("<color=orange>材质图片未设置，不生成</color>");

    List<Vec2> points;
    for (const auto& point : path) points.push_back(point->LocalPosition());
    CreateHorizonVerticalLineMesh(texture.Width(), texture.Height(), widthScale, points);
}

void EliminateLineMesh::CreateHorizonVerticalLineMesh(int textureWidth, int textureHeight, float scale,
                                                      std::span<const Vec2> points) {
    if (!HasEnoughPoints(points)) return;
    const auto mesh = std::make_shared<Mesh>();
    const float length = BuildRightAngleStrip(*mesh, Strip(textureWidth, textureHeight, scale), points);

    const auto renderer = Show(OwnNode(), mesh, material);
    renderer->sortingOrder = sortingOrder;
    // Must follow `Show`, which sets the material. The lengths belong to this one strip, so they
    // go on the renderer's own copy.
    engine::Material& own = *renderer->OwnMaterial();
    // The height of the end picture in repeats of the strip's texture, the same unit as `length`.
    const float endCap = static_cast<float>(own.GetTexture("_EndTex1").Height()) / textureHeight;
    const float partRepeat = length - endCap - std::trunc(length - endCap);
    own.SetFloat("_WidthScale", scale);
    own.SetFloat("_HeightThreshold", length);
    own.SetFloat("_EndTexUVHeight", endCap);
    // What is missing to the next whole repeat: a length of 5.25 with an end of 1 leaves 0.25, and
    // so 0.75 to fill. An exact fit gives 1, not 0.
    own.SetFloat("_FillUVHeight", std::trunc(partRepeat + 1) - partRepeat);
}

// `textured` only lends its texture for the measures; the strip is drawn with `material`.
void EliminateLineMesh::CreateMesh(const engine::MaterialPtr& textured, float scale) {
    if (!textured || !textured->MainTexture()) return;
    List<Vec2> points;
    for (const auto& point : path) points.push_back(point->Position());
    CreateMesh(textured->MainTexture(), scale, points);
}

void EliminateLineMesh::CreateMesh(const engine::Texture& texture, float scale, std::span<const Vec2> points) {
    if (!HasEnoughPoints(points)) return;
    if (!material) return Log::Warning("<color=orange>材质未设置，不生成Mesh</color>");
    if (!texture) return Log::Warning("<color=orange>图片未设置，不生成Mesh</color>");
    const auto mesh = std::make_shared<Mesh>();
    BuildMitredStrip(*mesh, Strip(texture.Width(), texture.Height(), scale), points);
    Show(OwnNode(), mesh, material);
}

}  // namespace core
