#pragma once

#include <string>

#include "engine/render/material.h"
#include "engine/scene/node.h"

namespace engine {

class Painter;

/// The place of a sorting layer in content/sorting_layers.yaml, from back to front. The empty name is "Default".
/// Null for an unknown layer.
std::optional<int> SortingLayerIndex(std::string_view name);

/// Something with a place in the drawing order: by sorting layer, then by order, then from far to near, then in tree
/// order.
class Sortable : public Component {
public:
    void Fields(auto& field) {
        field("sortingLayer", sortingLayer);
        field("sortingOrder", sortingOrder);
    }

    Watched<std::string> sortingLayer;
    Watched<int> sortingOrder = 0;

protected:
    void Validate(const Value& definition) override;
};

/// Sorts the renderers at and below its node among themselves, and takes one place among all others.
class SortingGroup : public Sortable {
public:
    using ChangesNoted = SortingGroup;
};

/// A material that is shared until its holder asks to change it.
class MaterialSlot {
public:
    /// Null draws the plain picture. Changes to it show on everything that shares it.
    const MaterialPtr& SharedMaterial() const { return material; }
    void SetMaterial(MaterialPtr value) { material = std::move(value); }
    /// A material that nothing else has: on first use, a copy of the shared one.
    const MaterialPtr& OwnMaterial();

protected:
    Watched<MaterialPtr> material;

private:
    std::weak_ptr<Material> own;
};

/// Draws something in the world.
class Renderer : public Sortable, public MaterialSlot {
public:
    /// The painter arrives set to the node's space and the renderer's material.
    virtual void Draw(Painter& painter) const = 0;

    void Fields(auto& field) {
        Sortable::Fields(field);
        field("material", material);
    }
};

}  // namespace engine
