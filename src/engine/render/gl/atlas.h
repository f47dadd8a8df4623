#pragma once

#include <list>
#include <map>

#include "engine/render/gl/objects.h"

namespace engine::gl {

/// Where a picture lies: a texture, and the left, bottom, right and top of the picture within it.
struct Region {
    GLuint texture = 0;
    Vec4 rect{0, 0, 1, 1};
};

/// Rasterises pictures when they are first drawn, at the resolution they are drawn at. Small ones share pages so that
/// they are drawn together; large ones get a texture each.
class Atlas {
public:
    /// `screenScale` is the number of pixels that a logical pixel of the UI covers. Forgets everything when that has
    /// changed or too much has piled up, so regions last for one frame.
    void BeginFrame(float screenScale);

    /// `density` is the number of pixels that a logical pixel of the sprite is about to cover, along each of its axes.
    Region Find(Sprite sprite, Vec2 density);
    /// A white spot, on the same page as the first sprites.
    Region White() const { return white; }
    /// A texture that holds nothing but this picture and repeats it.
    GLuint Repeating(Sprite sprite);
    /// Changes whenever the atlas forgets what it holds, and only then: until it does, a picture keeps its place.
    int Generation() const { return generation; }

private:
    struct Shelf {
        int y, height, used;
    };
    struct Page {
        explicit Page(int side) : image(glm::ivec2(side), GL_CLAMP_TO_EDGE) {}
        std::optional<glm::ivec2> Reserve(glm::ivec2 size);

        Image image;
        std::vector<Shelf> shelves;
    };

    Region Pack(const Bitmap& bitmap);
    Region FindLarge(const Picture& picture, float density);
    Bitmap Rasterise(const Picture& picture, float scale) const;

    float screenScale = 0;
    int generation = 0;
    int pageSide = 0;
    std::list<Page> pages;
    Region white;
    /// By picture and level: each level has twice the resolution of the one below.
    std::map<std::pair<const Picture*, int>, Region> packed;
    /// By picture and resolution.
    std::map<std::pair<const Picture*, float>, Image> large;
    std::map<const Picture*, Image> repeating;
};

}  // namespace engine::gl
