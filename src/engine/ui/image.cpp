/*
 * Turns an image's fields into triangles over its node's rectangle. Populate chooses between a
 * sliced or tiled picture, one whole quad, a quad cut from one side and a fan about the centre.
 * ListInputs lists the rectangle and the fields that shape those triangles.
 */
#include "engine/ui/image.h"

#include <typeinfo>

namespace engine {

ENGINE_COMPONENT(Image);

void Image::Populate(std::vector<Vertex>& triangles) const {
    Rect area = LocalRect();
    // Returns before the aspect and fill steps, so neither affects these types.
    if (type == ImageType::Sliced || type == ImageType::Tiled) {
        return AppendSliced(triangles, sprite, area.min, area.max, color, borderScale, type == ImageType::Tiled);
    }
    if (preserveAspect && sprite) {
        // The smaller ratio wins: a 200 by 100 sprite in a 100 by 100 area gives 0.5, so 100 by
        // 50, centred.
        const Vec2 room = area.Size() / sprite->Size();
        const Vec2 half = sprite->Size() * std::min(room.x, room.y) * 0.5f;
        area = {area.Center() - half, area.Center() + half};
    }
    if (type == ImageType::Simple || fillAmount >= 1) return AppendQuad(triangles, sprite, area.min, area.max, color);
    if (fillAmount <= 0) return;
    fillOrigin == FillOrigin::Radial ? AppendFan(triangles, area) : AppendFilled(triangles, area);
}

bool Image::ListInputs(MeshInputs& inputs) const {
    // A kind of image of its own may draw from more than these.
    if (typeid(*this) != typeid(Image)) return false;
    inputs << LocalRect() << sprite << type << preserveAspect << borderScale << fillOrigin << fillAmount;
    return true;
}

void Image::AppendFilled(std::vector<Vertex>& triangles, Rect area) const {
    // Corners are fractions of the area and serve as texture coordinates too, so the picture is
    // cut, not squeezed: Right at 0.25 spans x from 0.75 to 1.
    const Vec2 low(fillOrigin == FillOrigin::Right ? 1 - fillAmount.Get() : 0,
                   fillOrigin == FillOrigin::Top ? 1 - fillAmount.Get() : 0);
    const Vec2 high(fillOrigin == FillOrigin::Left ? fillAmount.Get() : 1,
                    fillOrigin == FillOrigin::Bottom ? fillAmount.Get() : 1);
    AppendQuad(triangles, sprite, area.min + low * area.Size(), area.min + high * area.Size(), color, low, high);
}

void Image::AppendFan(std::vector<Vertex>& triangles, Rect area) const {
    const auto vertex = [&](Vec2 uv) { return Vertex{Vec3(area.min + uv * area.Size(), 0), uv, color, sprite}; };
    const auto onEdge = [&](float turns) {
        const Vec2 direction(std::sin(turns * 2 * kPi), std::cos(turns * 2 * kPi));
        // Dividing by the larger component pushes the direction out from the circle to the
        // square's edge.
        return vertex(0.5f + 0.5f * direction / std::max(std::abs(direction.x), std::abs(direction.y)));
    };
    // Eighths land on every corner, so no triangle cuts one off; 0.3 ends with a slice from 0.25
    // to 0.3.
    constexpr float kEighth = 0.125f;
    for (float turns = 0; turns < fillAmount; turns += kEighth) {
        triangles.insert(triangles.end(),
                         {vertex({0.5f, 0.5f}), onEdge(turns), onEdge(std::min(turns + kEighth, fillAmount.Get()))});
    }
}

}  // namespace engine
