/*
 * Scrolls a texture by moving the offset of a material copy that is fetched on the first frame.
 * Copies are found by their original in a shared map, so renderers that start with the same
 * material get the same copy and move together, and the original keeps its offset.
 */
#include "core/presentation/uv_move.h"

#include "engine/animation/trail_renderer.h"

namespace core {

ENGINE_COMPONENT(UVMove);

namespace {

struct Keeper {
    OrderedMap<engine::MaterialPtr, engine::MaterialPtr> workingCopies;
    int lastMovedFrame = -1;
};

/// Stays between 0 and 2, and jumps back by a whole repeat.
void Advance(engine::Watched<engine::Vec2>& offsets, int axis, float speed) {
    engine::Vec2 moved = offsets;
    float& offset = moved[axis];
    offset = offset > 2 || offset < 0 ? 1 : offset + speed;
    offsets = moved;
}

}  // namespace

engine::MaterialPtr UVMove::GetSharedInstanceMaterial(const engine::MaterialPtr& originMaterial) {
    engine::MaterialPtr& copy = World::Shared<Keeper>().workingCopies[originMaterial];
    // A new key starts with a null entry, which is filled once; later callers get that copy.
    if (!copy) copy = originMaterial->Copy();
    return copy;
}

void UVMove::ClearInstance() {
    World::Shared<Keeper>().workingCopies.clear();
}

void UVMove::OnEnable() {
    if (const auto trail = OwnNode().GetComponent<engine::TrailRenderer>()) trail->Clear();
}

void UVMove::OnFirstFrame() {
    const auto renderer = OwnNode().GetComponent<engine::Renderer>();
    if (!renderer || !renderer->SharedMaterial()) return;
    material = GetSharedInstanceMaterial(renderer->SharedMaterial());
    renderer->SetMaterial(material);
}

void UVMove::Update() {
    // The exchange stores this frame's number and returns the one before, so the first call in a
    // frame goes on and later ones return.
    if (std::exchange(World::Shared<Keeper>().lastMovedFrame, Time::Frame()) == Time::Frame()) return;
    if (!run || !material) return;
    if (horizontal) Advance(material->mainTextureOffset, 0, horizontalSpeed);
    if (vertical) Advance(material->mainTextureOffset, 1, verticalSpeed);
}

}  // namespace core
