#pragma once

#include <memory>

#include "engine/assets/sprite.h"

namespace engine {

struct DrawList;
class Material;
class Texture;

/// A screen-filling picture made at run time. It only records what was drawn into it; a display rasterises that when it
/// first shows it, at its own resolution.
class RenderTexture {
public:
    RenderTexture(int width, int height) : width(width), height(height) {}
    static std::shared_ptr<RenderTexture> ScreenSized();

    int Width() const { return width; }
    int Height() const { return height; }

    /// Replaces the contents by `source` as `material` shades it (the source is its "_MainTex").
    void CopyFrom(const Texture& source, const std::shared_ptr<Material>& material = nullptr);

    /// Keeps `list`, cut loose from the materials and textures that may change later.
    void Record(DrawList list);
    /// Null until something has been drawn.
    const std::shared_ptr<const DrawList>& Contents() const { return contents; }

private:
    int width;
    int height;
    std::shared_ptr<const DrawList> contents;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

/// What a material samples: a picture (which repeats), a render texture, or nothing, which reads as plain white.
class Texture {
public:
    Texture() = default;
    Texture(std::nullptr_t) {}
    Texture(Sprite picture) : picture(picture) {}
    Texture(RenderTexturePtr rendered) : rendered(std::move(rendered)) {}
    static Texture White() { return {}; }

    explicit operator bool() const { return picture || rendered; }
    bool operator==(const Texture&) const = default;

    /// In logical pixels.
    int Width() const { return rendered ? rendered->Width() : picture ? static_cast<int>(picture.Size().x) : 1; }
    int Height() const { return rendered ? rendered->Height() : picture ? static_cast<int>(picture.Size().y) : 1; }

    Sprite picture;
    RenderTexturePtr rendered;
};

}  // namespace engine
