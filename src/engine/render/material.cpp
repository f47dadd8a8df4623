/*
 * Fills materials from template values and keeps their uniforms in two maps by name, vectors and
 * textures. MaterialPtr::Read chooses between null, a shared instance and one of its own;
 * Material::Read takes the plain fields itself and passes names that start with an underscore to
 * ReadProperty, which ends in the same setters that running code uses. The setters compare before
 * they write, so setting an equal value changes nothing. Global textures are held apart from the
 * materials, in an object from World::Shared.
 */
#include "engine/render/material.h"

#include <cstring>

#include "engine/assets/content.h"
#include "engine/assets/templates.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

struct GlobalTextures {
    decltype(Material::Properties::textures) byName;
};

// A missing key gives a value-initialized result, and nothing is added to the map.
template <class Map>
typename Map::mapped_type Get(const Map& map, std::string_view key) {
    const auto found = map.find(key);
    return found == map.end() ? typename Map::mapped_type{} : found->second;
}

/// Whether `map` holds `value` at `key` already: vectors bit for bit, as the drawing compares them.
template <class Map>
bool Holds(const Map& map, std::string_view key, const typename Map::mapped_type& value) {
    const auto found = map.find(key);
    if (found == map.end()) return false;
    if constexpr (std::is_trivially_copyable_v<typename Map::mapped_type>) {
        // Bit for bit, a NaN equals itself and is not set anew each time, while 0 and -0 differ.
        return std::memcmp(&found->second, &value, sizeof value) == 0;
    } else {
        return found->second == value;
    }
}

/// Does not allocate for a property that is there already, since clips set them every frame.
template <class Map>
void Set(Map& map, std::string_view key, typename Map::mapped_type value) {
    if (const auto found = map.find(key); found != map.end()) {
        found->second = std::move(value);
    } else {
        map.emplace(key, std::move(value));
    }
}

/// A property's kind shows in how it is written: numbers, a picture under a name with "Tex" in it, or else a colour.
void ReadProperty(Material& material, const Value& entry) {
    // A digit in front rules a picture out, so `_NoiseTex: 2` is a number, and a list under such a
    // name is a vector. The mask keeps a negative char from std::isdigit, where it would be
    // undefined.
    if (entry.key.find("Tex") != std::string::npos && entry.IsScalar() && !std::isdigit(entry.text[0] & 0xff)) {
        Sprite picture;
        LoadValue(picture, entry);
        material.SetTexture(entry.key, picture);
    } else if (entry.IsList()) {
        // The vector has four places, so the size is checked before the loop writes. Fewer numbers
        // leave zeros: 1 and 2 give (1, 2, 0, 0).
        if (entry.Items().size() > 4) entry.Fail("expected at most four numbers");
        Vec4 vector{};
        for (int i = 0; const Value& item : entry.Items()) vector[i++] = item.Float();
        material.SetVector(entry.key, vector);
    } else if (entry.Text().find_first_of("-.0123456789") == 0) {
        material.SetFloat(entry.key, entry.Float());
    } else {
        Color color;
        LoadValue(color, entry);
        material.SetColor(entry.key, color);
    }
}

}  // namespace

void MaterialPtr::Read(const Value& value, const Loader& loader) {
    if (value.IsNull()) {
        reset();
    } else if (value.IsScalar()) {
        try {
            *this = Material::Shared(value.Text());
        } catch (const ContentError& error) {
            value.Fail(error.what());
        }
    } else {
        *this = std::make_shared<Material>();
        get()->Read(value, loader);
    }
}

MaterialPtr Material::Shared(std::string_view name) {
    // Like the templates that hold them, these last for the process.
    static std::map<std::string, MaterialPtr, std::less<>> materials;
    // A failed load leaves a null entry here, which the next call tries to fill again. References
    // into a std::map stay valid while other names are added.
    MaterialPtr& shared = materials[std::string(name)];
    if (!shared) {
        MaterialPtr loaded = std::make_shared<Material>();
        loaded->Read(Templates::Definition(fmt::format("_material_{}", name)), Loader());
        loaded->name = std::string(name);
        // Stored only once it is read in full, so a load that throws leaves no half-filled
        // material behind.
        shared = loaded;
    }
    return shared;
}

// Fields without an entry keep the values they have.
void Material::Read(const Value& value, const Loader&) {
    for (const Value& entry : value.Entries()) {
        if (entry.key == "shader") {
            shader = entry.Text();
            if (!Content::Exists("shaders/" + shader.Get() + ".frag"))
                entry.Fail("there is no shader \"" + shader.Get() + '"');
        } else if (entry.key == "additive") {
            additive = entry.Bool();
        } else if (entry.key == "masked") {
            masked = entry.Bool();
        } else if (entry.key == "trimmed") {
            trimmed = entry.Bool();
        } else if (entry.key == "mainTextureScale") {
            LoadValue(mainTextureScale, entry);
        } else if (entry.key == "mainTextureOffset") {
            LoadValue(mainTextureOffset, entry);
        } else if (entry.key.starts_with('_')) {
            ReadProperty(*this, entry);
        } else {
            entry.Fail("a material has no field \"" + entry.key + '"');
        }
    }
}

Vec4 Material::GetVector(std::string_view property) const {
    return Get(properties->vectors, property);
}

Color Material::GetColor(std::string_view property) const {
    const Vec4 value = GetVector(property);
    return {value.r, value.g, value.b, value.a};
}

Texture Material::GetTexture(std::string_view property) const {
    return Get(properties->textures, property);
}

// A property set to zero counts as present, which the getters cannot tell from a missing one;
// global textures do not count.
bool Material::HasProperty(std::string_view property) const {
    return properties->vectors.contains(property) || properties->textures.contains(property);
}

// A material lies outside the scene: a change to one is noted as a change to anything that may draw with it.

void Material::SetVector(std::string_view property, Vec4 value) {
    if (!Holds(properties->vectors, property, value)) Set(properties.Edit().vectors, property, value);
}

void Material::SetTexture(std::string_view property, Texture texture) {
    if (!Holds(properties->textures, property, texture)) Set(properties.Edit().textures, property, std::move(texture));
}

void Material::SetGlobalTexture(std::string_view property, Texture texture) {
    GlobalTextures& globals = World::Shared<GlobalTextures>();
    if (Holds(globals.byName, property, texture)) return;
    Set(globals.byName, property, std::move(texture));
    // The map is not a Watched field, so the change is noted by hand, and only when the texture
    // differs.
    NoteChange(&globals);
}

Texture Material::GlobalTexture(std::string_view property) {
    return Get(World::Shared<GlobalTextures>().byName, property);
}

}  // namespace engine
