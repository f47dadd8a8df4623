#include "engine/ui/graphic.h"

#include <typeinfo>

#include "engine/animation/curve.h"
#include "engine/render/painter.h"
#include "engine/scene/shape.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

bool keepMeshes = true;

}  // namespace

ENGINE_COMPONENT(Shadow);
ENGINE_COMPONENT(Outline);
ENGINE_COMPONENT(VerticalGradient);

MeshInputs& MeshInputs::operator<<(const Gradient& gradient) {
    *this << gradient.colorKeys.size() << gradient.alphaKeys.size();
    for (const Gradient::ColorKey& key : gradient.colorKeys) *this << key.color << key.time;
    for (const Gradient::AlphaKey& key : gradient.alphaKeys) *this << key.alpha << key.time;
    return *this;
}

void Graphic::FindNeighbours() const {
    // Only a change of the scene's shape can add, enable or take away the node's rectangle and effects.
    if (neighboursShape == SceneShapeChanges()) return;
    rectangle = OwnNode().GetComponent<RectTransform>().Get();
    effects.clear();
    for (const auto& component : OwnNode().Components()) {
        if (component->Enabled() && detail::IsA<MeshEffect>(*component))
            effects.push_back(static_cast<MeshEffect*>(component.get()));
    }
    neighboursShape = SceneShapeChanges();
}

Rect Graphic::LocalRect() const {
    FindNeighbours();
    return rectangle ? rectangle->LocalRect() : Rect();
}

void Graphic::BuildMesh(std::vector<Vertex>& triangles) const {
    triangles.clear();
    if (color->a <= 0) return;
    Populate(triangles);
    FindNeighbours();
    for (size_t i = 0; i < effects.size(); i++) effects[i]->ModifyMesh(triangles);
    for (Vertex& vertex : triangles) vertex.color = vertex.color * tint;
}

const std::vector<Vertex>& Graphic::Mesh() const {
    // Listed afresh on every call, into a buffer that keeps its room from one graphic to the next.
    if (!keepMeshes) {
        // Leaves the kept mesh as it is, for a check against it.
        thread_local std::vector<Vertex> fresh;
        BuildMesh(fresh);
        return fresh;
    }
    builtFrom.Restart();
    const bool listed = ListAllInputs(builtFrom);
    const bool changed = builtFrom.Finish();
    if (listed && kept && !changed) return mesh;
    // A mesh whose building failed part way is not kept.
    kept = false;
    ++builds;
    BuildMesh(mesh);
    kept = listed;
    return mesh;
}

void Graphic::Paint(Painter& painter, const std::vector<Vertex>& built, float alpha) const {
    // A mesh built anew as a check goes to a list of its own, and leaves what is kept for the next frame alone.
    if (&built != &mesh) return painter.Triangles(built, alpha);
    const Affine& placement = painter.Placement();
    const bool still = placedBuild == builds && std::memcmp(&placedBy, &placement, sizeof(Affine)) == 0 &&
                       std::memcmp(&placedAlpha, &alpha, sizeof(float)) == 0;
    if (!still) {
        // What moves, fades or changes now may well do so again in the next frame: placed straight into the list.
        placedBy = placement;
        placedAlpha = alpha;
        placedBuild = builds;
        placedKept = false;
        const size_t first = painter.Written();
        painter.Triangles(built, alpha);
        painted = painter.MarkFrom(first);
        return;
    }
    if (!placedKept) {
        placed.clear();
        painter.Place(built, alpha, placed);
        placedKept = true;
    }
    painter.Again(painted, placed);
}

void Graphic::KeepMeshes(bool keep) {
    keepMeshes = keep;
}

bool Graphic::ListAllInputs(MeshInputs& inputs) const {
    inputs << color << tint;
    if (!ListInputs(inputs)) return false;
    FindNeighbours();
    for (const MeshEffect* effect : effects) {
        inputs << &effect->Type();
        if (!effect->ListInputs(inputs)) return false;
    }
    return true;
}

void Shadow::AddCopies(std::vector<Vertex>& triangles, std::span<const Vec2> directions) const {
    const std::vector<Vertex> original = std::exchange(triangles, {});
    triangles.reserve(original.size() * (directions.size() + 1));
    for (const Vec2 direction : directions) {
        for (Vertex vertex : original) {
            vertex.position += Vec3(effectDistance.Get() * direction, 0);
            vertex.color = effectColor->WithAlpha(effectColor->a * vertex.color.a);
            triangles.push_back(vertex);
        }
    }
    triangles.insert(triangles.end(), original.begin(), original.end());
}

bool Shadow::ListInputs(MeshInputs& inputs) const {
    // A kind of shadow of its own may lay its copies out from more than these.
    if (typeid(*this) != typeid(Shadow) && typeid(*this) != typeid(Outline)) return false;
    inputs << effectColor << effectDistance;
    return true;
}

void Shadow::ModifyMesh(std::vector<Vertex>& triangles) {
    constexpr Vec2 kOnce[] = {{1, 1}};
    AddCopies(triangles, kOnce);
}

bool VerticalGradient::ListInputs(MeshInputs& inputs) const {
    if (typeid(*this) != typeid(VerticalGradient)) return false;
    const Ref<Graphic> graphic = OwnNode().GetComponent<Graphic>();
    inputs << top << bottom << static_cast<bool>(graphic);
    if (graphic) inputs << graphic->color;
    return true;
}

void VerticalGradient::ModifyMesh(std::vector<Vertex>& triangles) {
    const Ref<Graphic> graphic = OwnNode().GetComponent<Graphic>();
    if (triangles.empty() || !graphic) return;
    const auto [lowest, highest] = std::ranges::minmax(triangles, {}, [](const Vertex& v) { return v.position.y; });
    const float low = lowest.position.y;
    const float span = highest.position.y - low;
    const Color own = graphic->color;
    for (Vertex& vertex : triangles) {
        if (vertex.color != own) continue;
        const Color shade = Lerp(bottom.Get(), top.Get(), span > 0 ? Clamp01((vertex.position.y - low) / span) : 1);
        vertex.color = shade.WithAlpha(shade.a * vertex.color.a);
    }
}

void Outline::ModifyMesh(std::vector<Vertex>& triangles) {
    constexpr float kSlant = 0.7071f;
    constexpr Vec2 kAllRound[] = {{1, 0},  {kSlant, kSlant},   {0, 1},  {-kSlant, kSlant},
                                  {-1, 0}, {-kSlant, -kSlant}, {0, -1}, {kSlant, -kSlant}};
    AddCopies(triangles, kAllRound);
}

}  // namespace engine
