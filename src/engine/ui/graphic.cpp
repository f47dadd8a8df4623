#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_COMPONENT(Shadow);
ENGINE_COMPONENT(Outline);
ENGINE_COMPONENT(VerticalGradient);

Rect Graphic::LocalRect() const {
    const Ref<RectTransform> rectangle = OwnNode().GetComponent<RectTransform>();
    return rectangle ? rectangle->LocalRect() : Rect();
}

void Graphic::BuildMesh(std::vector<Vertex>& triangles) const {
    triangles.clear();
    if (color.a <= 0) return;
    Populate(triangles);
    for (const auto& component : OwnNode().Components()) {
        auto* effect = dynamic_cast<MeshEffect*>(component.get());
        if (effect && effect->Enabled()) effect->ModifyMesh(triangles);
    }
    for (Vertex& vertex : triangles) vertex.color = vertex.color * tint;
}

void Shadow::AddCopies(std::vector<Vertex>& triangles, std::span<const Vec2> directions) const {
    const std::vector<Vertex> original = std::exchange(triangles, {});
    triangles.reserve(original.size() * (directions.size() + 1));
    for (const Vec2 direction : directions) {
        for (Vertex vertex : original) {
            vertex.position += Vec3(effectDistance * direction, 0);
            vertex.color = effectColor.WithAlpha(effectColor.a * vertex.color.a);
            triangles.push_back(vertex);
        }
    }
    triangles.insert(triangles.end(), original.begin(), original.end());
}

void Shadow::ModifyMesh(std::vector<Vertex>& triangles) {
    constexpr Vec2 kOnce[] = {{1, 1}};
    AddCopies(triangles, kOnce);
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
        const Color shade = Lerp(bottom, top, span > 0 ? Clamp01((vertex.position.y - low) / span) : 1);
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
