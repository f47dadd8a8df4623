/*
 * Fills render textures with recorded draw lists instead of pixels: `CopyFrom` paints a single
 * quad into a list and hands it to `Record`, which swaps each material for a snapshot.
 */
#include "engine/render/texture.h"

#include "engine/host/device.h"
#include "engine/render/material.h"
#include "engine/render/painter.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

/// A copy that keeps showing what the material and its render textures hold now.
MaterialPtr Snapshot(const Material& material) {
    MaterialPtr copy = material.Copy();
    for (auto& [name, texture] : copy->properties.Edit().textures) {
        // The copy shares the contents, which are const. A later `Record` on the original only
        // points that one at another list.
        if (texture.rendered) texture.rendered = std::make_shared<RenderTexture>(*texture.rendered);
    }
    return copy;
}

}  // namespace

RenderTexturePtr RenderTexture::ScreenSized() {
    return std::make_shared<RenderTexture>(Screen::Width(), Screen::Height());
}

void RenderTexture::CopyFrom(const Texture& source, const std::shared_ptr<Material>& material) {
    if (!World::Draws()) return;
    // A copy, so that setting the main texture does not touch the caller's material.
    const MaterialPtr shading = material ? material->Copy() : MaterialPtr(std::make_shared<Material>());
    shading->SetMainTexture(source);
    DrawList list;
    Painter painter(list, {});
    painter.Begin({}, shading);
    painter.Stamp(nullptr, {0.5f, 0.5f}, {1, 1}, 0, kWhite);
    Record(std::move(list));
}

void RenderTexture::Record(DrawList list) {
    // Done before `contents` is replaced, so a material that samples this very texture keeps its
    // earlier picture.
    for (DrawList::Command& command : list.commands) {
        if (command.material) command.material = Snapshot(*command.material);
    }
    contents = std::make_shared<const DrawList>(std::move(list));
}

}  // namespace engine
