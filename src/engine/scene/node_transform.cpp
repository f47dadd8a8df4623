#include "engine/scene/node.h"

namespace engine {

void Node::Moved() {
    // Below a stale node all are stale already.
    if (std::exchange(worldStale, true)) return;
    for (const auto& child : children) child->Moved();
}

const Affine& Node::RefreshWorld() const {
    const Affine local = Affine::From(LocalPosition(), eulerAngles, scale);
    toWorld = parent ? parent->ToWorld() * local : local;
    worldStale = false;
    return toWorld;
}

void Node::SetLayoutPosition(Vec3 value) {
    position = value;
    Moved();
}

void Node::SetLayoutOrigin(Vec2 value) {
    layoutOrigin = value;
    Moved();
}

void Node::SetLocalEulerAngles(Vec3 value) {
    eulerAngles = value;
    Moved();
}

void Node::SetLocalScale(Vec3 value) {
    scale = value;
    Moved();
}

void Node::ResetLocalTransform() {
    eulerAngles = {};
    scale = Vec3(1);
    SetLocalPosition({});
}

void Node::SetPosition(Vec3 value) {
    SetLocalPosition(parent ? parent->InverseTransformPoint(value) : value);
}

Vec3 Node::EulerAngles() const {
    return parent ? parent->EulerAngles() + eulerAngles : eulerAngles;
}

void Node::SetEulerAngles(Vec3 value) {
    SetLocalEulerAngles(parent ? value - parent->EulerAngles() : value);
}

Vec3 Node::WorldScale() const {
    return parent ? parent->WorldScale() * scale : scale;
}

}  // namespace engine
