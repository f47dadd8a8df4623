/*
 * Turns sorting layer names into places in the drawing order, fails definitions that name unknown
 * ones, and copies a shared material once its holder wants its own.
 */
#include "engine/render/renderer.h"

#include "engine/assets/content.h"

namespace engine {

ENGINE_COMPONENT(SortingGroup);

std::optional<int> SortingLayerIndex(std::string_view name) {
    // Read once, at the first call; where there is nothing to read, "Default" is the only layer,
    // at 0.
    static const List<std::string> layers = [] {
        constexpr std::string_view kFile = "sorting_layers.yaml";
        List<std::string> names;
        LoadValue(names, Value::Parse(Content::Read(kFile).value_or("[Default]"), kFile));
        return names;
    }();
    const auto found = std::find(layers.begin(), layers.end(), name.empty() ? "Default" : name);
    return found == layers.end() ? std::nullopt : std::optional<int>(found - layers.begin());
}

void Sortable::Validate(const Value& definition) {
    // Tests for a missing place, not for zero: the backmost layer, at 0, passes.
    if (!SortingLayerIndex(sortingLayer.Get()))
        definition.Fail("there is no sorting layer \"" + sortingLayer.Get() + '"');
}

const MaterialPtr& MaterialSlot::OwnMaterial() {
    // Setting another material breaks the match with `own`, so the next call copies again.
    if (!material || own.lock() != material) {
        material = material ? material->Copy() : MaterialPtr(std::make_shared<Material>());
        own = material.Get();
    }
    return material;
}

}  // namespace engine
