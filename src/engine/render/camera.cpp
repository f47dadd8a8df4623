/*
 * Converts points between world, view and screen for an orthographic camera, and records chosen
 * layers, as seen from it, into a render texture.
 */
#include "engine/render/camera.h"

#include "engine/host/device.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

/// A camera moves and turns with its node, but is not scaled by it.
Affine Pose(const Node& node) {
    return Affine::From(node.Position(), {0, 0, node.EulerAngles().z}, {1, 1, 1});
}

}  // namespace

ENGINE_COMPONENT(Camera);

void Camera::Layers::Read(const Value& value, const Loader&) {
    // Drops the default of every layer, so an empty list shows none.
    mask = 0;
    for (const Value& name : value.Items()) mask |= LayerBit(name.Text());
}

float Camera::Aspect() const {
    return Screen::Size().x / Screen::Size().y;
}

Affine Camera::WorldToView() const {
    // With a view 5 wide, a point 2.5 right of the camera maps to 2.5 / 5 + 0.5 = 1, the right
    // edge.
    return Affine::From({0.5f, 0.5f, 0}, {0, 0, 0}, Vec3(1.f / ViewSize(), 1)) * Pose(OwnNode()).Inverse();
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return WorldToView().Point(world) * Vec3(Screen::Size(), 1);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return Pose(OwnNode()).Point(Vec3((Vec2(screen) / Screen::Size() - 0.5f) * ViewSize(), screen.z));
}

void Camera::RenderTo(RenderTexture& target, LayerMask visible) const {
    if (!World::Draws()) return;
    DrawList list;
    DrawLayers(list, WorldToView(), visible);
    target.Record(std::move(list));
}

}  // namespace engine
