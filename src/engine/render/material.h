#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/texture.h"

namespace engine {

class Material;

/// A shared material, or null. A template writes a material in place, or names the definition `_material_NAME`, whose
/// one instance all its users then share.
class MaterialPtr : public std::shared_ptr<Material> {
public:
    using shared_ptr::shared_ptr;
    MaterialPtr(std::shared_ptr<Material> material) : shared_ptr(std::move(material)) {}

    void Read(const Value& value, const Loader& loader);
};

/// A shader with values for its uniforms. Renderers without a material draw their picture, tinted.
class Material {
public:
    static constexpr std::string_view kSpriteShader = "sprite";
    static constexpr std::string_view kMainTexture = "_MainTex";

    /// The values for one shader. Numbers, vectors and colours are all four floats.
    struct Properties {
        std::map<std::string, Vec4, std::less<>> vectors;
        std::map<std::string, Texture, std::less<>> textures;

        bool operator==(const Properties&) const = default;
    };

    /// `shader` is a file of content/shaders without ".frag".
    explicit Material(std::string_view shader = kSpriteShader) : shader(std::string(shader)) {}

    /// The one instance of the definition `_material_NAME`. Throws ContentError when there is none.
    static MaterialPtr Shared(std::string_view name);
    MaterialPtr Copy() const { return std::make_shared<Material>(*this); }

    void Read(const Value& value, const Loader& loader);

    /// A value that was never set reads as zero.
    float GetFloat(std::string_view property) const { return GetVector(property).x; }
    Vec4 GetVector(std::string_view property) const;
    Color GetColor(std::string_view property) const;
    Texture GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    void SetFloat(std::string_view property, float value) { SetVector(property, {value, 0, 0, 0}); }
    void SetVector(std::string_view property, Vec4 value);
    void SetColor(std::string_view property, Color value) { SetVector(property, {value.r, value.g, value.b, value.a}); }
    void SetTexture(std::string_view property, Texture texture);

    Texture MainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(Texture texture) { SetTexture(kMainTexture, std::move(texture)); }

    /// A texture for every shader that names it and whose material does not set it. It reads as white while drawing
    /// into a render texture.
    static void SetGlobalTexture(std::string_view property, Texture texture);
    static Texture GlobalTexture(std::string_view property);

    Watched<std::string> name;
    Watched<std::string> shader;
    Watched<Properties> properties;
    /// Applied to the texture coordinates of whatever has no sprite of its own.
    Watched<Vec2> mainTextureScale = Vec2{1, 1};
    Watched<Vec2> mainTextureOffset = Vec2{0, 0};
    /// Adds light instead of covering.
    Watched<bool> additive = false;
    /// Shows only where the global mask (content/shaders/prelude.glsl) is opaque.
    Watched<bool> masked = false;
    /// Promises that nothing shows where the main render texture is empty, so that part of a quad is not shaded at all.
    Watched<bool> trimmed = false;
};

}  // namespace engine
