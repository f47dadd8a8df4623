#include "engine/scene/node.h"

#include <cstring>

#include "engine/scene/changes.h"

namespace engine {
namespace {

/// Writes a part of the transform, and says whether it changed: bitwise, as the drawing compares. A part written
/// with the value that it holds leaves the world transforms below as they are.
template <class T>
bool Change(T& part, const T& value) {
    if (std::memcmp(&part, &value, sizeof(T)) == 0) return false;
    part = value;
    return true;
}

}  // namespace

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
    if (!Change(position, value)) return;
    NoteChange(this);
    Moved();
}

void Node::SetLayoutOrigin(Vec2 value) {
    if (!Change(layoutOrigin, value)) return;
    NoteChange(this);
    Moved();
}

void Node::SetLocalEulerAngles(Vec3 value) {
    if (!Change(eulerAngles, value)) return;
    NoteChange(this);
    Moved();
}

void Node::SetLocalScale(Vec3 value) {
    if (!Change(scale, value)) return;
    NoteChange(this);
    Moved();
}

void Node::ResetLocalTransform() {
    SetLocalEulerAngles({});
    SetLocalScale(Vec3(1));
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
