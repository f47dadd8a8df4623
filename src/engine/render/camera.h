#pragma once

#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine {

/// An orthographic view along +z, centred on its node. Cameras draw one over another, in order of `depth`.
class Camera : public Component {
public:
    using ChangesNoted = Camera;

    /// A template lists the layers by name.
    struct Layers {
        void Read(const Value& value, const Loader& loader);

        LayerMask mask = ~LayerMask();
    };

    /// The screen's width over its height.
    float Aspect() const;
    /// The width and height of what it sees.
    Vec2 ViewSize() const { return Vec2(Aspect(), 1) * (2 * orthographicSize); }

    /// Screen points are pixels from the bottom left; their z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ScreenToWorldPoint(Vec2 screen) const { return ScreenToWorldPoint(Vec3(screen, 0)); }
    /// Maps what it sees to the square from (0, 0) to (1, 1).
    Affine WorldToView() const;

    /// Replaces the contents of `target` by what is now on those layers, over transparency. The camera's own layers do
    /// not matter, nor whether it is enabled. Costs nothing in a world that does not draw.
    void RenderTo(RenderTexture& target, LayerMask visible) const;

    void Fields(auto& field) {
        field("orthographicSize", orthographicSize);
        field("depth", depth);
        field("layers", layers);
        field("clearColor", clearColor);
        field("interleaves", interleaves);
    }

    Watched<float> orthographicSize = 5;  ///< Half the height of what it sees.
    Watched<int> depth = 0;
    Watched<Layers> layers;
    /// Covers what earlier cameras drew.
    Watched<std::optional<Color>> clearColor;
    /// Instead of drawing over the camera before it, what the two see is sorted as one. So things can pass both behind
    /// and in front of a screen that stands still while the board shakes.
    Watched<bool> interleaves = false;
};

}  // namespace engine
